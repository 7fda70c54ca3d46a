/*
 * Runs the shared HTTP client against a loopback server that can answer normally or misbehave in a
 * chosen way. Each request is started with a success and a failure callback, and the main run loop
 * is then turned until one of them has stored its result in a variant, which the tests inspect.
 * The loop uses virtual time, so the stall time-out is measured on real time while the loop's
 * clock rests. Client options, directories and the main loop are process-wide, so the fixture sets
 * them before each test and restores them afterwards.
 */
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <curl/curl.h>
#include <optional>
#include <variant>

using platform::FileSystem;
using platform::HttpClient;
using platform::HttpError;
using platform::HttpResponse;
using platform::RunLoop;
using testsupport::LoopbackHttpServer;
using Fault = LoopbackHttpServer::Fault;

namespace {

using Outcome = std::variant<std::monostate, HttpResponse, HttpError>;

// The test framework builds a new fixture for each test, so the folder is fresh and the server's
// request log starts empty. That is why tests may take request 0 as their own first one.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::Directories::useDeviceRoot(root.path());
        HttpClient::shared().setOptions({});
    }
    void TearDown() override
    {
        // Options outlive the test because the client is shared: a 200 ms stall limit or a
        // 1000-byte cap left behind would reach later tests.
        HttpClient::shared().setOptions({});
        platform::Directories::reset();
        RunLoop::resetMain();
    }

    // Starts a transfer and waits for its end. The empty variant state means no answer yet. It
    // must still be empty when start returns, since callers rely on callbacks arriving from the
    // loop and not from inside their own call. If nothing arrives within the 60-second limit the
    // empty state is returned, and the caller's check of the variant fails.
    Outcome run(const std::function<void(HttpClient::ResponseCallback, HttpClient::ErrorCallback)>& start)
    {
        Outcome outcome;
        start([&](HttpResponse r) { outcome = std::move(r); }, [&](const HttpError& e) { outcome = e; });
        EXPECT_TRUE(std::holds_alternative<std::monostate>(outcome)) << "completed inside the call";
        RunLoop::main().runUntil([&] { return !std::holds_alternative<std::monostate>(outcome); }, 60000);
        return outcome;
    }
    Outcome get(const std::string& url)
    {
        return run([&](auto ok, auto fail) { HttpClient::shared().get(url, ok, fail); });
    }
    Outcome download(const std::string& url, const std::filesystem::path& to)
    {
        return run([&](auto ok, auto fail) {
            HttpClient::shared().download(url, to, [ok] { ok(HttpResponse{200, "downloaded"}); }, fail);
        });
    }
    bool noTemporaryFiles() const
    {
        // The folder may not have been created yet, which counts as holding no files.
        auto dir = platform::Directories::temporary();
        return !FileSystem::exists(dir) || FileSystem::list(dir).empty();
    }

    testsupport::TempDir root;
    LoopbackHttpServer server;
};

// Records a failure and hands back a default error when the request did not fail, so a loop over
// several cases goes on instead of ending in an exception.
HttpError errorOf(const Outcome& outcome)
{
    EXPECT_TRUE(std::holds_alternative<HttpError>(outcome));
    return std::holds_alternative<HttpError>(outcome) ? std::get<HttpError>(outcome) : HttpError{};
}

} // namespace

TEST_F(HttpClientTest, TextGetGivesBodyAndStatus)
{
    server.on("GET", "/status.json", [](const auto&) { return LoopbackHttpServer::Response{200, R"({"version":"3"})"}; });
    auto outcome = get(server.url("/status.json"));
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
    EXPECT_EQ(std::get<HttpResponse>(outcome).status, 200);
    EXPECT_EQ(std::get<HttpResponse>(outcome).body, R"({"version":"3"})");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(server.requests().at(0).header("User-Agent").rfind("Quibly/", 0), 0u);
}

