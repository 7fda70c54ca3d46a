/*
 * Runs game services that live as files in one temporary shared folder, under virtual loop time
 * and a wall clock moved by hand. Services built on that folder stand for separate devices or
 * players and meet only through its files: a profile and saved games per player, one JSON file per
 * leaderboard. Each request answers later through one of two callbacks, so the fixture helpers
 * start it, turn the main RunLoop until an answer is there and hand back an Outcome. Most tests
 * sign in first, then check both the answer and the files left behind. The last test covers
 * choosing an implementation from a command-line text.
 */
#include "platform/services/FolderGameServices.h"

#include "platform/fs/FileSystem.h"
#include "platform/runtime/RunLoop.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


using namespace platform;
using nlohmann::json;

namespace {

// A whole number of milliseconds, so the cast to std::int64_t in the board file check loses
// nothing.
constexpr double kNowMs = 2467004889045.0;
// 24 * 60 * 60 * 1000; the leaderboard test moves the clock by multiples of it.
constexpr double kDayMs = 86400000.0;

// What one request answered: the value, or the error message.
template <typename T>
struct Outcome {
    // Set by the success callback; for requests that succeed without a result the helpers store
    // true. Both members stay empty until the loop has delivered an answer.
    std::optional<T> value;
    std::optional<std::string> error;
    bool answered() const { return value || error; }
};

class FolderGameServicesTest : public ::testing::Test {
protected:
    // The reset has to come first, so that the clock is set on the loop the test then uses.
    // Virtual time lets the long limit in wait() pass without real waiting.
    void SetUp() override
    {
        RunLoop::resetMain({TimeMode::Virtual});
        RunLoop::main().setWallClock(clock);
    }
    void TearDown() override { RunLoop::resetMain(); }

    // Every call builds a new service on the same folder, so two calls with the default player
    // give one player on two devices. Passing std::nullopt gives a service that has nobody to sign
    // in.
    std::unique_ptr<FolderGameServices> device(std::optional<GameServicePlayer> player = GameServicePlayer{"p1", "Alice"})
    {
        return std::make_unique<FolderGameServices>(shared.path(), std::move(player));
    }

    template <typename T>
    void wait(const Outcome<T>& outcome)
    {
        // The callbacks write into a local of the helper, so the helper must not return before the
        // answer. ASSERT_TRUE leaves only this function: after a timeout the helper still returns,
        // with an Outcome that holds neither value nor error.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcome.answered(); }, 60000));
    }

    // Each helper runs one request to its answer.
    Outcome<bool> signIn(FolderGameServices& services)
    {
        Outcome<bool> out;
        services.signIn([&] { out.value = true; }, [&](const std::string& e) { out.error = e; });
        wait(out);
        return out;
    }
    // An empty list is still a value; only a failed request sets the error.
    Outcome<std::vector<SavedGame>> list(FolderGameServices& services)
    {
        Outcome<std::vector<SavedGame>> out;
        services.listSavedGames([&](std::vector<SavedGame> g) { out.value = std::move(g); },
                                [&](const std::string& e) { out.error = e; });
        wait(out);
        return out;
    }
    // Two levels of optional: the outer one says that the request succeeded, the inner one whether
    // it delivered a game.
    Outcome<std::optional<SavedGame>> open(FolderGameServices& services, const std::string& name)
    {
        Outcome<std::optional<SavedGame>> out;
        services.openSavedGame(name, [&](std::optional<SavedGame> g) { out.value = std::move(g); },
                               [&](const std::string& e) { out.error = e; });
        wait(out);
        return out;
    }
    Outcome<SavedGame> create(FolderGameServices& services, const std::string& name)
    {
        Outcome<SavedGame> out;
        services.createSavedGame(name, [&](SavedGame g) { out.value = std::move(g); },
                                 [&](const std::string& e) { out.error = e; });
        wait(out);
        return out;
    }
    Outcome<bool> save(FolderGameServices& services, SavedGame game, const std::string& text)
    {
        // The game is taken by value, so the new data goes into a copy and the caller's game stays
        // as it was listed, created or opened.
        game.data = toBytes(text);
        Outcome<bool> out;
        services.saveSavedGame(game, [&] { out.value = true; }, [&](const std::string& e) { out.error = e; });
        wait(out);
        return out;
    }
    Outcome<bool> remove(FolderGameServices& services, const std::string& name)
    {
        Outcome<bool> out;
        services.deleteSavedGame(name, [&] { out.value = true; }, [&](const std::string& e) { out.error = e; });
        wait(out);
        return out;
    }
    Outcome<bool> submit(FolderGameServices& services, const std::string& board, std::int64_t score,
                         const std::string& tag = "")
    {
        Outcome<bool> out;
        services.submitScore(board, score, tag, [&] { out.value = true; }, [&](const std::string& e) { out.error = e; });
        wait(out);
        return out;
    }
    // Chooses between the two load calls, which take the same arguments and callbacks. Both always
    // ask for the one board the ranking tests fill.
    enum class Page { Top, Around };
    Outcome<std::vector<LeaderboardScore>> scores(FolderGameServices& services, Page page, int maxResults,
                                                  LeaderboardTimeSpan span = LeaderboardTimeSpan::AllTime,
                                                  LeaderboardCollection collection = LeaderboardCollection::Public)
    {
        Outcome<std::vector<LeaderboardScore>> out;
        auto onLoaded = [&](std::vector<LeaderboardScore> s) { out.value = std::move(s); };
        auto onError = [&](const std::string& e) { out.error = e; };
        if (page == Page::Top)
            services.loadTopScores("quibly.go.classic", maxResults, span, collection, onLoaded, onError);
        else
            services.loadPlayerCenteredScores("quibly.go.classic", maxResults, span, collection, onLoaded, onError);
        wait(out);
        return out;
    }
    std::vector<std::string> idsOf(const std::vector<LeaderboardScore>& page)
    {
        // Gives "p3#1" for player p3 at rank 1, so one comparison checks the order, the ranks and
        // the length of a page.
        std::vector<std::string> ids;
        for (const LeaderboardScore& score : page)
            ids.push_back(score.playerID + "#" + std::to_string(score.rank));
        return ids;
    }

