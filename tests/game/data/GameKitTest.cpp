/*
 * Drives the GameKit bridge against scripted game services, which record each call with its loop
 * time and answer as told: late, never, empty or with an error. A test queues operations whose
 * callbacks fill an Outcome, then runs the loop with settle() before it checks the result. Saved
 * games exist in the service and in a cache folder, and many checks tell which copy was read or
 * written. Other tests cover sign-in, the choice of service, conflicts between two versions and
 * leaderboards, where submitting a score shows its result in the log.
 */
#include "game/data/GameKit.h"

#include "game/base/Helpers.h"
#include "platform/runtime/Zlib.h"
#include "game/data/ServicesTest.h"
#include "support/ScriptedGameServices.h"

#include <gtest/gtest.h>

using game::GameKit;
using game::LeaderboardEntry;
using game::SavedGameData;
using nlohmann::json;
using platform::Bytes;
using platform::RunLoop;
using testsupport::ScriptedGameServices;
using Op = ScriptedGameServices::Op;
using Answer = ScriptedGameServices::Answer;

namespace {

// A player signed in on scripted services, unless a test says otherwise.
// Public: the tables' lambdas reach it through a reference to the fixture.
class GameKitTest : public testsupport::ServicesTest {
public:
    void SetUp() override
    {
        ServicesTest::SetUp();
        services->signedIn = true;
    }

    // This is a separate step from SetUp() so that a test can change the scripted flags and
    // answers before GameKit sees the services. Settling here keeps the sign-in requests ahead of
    // those that the test makes.
    void start(bool authenticate = true)
    {
        usePlatform(services);
        if (authenticate) {
            GameKit::authenticate(nullptr);
            settle();
        }
    }

    // What one operation reported.
    struct Outcome {
        // A success sets this, but so does authenticate() for a guest, because it has one callback
        // for both results. For that operation the error tells them apart.
        bool completed = false;
        std::optional<std::string> error;
        std::optional<json> object;  // loaded, or cached with an error
        std::vector<std::string> names;
        std::vector<LeaderboardEntry> entries;
        double atMs = -1;  // loop time of the report
        // Counts successes and failures together, so an answer that reports a second time shows up
        // as 2.
        int reports = 0;
    };
    void completed(Outcome& out)
    {
        out.completed = true;
        out.atMs = RunLoop::main().nowMs();
        ++out.reports;
    }
    void failed(Outcome& out, const std::string& error)
    {
        out.error = error;
        out.atMs = RunLoop::main().nowMs();
        ++out.reports;
    }

    // The callbacks write through a reference to the caller's Outcome, which must therefore
    // outlive the operation: settle before it goes out of scope. Both results fill object, so only
    // the error tells a cached copy from a loaded one.
    void loadData(Outcome& out, const std::string& name = "record")
    {
        GameKit::loadData(
            name,
            [&](json object) {
                out.object = std::move(object);
                completed(out);
            },
            [&](const std::string& error, std::optional<json> cached) {
                out.object = std::move(cached);
                failed(out, error);
            });
    }
    void saveData(Outcome& out, const json& object = {{"rings", 7}}, const std::string& name = "record")
    {
        GameKit::saveData(
            name, object, [&] { completed(out); }, [&](const std::string& error) { failed(out, error); });
    }
    void loadDataNames(Outcome& out)
    {
        GameKit::loadDataNames(
            [&](std::vector<std::string> names) {
                out.names = std::move(names);
                completed(out);
            },
            [&](const std::string& error, std::vector<std::string> cached) {
                out.names = std::move(cached);
                failed(out, error);
            });
    }
    void deleteAllData(Outcome& out)
    {
        GameKit::deleteAllData([&] { completed(out); }, [&](const std::string& error) { failed(out, error); });
    }
    void loadScores(Outcome& out, bool top)
    {
        auto onComplete = [&](std::vector<LeaderboardEntry> entries) {
            out.entries = std::move(entries);
            completed(out);
        };
        auto onError = [&](const std::string& error) { failed(out, error); };
        if (top)
            GameKit::loadTopScores("quibly.go", 25, "alltime", "public", onComplete, onError);
        else
            GameKit::loadPlayerCenteredScores("quibly.go", 5, "weekly", "social", onComplete, onError);
    }
    void authenticate(Outcome& out)
    {
        GameKit::authenticate([&](const std::string& id, const std::string& name, const std::optional<std::string>& error) {
            out.names = {id, name};
            out.error = error;
            completed(out);
        });
    }