TEST_F(HttpClientTest, FailuresCarryTheirKindCodeAndStatus)
{
    server.fault("/404", Fault::status(404, "gone"));
    server.fault("/500", Fault::status(500));
    server.fault("/reset", Fault::resetAfter(1000, 100000));
    server.fault("/short", Fault::truncatedAfter(10, 1000));
    struct Case {
        std::string url;
        HttpError::Kind kind;
        int status;
    };
    // The status tells how far a request came. It is -1 when no response arrived, as with a
    // refused connection or an address that cannot be started, and 200 when the headers arrived
    // but the body broke off afterwards.
    const Case cases[] = {
        {server.url("/404"), HttpError::Kind::Status, 404},
        {server.url("/500"), HttpError::Kind::Status, 500},
        {server.url("/reset"), HttpError::Kind::Transport, 200},
        {server.url("/short"), HttpError::Kind::Transport, 200},
        {"http://127.0.0.1:1/nobody-listens", HttpError::Kind::Transport, -1},
        {"ftp://127.0.0.1/file", HttpError::Kind::CannotStart, -1},
        {"http://[not a url", HttpError::Kind::CannotStart, -1},
    };
    for (const auto& c : cases) {
        HttpError error = errorOf(get(c.url));
        EXPECT_EQ(error.kind, c.kind) << c.url << ": " << error.message;
        EXPECT_EQ(error.status, c.status) << c.url;
        EXPECT_FALSE(error.message.empty());
    }
    // Both faults look alike in the table above, Transport with status 200, so libcurl's code is
    // what tells a body shorter than announced from a connection reset.
    EXPECT_EQ(errorOf(get(server.url("/short"))).code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(errorOf(get(server.url("/reset"))).code, CURLE_RECV_ERROR);  // a real reset, not an early end
}

TEST_F(HttpClientTest, StalledServerTimesOutWhileTheVirtualClockWaits)
{
    // These 200 ms pass in real time. The test covers a server that sends nothing at all and one
    // that stops in the middle of the body.
    HttpClient::shared().setOptions({.stallTimeoutMs = 200});
    server.fault("/silent", Fault::stallBeforeHeaders());
    server.fault("/dribble", Fault::stallAfter(5000, 100000));
    double before = RunLoop::main().nowMs();
    HttpError silent = errorOf(get(server.url("/silent")));
    HttpError dribble = errorOf(download(server.url("/dribble"), root / "out.bin"));
    EXPECT_EQ(silent.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(dribble.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(RunLoop::main().nowMs(), before);  // no loop time passed: the loop waited
    // Part of the body had arrived before the stall. It must show up neither at the destination
    // nor as a leftover temporary file.
    EXPECT_FALSE(FileSystem::exists(root / "out.bin"));
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(HttpClientTest, DownloadReplacesTheDestinationOnlyWhenComplete)
{
    testsupport::TempDir site;
    FileSystem::writeTextFileAtomic(site / "images/a.atf", "new image");
    server.serveFolder(site.path());
    auto destination = root / "cache/albums/default/images/a.atf";  // folders do not exist yet
    // The missing parent folders of the destination are created by the download itself.
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(download(server.url("/images/a.atf"), destination)));
    EXPECT_EQ(FileSystem::readTextFile(destination), "new image");

    // Failures of every kind leave the old file and no temporary file.
    server.fault("/404", Fault::status(404, "not this"));
    // Breaks off after a sizeable part of the body, so a client writing straight into the
    // destination would already have damaged the old file.
    server.fault("/reset", Fault::resetAfter(300000, 1000000));
    server.fault("/short", Fault::truncatedAfter(100, 1000));
    for (const char* path : {"/404", "/reset", "/short"}) {
        HttpError error = errorOf(download(server.url(path), destination));
        EXPECT_EQ(FileSystem::readTextFile(destination), "new image") << path;
        EXPECT_TRUE(noTemporaryFiles()) << path;
        if (std::string(path) == "/404") {
            EXPECT_EQ(error.kind, HttpError::Kind::Status);
            // For a Status error the code repeats the HTTP status, while for a Transport error it
            // is libcurl's result code.
            EXPECT_EQ(error.code, 404);
        } else {
            EXPECT_EQ(error.kind, HttpError::Kind::Transport) << path;
        }
    }
}

TEST_F(HttpClientTest, DownloadOfAnEmptyAndOfALargeBody)
{
    server.fault("/empty", Fault::emptyBody());
    const std::size_t large = 20u << 20;
    server.fault("/large", Fault::largeBody(large));
    // An old file is in place so that an empty body has something to replace. Treating zero bytes
    // as nothing to write would leave "old" behind.
    FileSystem::writeTextFileAtomic(root / "empty.bin", "old");
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(download(server.url("/empty"), root / "empty.bin")));
    EXPECT_TRUE(FileSystem::readFile(root / "empty.bin").empty());

    ASSERT_TRUE(std::holds_alternative<HttpResponse>(download(server.url("/large"), root / "large.bin")));
    auto data = FileSystem::readFile(root / "large.bin");
    ASSERT_EQ(data.size(), large);
    // 20 MiB arrive in many pieces, so the content is compared as well as the size: a piece
    // written twice or out of order could keep the length right.
    EXPECT_EQ(platform::toText(data), LoopbackHttpServer::pattern(large));
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(HttpClientTest, TextAnswerLargerThanTheCapFails)
{
    HttpClient::shared().setOptions({.maxTextBodySize = 1000});
    server.fault("/big", Fault::largeBody(5000));
    HttpError error = errorOf(get(server.url("/big")));
    EXPECT_EQ(error.kind, HttpError::Kind::Transport);
    // The 5000-byte answer passes the cap of 1000 and fails as a whole; no shortened text is
    // delivered.
    EXPECT_EQ(error.code, CURLE_FILESIZE_EXCEEDED);
}

TEST_F(HttpClientTest, PostSendsTheBodyAsGiven)
{
    server.on("POST", "/p", [](const auto&) { return LoopbackHttpServer::Response{200, "ok"}; });
    auto outcome = run([&](auto ok, auto fail) { HttpClient::shared().post(server.url("/p"), "line 1\nline 2", "", ok, fail); });
    ASSERT_TRUE(std::holds_alternative<HttpResponse>(outcome));
    auto request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "line 1\nline 2");
    // libcurl adds a form content type to a POST by itself, and an Expect header to larger ones.
    // An empty content type argument must lead to no such header.
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_FALSE(request.hasHeader("Expect"));

    server.fault("/down", Fault::status(503));
    auto failed = run([&](auto ok, auto fail) { HttpClient::shared().post(server.url("/down"), "x", "text/plain", ok, fail); });
    EXPECT_EQ(errorOf(failed).status, 503);
    EXPECT_EQ(server.requests().back().header("Content-Type"), "text/plain");
}

TEST_F(HttpClientTest, TransferOfAnOwnerThatIsGoneStopsWithoutACompletion)
{
    server.fault("/silent", Fault::stallBeforeHeaders());
    bool called = false;
    auto owner = std::make_unique<platform::Lifetime>();
    HttpClient::shared().get(server.url("/silent"), [&](HttpResponse) { called = true; }, [&](const HttpError&) { called = true; },
                             owner.get());
    // Waits until the request has reached the server, so that the owner goes away during a running
    // transfer and not before it began.
    ASSERT_TRUE(server.waitForRequests("/silent"));
    owner.reset();
    // Long before the 30-second stall time-out, the transfer is gone.
    EXPECT_TRUE(RunLoop::main().runUntil([] { return HttpClient::shared().activeTransferCount() == 0; }, 10000));
    // Gives a callback that might still be queued the chance to run before the flag is checked.
    RunLoop::main().runFor(100);
    EXPECT_FALSE(called);
}