    // Shared with the run loop, so that a test can move the time the services see while they are
    // in use.
    std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>(kNowMs);
    testsupport::TempDir shared;
};

} // namespace

// Signing in both checks the player and stores the profile. It may replace the alias but has to
// keep the friends already in the file, since nothing in the GameServicePlayer passed in could
// restore them.
TEST_F(FolderGameServicesTest, SignInNeedsAGivenPlayerAndWritesTheProfile)
{
    auto guest = device(std::nullopt);
    Outcome<bool> refused = signIn(*guest);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(*refused.error, "No player given for the game services folder " + shared.path().string());
    EXPECT_FALSE(guest->isSignedIn());

    auto alice = device();
    EXPECT_FALSE(alice->isSignedIn());
    ASSERT_TRUE(signIn(*alice).value);
    EXPECT_TRUE(alice->isSignedIn());
    json profile = json::parse(FileSystem::readTextFile(shared / "players/p1/profile.json"));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(profile, (json{{"alias", "Alice"}, {"friends", json::array()}}));

    // Friends written by a tool survive a later sign-in under a new alias.
    FileSystem::writeTextFileAtomic(shared / "players/p1/profile.json", R"({"alias": "Alice", "friends": ["p2"]})");
    // A second service for the same player ID, so the profile it finds is the one just written to
    // disk and not something held by the first service.
    auto renamed = std::make_unique<FolderGameServices>(shared.path(), GameServicePlayer{"p1", "Ally"});
    ASSERT_TRUE(signIn(*renamed).value);
    Outcome<GameServicePlayer> loaded;
    renamed->loadPlayer([&](GameServicePlayer p) { loaded.value = p; }, [&](const std::string& e) { loaded.error = e; });
    wait(loaded);
    ASSERT_TRUE(loaded.value);
    EXPECT_EQ(loaded.value->id, "p1");
    EXPECT_EQ(loaded.value->alias, "Ally");
    EXPECT_EQ(json::parse(FileSystem::readTextFile(shared / "players/p1/profile.json"))["friends"], json({"p2"}));
}

