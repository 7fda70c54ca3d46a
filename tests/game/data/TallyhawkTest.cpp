/*
 * Runs the Tallyhawk client against a loopback HTTP server and checks the path of recorded
 * actions: with a user set they become JSON lines in a buffer, a flush or the one-minute timer
 * posts them together, and a failed post puts them back. Deactivating the app moves the buffer to
 * a file, and activating reads it in again. Virtual loop time drives the timer, while timestamps
 * come from a wall clock that the tests move by hand, so runFor() alone does not change them.
 */
#include "game/base/Helpers.h"
#include "game/data/ServiceSettings.h"
#include "game/data/Tallyhawk.h"

#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WallClock.h"

#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using game::Tallyhawk;
using nlohmann::json;
using platform::FileSystem;
using platform::RunLoop;
using testsupport::LoopbackHttpServer;

namespace {

constexpr double kMinute = 60000;

class TallyhawkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The wall clock is set on the main loop, so the loop is replaced first. The fresh device
        // root keeps a new client from waking the buffer file of another test.
        RunLoop::resetMain({platform::TimeMode::Virtual});
        clock = std::make_shared<platform::ManualWallClock>(1709640000000);
        RunLoop::main().setWallClock(clock);
        platform::Directories::useDeviceRoot(root.path());
        platform::AppLifecycle::reset();
        server.on("POST", "/12345678/p", [](const auto&) { return LoopbackHttpServer::Response{200, ""}; });
    }
    void TearDown() override
    {
        // The client goes first, while the loop, directories and lifecycle it was made with are
        // still in place.
        client.reset();
        platform::AppLifecycle::reset();
        platform::Directories::reset();
        RunLoop::resetMain();
    }

    Tallyhawk& make(const std::string& path = "/{0}/p")
    {
        // With the default path, {0} becomes the project ID, which gives the /12345678/p that the
        // server answers.
        client = std::make_unique<Tallyhawk>("12345678", server.url(path));
        return *client;
    }
    // The lines of every POST the server got, in order.
    std::vector<std::vector<json>> posts(const std::string& path = "/12345678/p") const
    {
        std::vector<std::vector<json>> all;
        for (const auto& request : server.requests()) {
            if (request.method != "POST" || request.path != path)
                continue;
            std::vector<json> lines;
            std::size_t start = 0;
            for (;;) {
                auto end = request.body.find('\n', start);
                // For the last line end is npos, and substr limits the huge count to the end of
                // the body. A body that ended in a newline would leave an empty string here, on
                // which parse throws.
                lines.push_back(json::parse(request.body.substr(start, end - start)));
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            all.push_back(lines);
        }
        return all;
    }
    // Runs the loop clock on, and every transfer started meanwhile to its end.
    void runFor(double ms) { RunLoop::main().runFor(ms); }

    testsupport::TempDir root;
    LoopbackHttpServer server;
    std::shared_ptr<platform::ManualWallClock> clock;
    std::unique_ptr<Tallyhawk> client;
};

} // namespace

