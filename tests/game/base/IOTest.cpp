/*
 * Checks the downloads, text requests and file access of IO against an HTTP server on the loopback
 * address and a temporary device root. Asynchronous calls report through callbacks that come from
 * the main run loop, so a test starts a call and then runs the loop with settle() until its
 * captured variables are filled. Synchronous calls return their result or throw a FileError. The
 * loop, the directories and the HTTP client options are process-wide, so TearDown() puts them
 * back.
 */
#include "game/base/IO.h"

#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"

#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

using game::IO;
using platform::FileSystem;
using platform::RunLoop;
using testsupport::LoopbackHttpServer;
using Fault = LoopbackHttpServer::Fault;

namespace {

class IOTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::resetMain({platform::TimeMode::Virtual});
        platform::Directories::useDeviceRoot(root.path());
        // The limit comes from the test server's own constant, so a stalled transfer is given up
        // in the time that server is built for.
        platform::HttpClient::shared().setOptions({.stallTimeoutMs = testsupport::LoopbackHttpServer::kStallTimeoutMs});
    }
    void TearDown() override
    {
        // The client is shared by the whole process. Empty options bring its defaults back for
        // later tests.
        platform::HttpClient::shared().setOptions({});
        platform::Directories::reset();
        RunLoop::resetMain();
    }

    bool settle(const std::function<bool()>& done)
    {
        // Gives up after 60000 ms and returns whether the condition was met. The callers here
        // check their captured values instead, so a timeout shows up as a missing result.
        return RunLoop::main().runUntil(done, 60000);
    }

    // The download's outcome: "complete" or the error message.
    std::string download(const std::string& remote, const std::filesystem::path& local)
    {
        // Both callbacks write to this local through a reference, which is why the function waits
        // for the outcome before it returns.
        std::optional<std::string> outcome;
        IO::downloadFile(remote, local.string(), [&] { outcome = "complete"; }, [&](const std::string& m) { outcome = m; });
        // Even a request that cannot start must report later from the loop, so a caller can rely
        // on its own code after the call running first.
        EXPECT_FALSE(outcome) << "completed inside the call";
        settle([&] { return outcome.has_value(); });
        return outcome.value_or("no outcome");
    }

    bool noTemporaryFiles() const
    {
        // A temporary folder that does not exist counts as empty.
        auto dir = platform::Directories::temporary();
        return !FileSystem::exists(dir) || FileSystem::list(dir).empty();
    }

    testsupport::TempDir root;
    // The server is given this folder's path. Declared before the server, the folder is destroyed
    // after it.
    testsupport::TempDir site;
    LoopbackHttpServer server;
};

} // namespace