// Follows one game through create, save, list, open, save again and delete, comparing the file
// itself with the bytes that were passed in.
TEST_F(FolderGameServicesTest, ASavedGameIsAFileHoldingExactlyItsBytes)
{
    auto alice = device();
    signIn(*alice);
    EXPECT_EQ(list(*alice).value->size(), 0u);  // no folder yet

    Outcome<SavedGame> created = create(*alice, "albumStats_p1_default_d1");
    ASSERT_TRUE(created.value);
    EXPECT_FALSE(FileSystem::exists(shared / "players/p1/savedgames/albumStats_p1_default_d1"));  // stored on save
    // The explicit length keeps the NUL in the middle, where a constructor taking a C string would
    // stop. The 12 bytes are the 4 escaped ones, the 7 of " binary" and the literal's own closing
    // NUL.
    std::string bytes("\x78\x9c\x00\xff binary", 12);
    ASSERT_TRUE(save(*alice, *created.value, bytes).value);
    EXPECT_EQ(FileSystem::readTextFile(shared / "players/p1/savedgames/albumStats_p1_default_d1"), bytes);

    // A file that a tool dropped in is a saved game too; our hidden files are not.
    FileSystem::writeTextFileAtomic(shared / "players/p1/savedgames/fromTool", "x");
    auto listed = list(*alice);
    ASSERT_TRUE(listed.value);
    // The two checks below go by position, so they also expect the names in alphabetical order.
    ASSERT_EQ(listed.value->size(), 2u);
    EXPECT_EQ((*listed.value)[0].uniqueName, "albumStats_p1_default_d1");
    EXPECT_EQ((*listed.value)[1].uniqueName, "fromTool");

    auto opened = open(*alice, "albumStats_p1_default_d1");
    // Checks both levels: the request succeeded and it brought a game.
    ASSERT_TRUE(opened.value && *opened.value);
    EXPECT_EQ(toText((*opened.value)->data), bytes);

    // Saving the opened game again replaces it: nothing changed in between.
    ASSERT_TRUE(save(*alice, **opened.value, "second").value);
    EXPECT_EQ(FileSystem::readTextFile(shared / "players/p1/savedgames/albumStats_p1_default_d1"), "second");

    ASSERT_TRUE(remove(*alice, "albumStats_p1_default_d1").value);
    // A name that is not stored answers with an error, not with a successful but empty result.
    EXPECT_EQ(*open(*alice, "albumStats_p1_default_d1").error, "Saved game not found: albumStats_p1_default_d1");
    EXPECT_EQ(list(*alice).value->size(), 1u);
}