TEST_F(TallyhawkTest, OneMinuteAfterStartTheBufferGoesOutLineByLine)
{
    auto& t = make();
    t.setUser("p1");
    t.setUserProperty("platform", "LNX");
    t.setUserProperty("scaleFactor", 2);
    clock->advanceMs(5);
    t.trackEvent("LevelComplete", json{{"mode", "modeClassic"}, {"album", "default"}});
    t.trackEvent("TradeCanceled");
    // One millisecond short of the minute nothing may have left; the two that follow cross 60000.
    runFor(kMinute - 1);
    EXPECT_TRUE(posts().empty());
    runFor(2);

    auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    const auto& lines = sent[0];
    ASSERT_EQ(lines.size(), 5u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.at("c"), "12345678");
        EXPECT_EQ(line.at("u"), "p1");
    }
    EXPECT_EQ(lines[0].at("ts"), 1709640000.0);
    // The four keys are c, u, ts and opt: setting the user records an opt-in line ahead of the
    // other actions.
    EXPECT_EQ(lines[0].size(), 4u);
    EXPECT_EQ(lines[0].at("opt"), "in");
    EXPECT_EQ(lines[1].at("p"), (json{{"platform", "LNX"}}));
    EXPECT_EQ(lines[2].at("p"), (json{{"scaleFactor", 2}}));
    EXPECT_EQ(lines[3].at("e"), "LevelComplete");
    EXPECT_EQ(lines[3].at("p"), (json{{"mode", "modeClassic"}, {"album", "default"}}));
    // Timestamps are seconds with a fraction: 1709640000005 ms is sent as 1709640000.005.
    EXPECT_EQ(lines[3].at("ts"), 1709640000.005);
    EXPECT_EQ(lines[4].at("e"), "TradeCanceled");
    EXPECT_FALSE(lines[4].contains("p"));

    auto request = server.requests().at(0);
    EXPECT_NE(request.body.back(), '\n');
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_TRUE(t.buffer().isEmpty());
}

TEST_F(TallyhawkTest, ActionsWithoutAUserAreDropped)
{
    testsupport::LogCapture log;
    auto& t = make();
    t.trackEvent("AssetLoadError");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[Warning] No active user - skipping Tallyhawk action."}));
    // Clearing the user records nothing, and setting the same user twice opts in once.
    t.setUser(std::nullopt);
    t.setUser("guest");
    t.setUser("guest");
    EXPECT_EQ(t.buffer().length(), 1);  // one opt-in
    runFor(kMinute + 1);
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].size(), 1u);
}

TEST_F(TallyhawkTest, TimestampsNeverGoBackwards)
{
    auto& t = make();
    t.setUser("p1");
    t.trackEvent("A");
    clock->advanceMs(-60000);
    t.trackEvent("B");
    // The clock now stands 1 ms past the start, as -60000 + 60001 = 1. B had to reuse the latest
    // time given out, and C is the first to move on.
    clock->advanceMs(60001);
    t.trackEvent("C");
    t.flush();
    runFor(1);
    auto lines = posts().at(0);
    EXPECT_EQ(lines[0].at("ts"), lines[1].at("ts"));  // the same millisecond
    EXPECT_EQ(lines[1].at("ts"), lines[2].at("ts"));  // the clock went back
    EXPECT_EQ(lines[3].at("ts"), 1709640000.001);
}

TEST_F(TallyhawkTest, FailedPostGivesItsLinesBackBehindNewOnes)
{
    server.fault("/12345678/p", LoopbackHttpServer::Fault::status(500));
    auto& t = make();
    t.setUser("p1");
    t.trackEvent("A");
    t.trackEvent("B");
    // The flush takes the lines out of the buffer, so "New" enters an empty one and the three
    // returned lines are appended behind it.
    t.flush();
    t.trackEvent("New");  // recorded while the request is on its way
    runFor(1);
    ASSERT_EQ(t.buffer().length(), 4);
    std::vector<std::string> names;
    // clear() hands out the lines and empties its buffer, so it works on a copy: the client must
    // keep its four lines for the second post.
    for (const auto& line : game::StringBuffer(t.buffer()).clear())
        names.push_back(json::parse(line).value("e", json::parse(line).value("opt", "")));
    EXPECT_EQ(names, (std::vector<std::string>{"New", "in", "A", "B"}));

    // The server is back: the next flush delivers everything, once.
    server.clearFault("/12345678/p");
    // With the 1 ms run above this passes the one-minute mark, so the timer does the flush.
    runFor(kMinute);
    auto sent = posts();
    // The server also records the post it answered with 500, so the complete one is the second.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].size(), 4u);
    EXPECT_TRUE(t.buffer().isEmpty());
}