    std::shared_ptr<ScriptedGameServices> services = std::make_shared<ScriptedGameServices>();
};

// Gives a saved game the form in which GameKit stores it with the service, and which
// SavedGameData::expand() reads back.
Bytes bytesOf(const json& object)
{
    return SavedGameData::encode(object);
}

} // namespace

TEST_F(GameKitTest, OperationsRunOneAfterAnotherEachStarting1msAfterThePreviousEnded)
{
    start();
    services->answerAlways(Op::ListSavedGames, Answer::success(100));
    services->answerAlways(Op::CreateSavedGame, Answer::success(100));
    services->answerAlways(Op::SaveSavedGame, Answer::success(100));
    std::vector<std::string> order;
    // The expected times count from here. With 100 ms for each answer, the first save lists at +1,
    // creates at +101, stores at +201 and is answered at +301, so the second one starts at +302.
    double t0 = RunLoop::main().nowMs();
    // start() has made calls of its own, so this number is the base for showing that saveData()
    // sends nothing before it returns.
    std::size_t before = services->calls().size();
    GameKit::saveData("a", json{{"n", 1}}, [&] { order.push_back("a done"); }, nullptr);
    GameKit::saveData("b", json{{"n", 2}}, [&] { order.push_back("b done"); }, nullptr);
    EXPECT_EQ(services->calls().size(), before);  // nothing within the call
    settle();

    ASSERT_EQ(order, (std::vector<std::string>{"a done", "b done"}));
    // Neither name exists in the service yet, so each save takes three requests: list, create and
    // save. The last six calls are therefore the two saves in order.
    std::vector<ScriptedGameServices::Call> calls(services->calls().end() - 6, services->calls().end());
    EXPECT_EQ(calls[0].op, Op::ListSavedGames);
    EXPECT_DOUBLE_EQ(calls[0].atMs, t0 + 1);
    EXPECT_EQ(calls[1].op, Op::CreateSavedGame);
    EXPECT_EQ(calls[2].op, Op::SaveSavedGame);
    EXPECT_EQ(calls[2].name, "a");
    EXPECT_DOUBLE_EQ(calls[2].atMs, t0 + 201);
    // The second starts when the first has answered (+100) and its cache file was
    // written (no loop time), one millisecond later.
    EXPECT_EQ(calls[3].op, Op::ListSavedGames);
    EXPECT_DOUBLE_EQ(calls[3].atMs, t0 + 302);
    EXPECT_EQ(calls[5].name, "b");
    EXPECT_EQ(SavedGameData::expand(services->savedGames["b"]).object, (json{{"n", 2}}));
}

// Every platform request of the bridge, each answered only after its watchdog fired.
TEST_F(GameKitTest, EveryRequestFailsWithItsNameAfter10SecondsAndIgnoresTheLateAnswer)
{
    // The op is the request to be held back, which may come after others that are answered
    // normally. The lambdas capture nothing and get the fixture as an argument.
    struct Case {
        Op op;
        std::string expected;
        std::function<void(GameKitTest&, Outcome&)> run;
    };
    // The stored game decides how far an operation gets. A load of "record" reaches the open
    // request and a save of it skips creation, while the name "new" is not listed and has to be
    // created.
    services->savedGames["record"] = bytesOf(json{{"stored", true}});
    std::vector<Case> cases = {
        {Op::ListSavedGames, "loadSavedGames timed out", [](GameKitTest& t, Outcome& o) { t.loadDataNames(o); }},
        {Op::OpenSavedGame, "openSavedGame timed out", [](GameKitTest& t, Outcome& o) { t.loadData(o); }},
        {Op::CreateSavedGame, "createSavedGame timed out", [](GameKitTest& t, Outcome& o) { t.saveData(o, {}, "new"); }},
        {Op::SaveSavedGame, "saveSavedGame timed out", [](GameKitTest& t, Outcome& o) { t.saveData(o); }},
        {Op::DeleteSavedGame, "deleteSavedGame timed out", [](GameKitTest& t, Outcome& o) { t.deleteAllData(o); }},
        {Op::LoadTopScores, "loadTopScores timed out", [](GameKitTest& t, Outcome& o) { t.loadScores(o, true); }},
        {Op::LoadPlayerCenteredScores, "loadPlayerCenteredScores timed out",
         [](GameKitTest& t, Outcome& o) { t.loadScores(o, false); }},
        {Op::LoadPlayer, "loadPlayer timed out", [](GameKitTest& t, Outcome& o) { t.authenticate(o); }},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // This applies to the next request of the op alone. At 12 s the answer comes 2 s after the
        // watchdog has ended the request.
        services->answerNext(c.op, Answer::success(12000));
        Outcome out;
        c.run(*this, out);
        settle();
        EXPECT_EQ(out.error, c.op == Op::LoadPlayer ? std::optional<std::string>(c.expected) : c.expected);
        ASSERT_EQ(out.reports, 1);  // the late answer at 12 s changed nothing
        // The request held back is the last one sent, because its timeout ends the operation. The
        // failure is due exactly 10000 ms after it.
        double sentAt = services->calls().back().atMs;
        EXPECT_DOUBLE_EQ(out.atMs, sentAt + 10000);
        // Ten seconds and these three go past the 12 s mark, so the late answer has had its turn
        // when the reports are counted again.
        RunLoop::main().runFor(3000);
        EXPECT_EQ(out.reports, 1);
    }
    // A request that is never answered is ended all the same, and the queue goes on.
    GameKit::authenticate(nullptr);
    // With no answer at all, only the watchdog can end this request. The listing queued behind it
    // completes only if the timeout lets the queue go on, and since submitScore() is given no
    // callback, its error is looked up in the log.
    services->answerNext(Op::SubmitScore, Answer::never());
    GameKit::submitScore("quibly.go", 1200, "t");
    Outcome after;
    loadDataNames(after);
    settle();
    EXPECT_TRUE(log.contains("[Info] Error submitting score to leaderboard quibly.go: submitScore timed out"));
    EXPECT_TRUE(after.completed);
}