// Saved-game names, leaderboard IDs and player IDs become parts of paths, so a bad one must be
// refused before it can point outside its folder. "x..y" has no separator and is refused all the
// same.
TEST_F(FolderGameServicesTest, NamesThatAreNoPlainFileNameAreRefused)
{
    auto alice = device();
    signIn(*alice);
    for (std::string name : {"../escape", "a/b", "..", ".hidden", "", "x..y", "with space", "tab\t"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(*open(*alice, name).error, "Invalid saved-game name: '" + name + "'");
        EXPECT_TRUE(create(*alice, name).error);
        // Built by hand because create() refuses the name; saving has to check it again, not rely
        // on where the game came from.
        EXPECT_TRUE(save(*alice, SavedGame{name, {}, {}}, "x").error);
        EXPECT_TRUE(remove(*alice, name).error);
        EXPECT_EQ(*submit(*alice, name, 1).error, "Invalid leaderboard ID: '" + name + "'");
    }
    EXPECT_FALSE(FileSystem::exists(shared / "players/escape"));
    EXPECT_FALSE(FileSystem::exists(shared / "escape"));

    // The player ID is checked at sign-in, not when the service is built, and a refusal leaves the
    // service signed out.
    auto intruder = std::make_unique<FolderGameServices>(shared.path(), GameServicePlayer{"../p1", "Mallory"});
    EXPECT_EQ(*signIn(*intruder).error, "Invalid player ID: '../p1'");
    EXPECT_FALSE(intruder->isSignedIn());
}

// A save goes through only if the stored game is still the one the saver saw. Otherwise the file
// stays as it is, the save fails and the conflict listener gets both versions, one of which
// resolveConflict() then stores.
TEST_F(FolderGameServicesTest, ASaveOverAVersionStoredMeanwhileIsAConflictWithBothVersions)
{
    // One player on two devices: both list the same stored version, the first saves.
    auto first = device();
    auto second = device();
    signIn(*first);
    signIn(*second);
    save(*first, *create(*first, "game").value, "original");
    // Both lists must be taken before the next save; that save is what makes the second device's
    // copy stale.
    SavedGame seenByFirst = list(*first).value->at(0);
    SavedGame seenBySecond = list(*second).value->at(0);
    ASSERT_TRUE(save(*first, seenByFirst, "from first").value);

    std::vector<SavedGameConflict> conflicts;
    // Set before the stale save, because the conflict has already been delivered by the time that
    // save answers.
    second->setConflictListener([&](const SavedGameConflict& c) { conflicts.push_back(c); });
    Outcome<bool> stale = save(*second, seenBySecond, "from second");
    ASSERT_TRUE(stale.error);
    EXPECT_EQ(*stale.error, "Saved game game was changed on another device");
    ASSERT_EQ(conflicts.size(), 1u);
    // In a conflict, first is the version that was being saved and second is the one found in the
    // folder.
    EXPECT_EQ(toText(conflicts[0].first.data), "from second");
    EXPECT_EQ(toText(conflicts[0].second.data), "from first");
    EXPECT_EQ(FileSystem::readTextFile(shared / "players/p1/savedgames/game"), "from first");  // nothing lost yet

    Outcome<bool> resolved;
    // Picks the version that was refused, so the file has to change from "from first" to "from
    // second"; picking the stored one would leave nothing to see.
    second->resolveConflict(conflicts[0].conflictID, conflicts[0].first, [&] { resolved.value = true; },
                            [&](const std::string& e) { resolved.error = e; });
    wait(resolved);
    ASSERT_TRUE(resolved.value);
    EXPECT_EQ(FileSystem::readTextFile(shared / "players/p1/savedgames/game"), "from second");

    // A conflict ID works once: after it has been resolved, the same call is an error and stores
    // nothing more.
    Outcome<bool> again;
    second->resolveConflict(conflicts[0].conflictID, conflicts[0].first, [&] { again.value = true; },
                            [&](const std::string& e) { again.error = e; });
    wait(again);
    EXPECT_EQ(*again.error, "Unknown conflict: " + conflicts[0].conflictID);

    // Creating a name that another device stored meanwhile does not overwrite it either.
    SavedGame fresh = *create(*first, "other").value;
    save(*second, *create(*second, "other").value, "stored by second");
    EXPECT_TRUE(save(*first, fresh, "stored by first").error);
    EXPECT_EQ(FileSystem::readTextFile(shared / "players/p1/savedgames/other"), "stored by second");
}

// Being unreachable is a state of single requests, not of the session: they fail while it lasts
// and work again afterwards without a new sign-in.
TEST_F(FolderGameServicesTest, AnUnreachableFolderFailsEveryRequestAndKeepsTheSignIn)
{
    auto alice = device();
    signIn(*alice);
    alice->setOnline(false);
    EXPECT_EQ(*list(*alice).error, "Game services folder not reachable: offline");
    EXPECT_TRUE(submit(*alice, "quibly.go", 10).error);
    EXPECT_TRUE(alice->isSignedIn());
    alice->setOnline(true);
    EXPECT_TRUE(list(*alice).value);

    // The folder itself is missing here. Sign-in has to report that and must not create it,
    // although it does create the player's files inside a folder that exists.
    auto elsewhere = std::make_unique<FolderGameServices>(shared / "unmounted", GameServicePlayer{"p1", "Alice"});
    EXPECT_EQ(*signIn(*elsewhere).error, "Game services folder not reachable: " + (shared / "unmounted").string());
    EXPECT_FALSE(FileSystem::exists(shared / "unmounted"));
}

// Scores by age: p1 300, p2 900, p5 100 and p6 900 are from now, p4 800 is two days old, p3 5000
// and p1 700 are eight days old. The time span filters first, then each player's best remaining
// score counts, and ranks are numbered within the result, so p1 has a different rank and score in
// different spans.
TEST_F(FolderGameServicesTest, LeaderboardPagesRankTheBestScoreOfEachPlayerInTheSpan)
{
    // p1..p6 submit; p1 has friends p2 and p3.
    std::vector<std::unique_ptr<FolderGameServices>> players;
    for (int i = 1; i <= 6; ++i) {
        players.push_back(std::make_unique<FolderGameServices>(
            shared.path(), GameServicePlayer{std::string("p") + std::to_string(i), std::string("Player ") + std::to_string(i)}));
        signIn(*players.back());
    }
    // Written after p1 has signed in, so the Social page below shows that friends added later are
    // picked up too.
    FileSystem::writeTextFileAtomic(shared / "players/p1/profile.json", R"({"alias": "Player 1", "friends": ["p2", "p3"]})");
    submit(*players[0], "quibly.go.classic", 300, "t1");
    submit(*players[1], "quibly.go.classic", 900);
    clock->advanceMs(-8 * kDayMs);  // two old scores: in "alltime" only
    submit(*players[2], "quibly.go.classic", 5000);
    submit(*players[0], "quibly.go.classic", 700);
    clock->advanceMs(6 * kDayMs);  // two days ago: this week, not today
    submit(*players[3], "quibly.go.classic", 800);
    // The steps -8, +6 and +2 days add up to zero, so the clock is back at the start. p6's 900
    // therefore carries the same time as p2's, and only the order of submission separates them.
    // Tied players still get different ranks.
    clock->advanceMs(2 * kDayMs);
    submit(*players[4], "quibly.go.classic", 100);
    submit(*players[5], "quibly.go.classic", 900);  // ties with p2, came later

    FolderGameServices& p1 = *players[0];
    EXPECT_EQ(idsOf(*scores(p1, Page::Top, 25).value),
              (std::vector<std::string>{"p3#1", "p2#2", "p6#3", "p4#4", "p1#5", "p5#6"}));
    EXPECT_EQ((*scores(p1, Page::Top, 25).value)[4].rawScore, 700);  // p1's best, from the old score
    EXPECT_EQ(idsOf(*scores(p1, Page::Top, 25, LeaderboardTimeSpan::Weekly).value),
              (std::vector<std::string>{"p2#1", "p6#2", "p4#3", "p1#4", "p5#5"}));
    EXPECT_EQ(idsOf(*scores(p1, Page::Top, 25, LeaderboardTimeSpan::Daily).value),
              (std::vector<std::string>{"p2#1", "p6#2", "p1#3", "p5#4"}));
    // The limit cuts the page after ranking, so the two best remain with their ranks.
    EXPECT_EQ(idsOf(*scores(p1, Page::Top, 2).value), (std::vector<std::string>{"p3#1", "p2#2"}));
    // Social keeps the friends and the player, and counts ranks among them alone: p1 is 5th in
    // public but 3rd here.
    EXPECT_EQ(idsOf(*scores(p1, Page::Top, 25, LeaderboardTimeSpan::AllTime, LeaderboardCollection::Social).value),
              (std::vector<std::string>{"p3#1", "p2#2", "p1#3"}));
    auto weekly = scores(p1, Page::Top, 25, LeaderboardTimeSpan::Weekly);
    // Index 3 is p1. Within the week its best is the 300 submitted with "t1", since the 700 is too
    // old; the tag comes from the entry that counts.
    EXPECT_EQ((*weekly.value)[3].tag, "t1");
    EXPECT_EQ((*weekly.value)[3].alias, "Player 1");

    // Around the player: as centred as the list allows.
    EXPECT_EQ(idsOf(*scores(p1, Page::Around, 3).value), (std::vector<std::string>{"p4#4", "p1#5", "p5#6"}));
    // An even page cannot be centred: ranks 3 to 6 put two players above p1 and one below.
    EXPECT_EQ(idsOf(*scores(p1, Page::Around, 4).value), (std::vector<std::string>{"p6#3", "p4#4", "p1#5", "p5#6"}));
    // p3 is first, so nobody can stand above it; the window moves down and still returns three
    // entries.
    EXPECT_EQ(idsOf(*scores(*players[2], Page::Around, 3).value), (std::vector<std::string>{"p3#1", "p2#2", "p6#3"}));
    // p3's only score is eight days old. Without an entry in the span there is no centre, and the
    // answer is an empty page, not an error.
    EXPECT_TRUE(scores(*players[2], Page::Around, 3, LeaderboardTimeSpan::Daily).value->empty());

    json board = json::parse(FileSystem::readTextFile(shared / "leaderboards/quibly.go.classic.json"));
    // Every submission is kept: two from p1 and one from each of the other five. The best score
    // per player is worked out only when a page is loaded, because it depends on the span.
    ASSERT_EQ(board["scores"].size(), 7u);
    EXPECT_EQ(board["scores"][0], (json{{"playerID", "p1"}, {"alias", "Player 1"}, {"score", 300}, {"tag", "t1"},
                                        {"time", std::int64_t(kNowMs)}}));
}

// Submitting rewrites the whole board file, so going on from a board that could not be read would
// wipe everybody's scores. The submit has to fail and leave the file byte for byte as it was.
TEST_F(FolderGameServicesTest, ABoardThatCannotBeReadIsNeverReplaced)
{
    auto alice = device();
    signIn(*alice);
    // Cut short, or nested so deep that writing it out again would overflow the stack.
    for (const std::string& damaged :
         {std::string("{\"scores\": ["), "{\"scores\": [" + std::string(200000, '[') + std::string(200000, ']') + "]}"}) {
        FileSystem::writeTextFileAtomic(shared / "leaderboards/quibly.go.classic.json", damaged);
        Outcome<bool> submitted = submit(*alice, "quibly.go.classic", 10);
        ASSERT_TRUE(submitted.error);
        EXPECT_NE(submitted.error->find("Leaderboard file is damaged"), std::string::npos);
        EXPECT_EQ(FileSystem::readTextFile(shared / "leaderboards/quibly.go.classic.json"), damaged);
    }

    // Entries a tool got wrong are skipped, the rest still counts.
    FileSystem::writeTextFileAtomic(shared / "leaderboards/quibly.go.classic.json",
                                    R"({"scores": [{"playerID": 5, "score": 1}, {"playerID": "p9", "score": "high"},
                                                   {"playerID": "p8", "score": 42}, 7]})");
    // Of the four entries, the first has a number as player ID, the second a text as score and the
    // last is no object. The p8 entry counts although it has no alias, tag or time.
    EXPECT_EQ(idsOf(*scores(*alice, Page::Top, 25).value), (std::vector<std::string>{"p8#1"}));
    ASSERT_TRUE(submit(*alice, "quibly.go.classic", 10).value);
    EXPECT_EQ(idsOf(*scores(*alice, Page::Top, 25).value), (std::vector<std::string>{"p8#1", "p1#2"}));
}