TEST_F(TallyhawkTest, TransportFailureKeepsTheLinesToo)
{
    client = std::make_unique<Tallyhawk>("12345678", "http://127.0.0.1:1/{0}/p");
    client->setUser("p1");
    client->flush();
    runFor(1);
    EXPECT_EQ(client->buffer().length(), 1);
}

TEST_F(TallyhawkTest, LinesSurviveHibernateAndWake)
{
    auto& t = make();
    t.setUser("p1");
    t.trackEvent("A");
    runFor(10000);
    platform::AppLifecycle::notifyDeactivated();
    EXPECT_TRUE(t.buffer().isEmpty());
    auto file = Tallyhawk::bufferFile();
    EXPECT_EQ(file, root / "cache/com.orvane.quibly.go.tallyhawk.buffer");
    std::string saved = FileSystem::readTextFile(file);
    // A newline separates lines and does not end the last one.
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1);  // two lines

    runFor(10 * kMinute);  // in the background: no timer, nothing sent
    EXPECT_TRUE(server.requests().empty());

    platform::AppLifecycle::notifyActivated();
    EXPECT_FALSE(FileSystem::exists(file));
    EXPECT_EQ(t.buffer().length(), 2);
    t.trackEvent("B");
    // The minute counts from waking; the ten seconds before the deactivation do not shorten it.
    runFor(kMinute - 1);
    EXPECT_TRUE(posts().empty());
    runFor(2);
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].size(), 3u);
    EXPECT_EQ(posts()[0][2].at("e"), "B");  // the restored lines come first

    // Deactivating with nothing buffered leaves an empty file, which waking leaves alone.
    platform::AppLifecycle::notifyDeactivated();
    EXPECT_EQ(FileSystem::readTextFile(file), "");
    platform::AppLifecycle::notifyActivated();
    EXPECT_TRUE(FileSystem::exists(file));
    EXPECT_TRUE(t.buffer().isEmpty());
}

TEST_F(TallyhawkTest, ADamagedBufferFileIsIgnored)
{
    auto file = Tallyhawk::bufferFile();
    FileSystem::writeFileAtomic(file, {0x00, 0xFF, 0xFE, '\n', 'n', 'o', 't', '\n', '[', '1', ']'});
    auto& t = make();  // starting wakes the buffer
    EXPECT_TRUE(t.buffer().isEmpty());
    EXPECT_FALSE(FileSystem::exists(file));

    // Of a file with a good line among broken ones, the good line comes back.
    platform::AppLifecycle::notifyDeactivated();
    // This must come after the deactivation, which writes the same file itself and would replace
    // these lines.
    FileSystem::writeTextFileAtomic(file, "{\"e\":\"A\",\"c\":\"1\",\"u\":\"p\",\"ts\":1}\n{\"e\":\"B\",\"c\n\x01");
    platform::AppLifecycle::notifyActivated();
    EXPECT_EQ(t.buffer().length(), 1);
}

TEST_F(TallyhawkTest, OneSharedClientWithTheConfiguredEndpoint)
{
    // The endpoint is made from the URL format in the settings, so an override left by another
    // test would change it.
    game::ServiceSettings::reset();
    auto& shared = Tallyhawk::initShared("41772053");
    EXPECT_EQ(Tallyhawk::shared(), &shared);
    EXPECT_EQ(shared.endpoint(), "https://t41772053.tallyhawk.orvane.com/p");
    try {
        Tallyhawk::initShared("41772053");
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "There can only be one shared Tallyhawk instance");
    }
    // Events logged anywhere in the game reach it.
    shared.setUser("p1");
    testsupport::LogCapture log;
    game::Helpers::logEvent("PlayerChanged");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[Event] PlayerChanged"}));
    EXPECT_EQ(shared.buffer().length(), 2);
    // TearDown() drops the fixture's own client but not the shared one, which would make a later
    // initShared() in this process throw.
    Tallyhawk::resetShared();
    EXPECT_EQ(Tallyhawk::shared(), nullptr);
}