TEST_F(GameKitTest, EveryFailedLoadOffersTheCachedCopy)
{
    struct Case {
        std::string name;
        std::function<void(GameKitTest&)> arrange;
        std::string expected;  // the start of the error text
    };
    std::vector<Case> cases = {
        {"not signed in", [](GameKitTest& t) { t.services->signedIn = false; }, "No player is signed in"},
        {"listing fails", [](GameKitTest& t) { t.services->answerNext(Op::ListSavedGames, Answer::failure("offline")); },
         "offline"},
        {"listing times out",
         [](GameKitTest& t) { t.services->answerNext(Op::ListSavedGames, Answer::never()); }, "loadSavedGames timed out"},
        {"not stored", [](GameKitTest& t) { t.services->savedGames.clear(); }, "Saved game not found: record"},
        {"opening fails", [](GameKitTest& t) { t.services->answerNext(Op::OpenSavedGame, Answer::failure("busy")); },
         "busy"},
        {"opened nothing", [](GameKitTest& t) { t.services->answerNext(Op::OpenSavedGame, Answer::empty()); },
         "Open successful, but no data contained!"},
        {"broken stream", [](GameKitTest& t) { t.services->savedGames["record"] = platform::toBytes("not zlib"); },
         "Could not uncompress data: "},
        {"inflates too far",
         [](GameKitTest& t) {
             // One byte more than the limit. Spaces compress to very little, so the size has to be
             // checked on the inflated data; the length of the stored bytes would not show it.
             t.services->savedGames["record"] = platform::Zlib::compress(Bytes(SavedGameData::MAX_JSON_SIZE + 1, ' '));
         },
         "Could not uncompress data: "},
        {"not JSON",
         [](GameKitTest& t) { t.services->savedGames["record"] = platform::Zlib::compress(platform::toBytes("{oops")); },
         "Could not parse JSON: "},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sign-in, service and cache are restored in each round before arrange() breaks one thing,
        // since a cleared flag or game would otherwise carry over into the next case.
        services->signedIn = true;
        // The service's copy and the cached one have different keys, so the object that comes back
        // shows where it was read.
        services->savedGames = {{"record", bytesOf(json{{"fromService", 1}})}};
        writeCache("record", json{{"fromCache", 1}});
        c.arrange(*this);
        Outcome out;
        loadData(out);
        settle();
        ASSERT_TRUE(out.error);
        // Only the start is compared, because some texts go on with details from the decompressor
        // or the JSON parser.
        EXPECT_EQ(out.error->substr(0, c.expected.size()), c.expected);
        EXPECT_EQ(out.object, (json{{"fromCache", 1}}));
        EXPECT_EQ(readCache("record"), (json{{"fromCache", 1}}));  // a failed load never replaces the cache
    }

    // Without a cache file the failure carries none; a successful load writes the cache
    // with the bytes exactly as the service held them.
    std::filesystem::remove(*game::SavedGameCache::fileOf("record"));
    services->savedGames.clear();
    Outcome missing;
    loadData(missing);
    settle();
    EXPECT_EQ(missing.error, "Saved game not found: record");
    EXPECT_FALSE(missing.object);
    // Having no cache file is an ordinary state, so it must not be logged as a read error.
    EXPECT_FALSE(log.contains("Error reading cache file"));

    services->savedGames["record"] = bytesOf(json{{"fromService", 2}});
    Outcome loaded;
    loadData(loaded);
    settle();
    EXPECT_TRUE(loaded.completed);
    EXPECT_EQ(loaded.object, (json{{"fromService", 2}}));
    EXPECT_EQ(platform::FileSystem::readFile(*game::SavedGameCache::fileOf("record")), services->savedGames["record"]);
}