TEST_F(IOTest, DownloadFailuresGiveTheirMessagesAndLeaveTheDestinationAlone)
{
    server.fault("/404.atf", Fault::status(404, "no such image"));
    server.fault("/500.atf", Fault::status(500));
    // This fault and the next two break off in the middle of the transfer, so part of the body may
    // already have arrived and has to be thrown away.
    server.fault("/reset.atf", Fault::resetAfter(200000, 1000000));
    server.fault("/short.atf", Fault::truncatedAfter(100, 1000));
    server.fault("/stall.atf", Fault::stallAfter(100, 1000));
    auto local = root / "cache/albums/default/images/1.atf";
    // Stands for a cached file from an earlier download. Each failure below must leave its content
    // as it is.
    FileSystem::writeTextFileAtomic(local, "older copy");
    struct Case {
        std::string url;
        std::string message;
    };
    // A failed transfer is told apart by the number in its message, a bad HTTP status is named,
    // and an unsupported scheme is reported through the same callback.
    const Case cases[] = {
        {server.url("/404.atf"), "Unexpected HTTP status 404 when attempting download from " + server.url("/404.atf")},
        {server.url("/500.atf"), "Unexpected HTTP status 500 when attempting download from " + server.url("/500.atf")},
        {server.url("/reset.atf"), "IOError 56 during download from " + server.url("/reset.atf")},
        {server.url("/short.atf"), "IOError 18 during download from " + server.url("/short.atf")},
        {server.url("/stall.atf"), "IOError 28 during download from " + server.url("/stall.atf")},
        {"http://127.0.0.1:1/x.atf", "IOError 7 during download from http://127.0.0.1:1/x.atf"},
        {"ftp://127.0.0.1/x.atf", "Failed to initiate download from ftp://127.0.0.1/x.atf. Unsupported scheme ftp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(download(c.url, local), c.message);
        EXPECT_EQ(FileSystem::readTextFile(local), "older copy") << c.url;
        EXPECT_TRUE(noTemporaryFiles()) << c.url;
    }
    EXPECT_EQ(download(server.url("/404.atf"), root / "never/made.atf").substr(0, 25), "Unexpected HTTP status 40");
    // A failed download does not even create the folder it was meant for.
    EXPECT_FALSE(FileSystem::exists(root / "never"));
}

TEST_F(IOTest, DownloadReplacesWholeCreatesFoldersAndTakesEmptyBodies)
{
    FileSystem::writeTextFileAtomic(site / "manifest.json", "{}");
    server.serveFolder(site.path());
    server.fault("/empty", Fault::emptyBody());
    auto local = root / "cache/new/folder/manifest.json";
    EXPECT_EQ(download(server.url("/manifest.json"), local), "complete");
    EXPECT_EQ(FileSystem::readTextFile(local), "{}");

    // The old file is longer than the new one, so writing over it without replacing it would leave
    // old bytes at the end.
    FileSystem::writeTextFileAtomic(root / "old.bin", "a much longer older file");
    EXPECT_EQ(download(server.url("/manifest.json"), root / "old.bin"), "complete");
    EXPECT_EQ(FileSystem::readTextFile(root / "old.bin"), "{}");

    // A body of no bytes is a success and gives an empty file, not an error.
    EXPECT_EQ(download(server.url("/empty"), root / "empty.bin"), "complete");
    EXPECT_TRUE(FileSystem::readFile(root / "empty.bin").empty());
}

TEST_F(IOTest, DownloadThatCannotBeMovedIntoPlace)
{
    FileSystem::writeTextFileAtomic(site / "f", "x");
    server.serveFolder(site.path());
    // The destination is a folder with a file in it, so the transfer works but the move into place
    // fails. The message must name the path, and the downloaded temporary file must still be
    // removed.
    FileSystem::writeTextFileAtomic(root / "taken/inside", "a folder sits where the file should go");
    std::string message = download(server.url("/f"), root / "taken");
    EXPECT_EQ(message.rfind("IOError ", 0), 0u) << message;
    EXPECT_NE(message.find(" when creating file at " + (root / "taken").string()), std::string::npos) << message;
    EXPECT_TRUE(noTemporaryFiles());
}

TEST_F(IOTest, TextRequestGivesTheBodyOrTheMessageAndStatus)
{
    server.on("GET", "/status.json", [](const auto&) { return LoopbackHttpServer::Response{200, R"({"version":"7"})"}; });
    server.fault("/missing.json", Fault::status(404));
    server.fault("/reset.json", Fault::resetAfter(10, 100));
    std::string text;
    std::vector<int> statuses;
    // A callback may be null for the outcome that is not expected.
    IO::makeUrlRequest(server.url("/status.json"), [&](const std::string& t) { text = t; }, nullptr);
    for (auto url : {server.url("/missing.json"), std::string("http://127.0.0.1:1/"), server.url("/reset.json")})
        IO::makeUrlRequest(url, nullptr, [&](const std::string& message, int status) {
            EXPECT_FALSE(message.empty());
            statuses.push_back(status);
        });
    // The requests are all under way together and may finish in any order, so the loop runs until
    // each has reported, and the statuses are sorted before they are compared.
    settle([&] { return statuses.size() == 3 && !text.empty(); });
    EXPECT_EQ(text, R"({"version":"7"})");
    std::sort(statuses.begin(), statuses.end());
    // The 200 belongs to /reset.json: its status had arrived before the body broke off. A status
    // of 200 in the error callback therefore does not mean success.
    EXPECT_EQ(statuses, (std::vector<int>{-1, 200, 404}));  // -1: the server never answered
}

TEST_F(IOTest, AsynchronousReadsAndWrites)
{
    // The reads below are started without waiting for these writes, so they only succeed if the
    // operations on a file take effect in the order of the calls.
    IO::writeTextToFileAsync(root / "a.json", R"({"a":1})");  // no callbacks at all
    IO::writeTextToFileAsync(root / "letters.json", "abc");
    bool emptyWritten = false;
    // The folder "sub" does not exist yet and is created by the write.
    IO::writeTextToFileAsync(root / "sub/empty.txt", "", [&] { emptyWritten = true; });
    std::optional<nlohmann::json> object;
    std::string parseError, missingError;
    IO::readObjectFromFileAsync(root / "a.json", [&](nlohmann::json v) { object = v; }, nullptr);
    // The file can be read but "abc" is not JSON. The parse failure arrives through the same
    // callback as a read failure, marked by its prefix.
    IO::readObjectFromFileAsync(root / "letters.json", nullptr, [&](const std::string& m) { parseError = m; });
    IO::readTextFromFileAsync(root / "missing.txt", nullptr, [&](const std::string& m) { missingError = m; });
    // Waiting for the number of pending operations to reach zero also covers the writes that have
    // no callback to report their end.
    settle([&] { return RunLoop::main().pendingIoCount() == 0; });

    ASSERT_TRUE(object);
    EXPECT_EQ(*object, nlohmann::json({{"a", 1}}));
    EXPECT_EQ(parseError.rfind("JSON parse error: ", 0), 0u) << parseError;
    EXPECT_NE(missingError.find("missing.txt"), std::string::npos);
    EXPECT_TRUE(emptyWritten);
    EXPECT_EQ(FileSystem::readFile(root / "sub/empty.txt").size(), 0u);  // no byte-order mark

    std::optional<nlohmann::json> written;
    IO::writeObjectToFileAsync(root / "o.json", {{"k", "ü"}}, [&] {
        // Starting the read from the callback of the write guarantees that the file is complete,
        // whatever order the loop would otherwise use.
        IO::readObjectFromFileAsync(root / "o.json", [&](nlohmann::json v) { written = v; }, nullptr);
    });
    settle([&] { return written.has_value(); });
    EXPECT_EQ(written->at("k"), "ü");
    // The object is written without spaces, and "ü" is kept as UTF-8 instead of being written as
    // an escape.
    EXPECT_EQ(IO::readTextFromFile(root / "o.json"), R"({"k":"ü"})");
}

TEST_F(IOTest, SynchronousCallsRaiseFailures)
{
    // The missing folder "d" is created on the way.
    IO::writeBytesToFile(root / "d/bytes", {1, 2, 3});
    EXPECT_EQ(IO::readBytesFromFile(root / "d/bytes"), (platform::Bytes{1, 2, 3}));
    IO::writeTextToFile(root / "d/bytes", "replaced");
    EXPECT_EQ(IO::readTextFromFile(root / "d/bytes"), "replaced");
    EXPECT_THROW(IO::readTextFromFile(root / "nothing"), platform::FileError);
    // "bytes" is a file, so nothing can be created below it. A write that fails throws the same
    // error type as a read of a missing file.
    EXPECT_THROW(IO::writeTextToFile(root / "d/bytes/below-a-file", "x"), platform::FileError);
}