// The service is destroyed while its sign-in is still under way. Callers may capture things that
// go away with the service, so neither callback may run after that.
TEST_F(FolderGameServicesTest, AnswersNeverComeInsideTheCallAndDieWithTheService)
{
    auto alice = device();
    bool answered = false;
    alice->signIn([&] { answered = true; }, [&](const std::string&) { answered = true; });
    EXPECT_FALSE(answered);
    alice.reset();
    // Waits until outstanding file work is done, so that a late answer would have had its chance
    // to come through.
    RunLoop::main().runUntil([] { return RunLoop::main().pendingIoCount() == 0; }, 60000);
    // A little more loop time, for anything the finished file work has queued on the loop.
    RunLoop::main().runFor(10);
    EXPECT_FALSE(answered);
}

// Needs no fixture, because no request is made and so the main loop never has to run.
TEST(GameServicePlatformTest, TheCommandLineChoosesTheImplementation)
{
    std::string error;
    auto none = GameServicePlatform::create("none", std::nullopt, error);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->hasGameServices());
    auto folder = GameServicePlatform::create("folder:/some/dir", GameServicePlatform::playerFromArgument("alice"), error);
    ASSERT_TRUE(dynamic_cast<FolderGameServices*>(folder.get()));
    // The part after "folder:" is taken as the path unchanged.
    EXPECT_EQ(dynamic_cast<FolderGameServices*>(folder.get())->folder(), "/some/dir");
    EXPECT_TRUE(folder->isAvailable(GameServiceKind::GameCenter));
    // "folder:" lacks the directory and "folder" even the colon; both are refused like an unknown
    // word, with a message naming the accepted forms.
    for (const char* bad : {"", "folder:", "gamecenter", "folder"}) {
        EXPECT_FALSE(GameServicePlatform::create(bad, std::nullopt, error)) << bad;
        EXPECT_NE(error.find("expected none or folder:DIR"), std::string::npos);
    }

    // Only the first colon separates ID and alias, so an alias may contain colons itself. Without
    // a colon the whole text is the ID and the alias stays empty.
    GameServicePlayer withAlias = GameServicePlatform::playerFromArgument("alice:Alice Smith: the first");
    EXPECT_EQ(withAlias.id, "alice");
    EXPECT_EQ(withAlias.alias, "Alice Smith: the first");
    EXPECT_EQ(GameServicePlatform::playerFromArgument("bob").alias, "");
}