TEST_F(GameKitTest, ASaveWritesTheCacheWhateverTheServiceSays)
{
    struct Case {
        std::string name;
        std::function<void(GameKitTest&)> arrange;
        std::optional<std::string> expected;
    };
    std::vector<Case> cases = {
        {"accepted", [](GameKitTest&) {}, std::nullopt},
        {"not signed in", [](GameKitTest& t) { t.services->signedIn = false; }, "No player is signed in"},
        {"listing fails", [](GameKitTest& t) { t.services->answerNext(Op::ListSavedGames, Answer::failure("offline")); },
         "offline"},
        {"creating fails",
         [](GameKitTest& t) {
             // A name that the service already lists is saved without a create request, so the
             // list is emptied to make this save reach it.
             t.services->savedGames.clear();
             t.services->answerNext(Op::CreateSavedGame, Answer::failure("full"));
         },
         "full"},
        {"saving fails", [](GameKitTest& t) { t.services->answerNext(Op::SaveSavedGame, Answer::failure("quota")); },
         "quota"},
        {"saving times out", [](GameKitTest& t) { t.services->answerNext(Op::SaveSavedGame, Answer::never()); },
         "saveSavedGame timed out"},
    };
    start();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services->signedIn = true;
        c.arrange(*this);
        Outcome out;
        // Each round saves a different number. If a failing save skipped the cache, the previous
        // round's number would still be there and the check below would fail.
        saveData(out, json{{"round", ++round}});
        settle();
        EXPECT_EQ(out.error, c.expected);
        // An operation ends in success or in an error, not both: completed must be set exactly
        // when no error is expected.
        EXPECT_EQ(out.completed, !c.expected);
        EXPECT_EQ(readCache("record"), (json{{"round", round}}));
    }

    // Without any service the cache still takes the save.
    game::GameKit::reset();
    // After the reset GameKit has no platform at all. The save is reported as unsupported, yet the
    // guest's record still lands in the cache.
    usePlatform(nullptr);
    Outcome guest;
    saveData(guest, json{{"guest", true}}, "albumStats_guest_default_d");
    settle();
    EXPECT_EQ(guest.error, "Game Services not supported");
    EXPECT_EQ(readCache("albumStats_guest_default_d"), (json{{"guest", true}}));
}

TEST_F(GameKitTest, TheCacheHoldsASaveBeforeTheServiceIsAsked)
{
    // A process that dies while the service stores the save must find the newer copy in
    // its cache at the next start, which trusts the cache for its own record.
    start();
    services->signedIn = true;
    Outcome first;
    saveData(first, json{{"rings", 1}});
    settle();
    ASSERT_TRUE(first.completed);
    // The first save has been answered, so this applies to the second one, which now hangs in the
    // service after its earlier steps went through.
    services->answerNext(Op::SaveSavedGame, Answer::never());
    Outcome out;
    saveData(out, json{{"rings", 9}});
    // The first save made one such request, so a count of 2 means the second one has just been
    // sent. The limit of 5000 ms is below the 10 s watchdog, which keeps the request open while
    // both copies are compared.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return services->count(Op::SaveSavedGame) == 2; }, 5000));
    EXPECT_EQ(readCache("record"), (json{{"rings", 9}}));
    // The service still has the old record while the cache has the new one, which proves that the
    // cache is written before the request is answered.
    EXPECT_EQ(SavedGameData::expand(services->savedGames["record"]).object, (json{{"rings", 1}}));
    // The watchdog ends the request here, so the callbacks have run before out goes out of scope.
    settle();
    EXPECT_EQ(out.error, "saveSavedGame timed out");
}

TEST_F(GameKitTest, NamesThatAreNoFileNamesNeverReachTheCacheFolder)
{
    start();
    services->savedGames["../../escape"] = bytesOf(json{{"evil", 1}});
    Outcome loaded;
    // A successful load writes the cache as well, so loading and saving both put the name to the
    // test.
    loadData(loaded, "../../escape");
    settle();
    EXPECT_TRUE(loaded.completed);  // the service may name its games as it likes
    Outcome saved;
    saveData(saved, json{{"x", 1}}, "../../escape");
    settle();
    EXPECT_TRUE(saved.completed);
    EXPECT_TRUE(log.contains("[Warning] Error writing cache file ../../escape: not a valid file name"));
    EXPECT_FALSE(platform::FileSystem::exists(root / "escape.saveGame"));
    // The name climbs two folders, so joined to the cache folder it would end up in the folder two
    // levels above. Both this place and the test's root must stay empty.
    EXPECT_FALSE(platform::FileSystem::exists(game::SavedGameCache::folder().parent_path().parent_path() / "escape.saveGame"));
}

TEST_F(GameKitTest, NamesFromTheServiceOrFromTheCacheWhenTheServiceFails)
{
    start();
    Outcome emptyCache;
    // With nothing cached the fallback is an empty list, and the error is still reported.
    services->answerNext(Op::ListSavedGames, Answer::failure("offline"));
    loadDataNames(emptyCache);
    settle();
    EXPECT_EQ(emptyCache.error, "offline");
    EXPECT_TRUE(emptyCache.names.empty());

    writeCache("albumStats_a_default_d1", json::object());
    writeCache("albumStats_b_default_d2", json::object());
    // The folder has the right ending but is no file, and notes.txt is a file with another ending.
    // Neither may appear among the cached names.
    platform::FileSystem::createDirectories(game::SavedGameCache::folder() / "folder.saveGame");
    platform::FileSystem::writeTextFileAtomic(game::SavedGameCache::folder() / "notes.txt", "x");
    Outcome cached;
    services->answerNext(Op::ListSavedGames, Answer::failure("offline"));
    loadDataNames(cached);
    settle();
    EXPECT_EQ(cached.names, (std::vector<std::string>{"albumStats_a_default_d1", "albumStats_b_default_d2"}));

    // The service's answer replaces the cached names and is not merged with them: the two
    // albumStats names are still in the cache but are missing from the result.
    services->savedGames = {{"x", {}}, {"y", {}}};
    Outcome listed;
    loadDataNames(listed);
    settle();
    EXPECT_EQ(listed.names, (std::vector<std::string>{"x", "y"}));

    EXPECT_TRUE(GameKit::hasCachedData("albumStats_a_"));
    EXPECT_FALSE(GameKit::hasCachedData("albumStats_c_"));
    // The argument is a prefix, as in hasCachedData(), so every cache file whose name starts with
    // it goes and the files of player b stay.
    GameKit::deleteCache("albumStats_a_");
    EXPECT_FALSE(GameKit::hasCachedData("albumStats_a_"));
    EXPECT_TRUE(GameKit::hasCachedData("albumStats_b_"));
    EXPECT_FALSE(GameKit::hasCachedData("folder"));  // a folder is no cache file
}

TEST_F(GameKitTest, DeletingAllDataAsksForEveryDeletionAtOnceAndReportsTheFailedOnes)
{
    start();
    Outcome none;
    // With no saved games there is nothing to delete, and the operation must still report its end.
    deleteAllData(none);
    settle();
    EXPECT_TRUE(none.completed);
    EXPECT_EQ(services->count(Op::DeleteSavedGame), 0);

    services->savedGames = {{"a", {}}, {"b", {}}, {"c", {}}};
    writeCache("a", json::object());
    services->answerAlways(Op::DeleteSavedGame, Answer::success(50));
    // The two answers given here are used up first, in this order: the first deletion succeeds,
    // the second fails with "locked", and the third falls back to the lasting answer and succeeds.
    services->answerNext(Op::DeleteSavedGame, Answer::success(50));
    services->answerNext(Op::DeleteSavedGame, Answer::failure("locked", 50));
    Outcome three;
    deleteAllData(three);
    settle();
    EXPECT_EQ(three.error, "locked");
    auto& calls = services->calls();
    ASSERT_EQ(services->count(Op::DeleteSavedGame), 3);
    // Each answer takes 50 ms, so deletions sent one after another would have different times. The
    // first and the third of the last three calls share one.
    EXPECT_EQ(calls[calls.size() - 1].atMs, calls[calls.size() - 3].atMs);  // all at once
    // The failed deletion leaves its game behind and does not stop the others: 3 - 2 = 1.
    EXPECT_EQ(services->savedGames.size(), 1u);
    EXPECT_TRUE(GameKit::hasCachedData("a"));  // the cache is not the service's
}

TEST_F(GameKitTest, AuthenticationGivesTheWrappedPlayerOrTheGuestWithTheReason)
{
    // No game services: the guest, half a second later.
    usePlatform(nullptr);
    Outcome guest;
    double t0 = RunLoop::main().nowMs();
    authenticate(guest);
    settle();
    EXPECT_EQ(guest.names, (std::vector<std::string>{"guest", "Player"}));
    EXPECT_EQ(guest.error, "Game Services not supported");
    // The queue starts the operation 1 ms after the call, and the guest is reported 500 ms after
    // that.
    EXPECT_DOUBLE_EQ(guest.atMs, t0 + 1 + 500);
    EXPECT_FALSE(GameKit::isSupported());

    // Sign-in refused.
    GameKit::reset();
    // SetUp() marks the player as signed in, which has to be undone so that a sign-in request is
    // made and can be refused.
    services->signedIn = false;
    services->answerNext(Op::SignIn, Answer::failure("User cancelled"));
    // Passing false leaves the scripted refusal for the authentication below; start() would
    // otherwise use it up with its own.
    start(false);
    Outcome refused;
    authenticate(refused);
    settle();
    EXPECT_EQ(refused.names, (std::vector<std::string>{"guest", "Player"}));
    EXPECT_EQ(refused.error, "User cancelled");
    EXPECT_EQ(GameKit::nativePlayerID(), "guest");

    // Signed in on the second try: the service's ID, wrapped, with its alias.
    Outcome signedIn;
    authenticate(signedIn);
    settle();
    // The service knows the player as "native-1", but callers get the wrapped form. The expected
    // ID comes from the same helper, so the test does not depend on how wrapping is done.
    std::string wrapped = game::Helpers::wrapNativePlayerID("native-1");
    EXPECT_EQ(signedIn.names, (std::vector<std::string>{wrapped, "Alice"}));
    EXPECT_FALSE(signedIn.error);
    EXPECT_EQ(GameKit::nativePlayerID(), wrapped);
    EXPECT_EQ(GameKit::nativePlayerName(), "Alice");
    // One request was refused and one accepted. The guest at the top adds none, since no platform
    // was in use then.
    EXPECT_EQ(services->count(Op::SignIn), 2);

    // Being signed in is not enough: when the profile cannot be loaded, the result is the guest
    // again, with the reason.
    services->answerNext(Op::LoadPlayer, Answer::failure("no profile"));
    Outcome unloaded;
    authenticate(unloaded);
    settle();
    EXPECT_EQ(unloaded.names[0], "guest");
    EXPECT_EQ(unloaded.error, "no profile");
}

TEST_F(GameKitTest, InitChoosesGameCenterThenGooglePlayAndLogsWhatItFound)
{
    struct Case {
        bool gameServices, gameCenter, googlePlay;
        platform::DeviceKind device;
        std::string line;
        bool supported;
    };
    for (const Case& c : std::vector<Case>{
             {true, true, true, platform::DeviceKind::Phone, "[Info] Initializing iOS Game Center", true},
             {true, false, true, platform::DeviceKind::Phone, "[Info] Initializing Google Play Game Services", true},
             {true, false, false, platform::DeviceKind::Phone, "[Warning] No suitable game service supported!", false},
             {false, false, false, platform::DeviceKind::Phone, "[Warning] Game services are not supported!", false},
             {false, false, false, platform::DeviceKind::Desktop,
              "[Info] No game services configured: saved games stay in this device's cache and scores on its local "
              "leaderboards.",
              false},
         }) {
        SCOPED_TRACE(c.line);
        // init() does its work once, so GameKit must be reset for each row or the later rows would
        // keep the first row's choice.
        GameKit::reset();
        log.clear();
        // The kind of device decides how missing services are logged: a warning on a phone, plain
        // information on a desktop.
        platform::Device::setKind(c.device);
        // A new object for each row starts its call counts at zero and has no conflict listener
        // yet.
        auto scripted = std::make_shared<ScriptedGameServices>();
        scripted->gameServices = c.gameServices;
        scripted->gameCenter = c.gameCenter;
        scripted->googlePlay = c.googlePlay;
        bool done = false;
        GameKit::usePlatform(scripted);
        GameKit::init([&] { done = true; });
        GameKit::init(nullptr);  // only the first call does anything
        settle();
        EXPECT_TRUE(done);
        EXPECT_EQ(GameKit::isSupported(), c.supported);
        // init() was called twice, so a count of 1 shows that the second call did not initialize
        // again. Where no service was chosen, none is initialized.
        EXPECT_EQ(scripted->count(Op::Initialize), c.supported ? 1 : 0);
        EXPECT_EQ(scripted->hasConflictListener(), c.supported);
        // The whole log is compared, so a row also fails if anything is logged besides its one
        // line.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST_F(GameKitTest, ServicesAbsentOnPurposeFailQuietlyAfterInitSaidSo)
{
    for (platform::DeviceKind device : {platform::DeviceKind::Desktop, platform::DeviceKind::Phone}) {
        bool onPurpose = device == platform::DeviceKind::Desktop;
        SCOPED_TRACE(onPurpose ? "desktop" : "phone");
        GameKit::reset();
        platform::Device::setKind(device);
        auto none = std::make_shared<ScriptedGameServices>();
        none->gameServices = false;
        GameKit::usePlatform(none);
        GameKit::init(nullptr);
        settle();
        // Drops what init() logged, so the log below holds only what the two operations add.
        log.clear();
        EXPECT_EQ(GameKit::isAbsentOnPurpose(), onPurpose);

        GameKit::submitScore("quibly.go", 1500);
        Outcome save;
        GameKit::saveData("albumStats_guest_default_d", json{{"v", 1}}, nullptr, [&](const std::string& e) { failed(save, e); });
        settle();
        // The caller still hears why; only the log keeps quiet about the expected.
        EXPECT_EQ(save.error, GameKit::NOT_SUPPORTED_ERROR);
        // The line must be there on the phone and must be missing on the desktop, where init() has
        // already said that services are absent.
        EXPECT_EQ(log.contains("[Info] Error submitting score to leaderboard quibly.go: Game Services not supported"),
                  !onPurpose);
    }
}

TEST_F(GameKitTest, ConflictsKeepTheReadableVersionOrTheFirstOne)
{
    json mine = {{"device", "mine"}};
    json theirs = {{"device", "theirs"}};
    // These two fail at different steps: the first cannot be uncompressed, while the second
    // inflates well and then fails as JSON. Each step logs its own line.
    Bytes broken = platform::toBytes("garbage");
    Bytes notJson = platform::Zlib::compress(platform::toBytes("{"));
    struct Case {
        std::string name;
        Bytes first, second;
        bool withHandler;
        std::optional<json> resolvedTo;  // none: the first version unchanged
        std::vector<std::string> lines;
    };
    // With one readable version, that one wins without a handler. With none or two, GameKit cannot
    // choose by itself: a handler has to merge two readable ones, and otherwise the first version
    // is kept byte for byte.
    std::vector<Case> cases = {
        {"first empty", {}, bytesOf(theirs), false, theirs,
         {"[Warning] Conflict data was empty!", "[Info] Conflict handler resolved conflict."}},
        {"second broken", bytesOf(mine), broken, false, mine,
         {"[Warning] Could not uncompress data on conflict: ", "[Info] Conflict handler resolved conflict."}},
        {"second not JSON", bytesOf(mine), notJson, false, mine, {"[Warning] Could not parse data on conflict: "}},
        {"neither readable", broken, {}, false, std::nullopt,
         {"[Warning] Conflict handler was unsuccessful. Random object wins."}},
        {"both readable", bytesOf(mine), bytesOf(theirs), false, std::nullopt,
         {"[Warning] Conflict handler was unsuccessful. Random object wins."}},
        {"both readable, merged", bytesOf(mine), bytesOf(theirs), true, json{{"device", "both"}},
         {"[Info] Conflict handler resolved conflict."}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Handlers stay registered for the rounds that follow, so the row that needs them has to
        // be the last one in the table.
        if (c.withHandler) {
            // Handlers are tried in turn: this one returns nothing and so passes the conflict on
            // to the next, which merges the two.
            GameKit::addConflictHandler([](const std::string&, const json&, const json&) { return std::nullopt; });
            GameKit::addConflictHandler([](const std::string& name, const json& a, const json& b) {
                EXPECT_EQ(name, "record");
                // Checks the order of the arguments too. Swapped versions would give "wrong", and
                // the resolved data would not match.
                return json{{"device", a["device"] == "mine" && b["device"] == "theirs" ? "both" : "wrong"}};
            });
        }
        log.clear();
        services->raiseConflict({"c-" + c.name, {"record", c.first, "r1"}, {"record", c.second, "r2"}});
        settle();
        RunLoop::main().runFor(10);
        ASSERT_FALSE(services->resolutions().empty());
        const auto& [id, chosen] = services->resolutions().back();
        EXPECT_EQ(id, "c-" + c.name);
        // This holds even where the data comes from the second version: in the row "first empty",
        // their data is sent back under revision r1.
        EXPECT_EQ(chosen.revision, "r1");  // always the first version
        if (c.resolvedTo)
            EXPECT_EQ(SavedGameData::expand(chosen.data).object, c.resolvedTo);
        else
            EXPECT_EQ(chosen.data, c.first);
        EXPECT_EQ(log.lines().front(), "[Info] Conflict encountered! Name: record, ID: c-" + c.name);
        EXPECT_TRUE(log.contains("[Info] Successfully resolved conflict c-" + c.name + "."));
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.contains(line)) << line;
    }
    // A resolution that the service rejects ends in a log line. The second version is empty here,
    // so the conflict is settled without a merge before the request fails.
    services->answerNext(Op::ResolveConflict, Answer::failure("gone"));
    services->raiseConflict({"c-x", {"record", bytesOf(mine), "r1"}, {"record", {}, "r2"}});
    RunLoop::main().runFor(10);
    EXPECT_TRUE(log.contains("[Info] Error while resolving conflict c-x: gone"));
}

TEST_F(GameKitTest, ScoresComeAsEntriesWithWrappedIDsAndRanksFromZero)
{
    start();
    // The first entry belongs to the signed-in player. The service's values are converted on the
    // way: the score 1234.9 is cut to 1234, and ranks counted from 1 become 0 and 1.
    services->scores = {{"native-1", "Alice", 1234.9, 1, "t1"}, {"native-2", "Bob", 99, 2, ""}};
    Outcome top;
    loadScores(top, true);
    settle();
    ASSERT_EQ(top.entries.size(), 2u);
    EXPECT_EQ(top.entries[0].playerID, GameKit::nativePlayerID());  // the player's own, wrapped alike
    EXPECT_EQ(top.entries[0].playerName, "Alice");
    EXPECT_EQ(top.entries[0].score, 1234);
    EXPECT_EQ(top.entries[0].rank, 0);
    EXPECT_EQ(top.entries[0].tag, "t1");
    EXPECT_EQ(top.entries[1].playerID, game::Helpers::wrapNativePlayerID("native-2"));
    EXPECT_EQ(top.entries[1].rank, 1);

    Outcome bad;
    // A time span that GameKit does not know ends in the error callback like any other failure.
    // The callback for success is null, since it must not be needed.
    GameKit::loadTopScores("quibly.go", 25, "monthly", "public", nullptr, [&](const std::string& e) { failed(bad, e); });
    settle();
    EXPECT_EQ(bad.error, "Unknown time span: monthly");

    GameKit::submitScore("quibly.go", 1500, "tag");
    settle();
    // Set after the first score has settled, so that the rejection meets 1600 and not 1500.
    services->answerNext(Op::SubmitScore, Answer::failure("rejected"));
    GameKit::submitScore("quibly.go", 1600);
    settle();
    EXPECT_TRUE(log.contains("[Info] Successfully submitted score 1500 to leaderboard quibly.go."));
    EXPECT_TRUE(log.contains("[Info] Error submitting score to leaderboard quibly.go: rejected"));
    // Two scores were sent, but the scripted services list only the accepted one.
    ASSERT_EQ(services->submissions().size(), 1u);
    EXPECT_EQ(services->submissions()[0].tag, "tag");

    // The player was authenticated at the start, yet the score is refused now: the sign-in state
    // is looked up when the operation runs and is not remembered from before.
    services->signedIn = false;
    GameKit::submitScore("quibly.go", 1700);
    settle();
    EXPECT_TRUE(log.contains("[Info] Error submitting score to leaderboard quibly.go: No player is signed in"));
}
