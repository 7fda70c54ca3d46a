/*
 * Keeps one shared object per game mode and supplies the rules that apply where a mode doesn't
 * override them: no time limit, no points, no wildcards. The named accessors and allModes all go
 * through fromID, so every caller gets the same pointers. One file-wide setting decides for all
 * modes at once whether Game Center or Google Play IDs name the boards, and it is read at each
 * request, so the service and its IDs must be set before a score is submitted. The protected
 * helpers turn level indexes into seconds and fractional values into whole points.
 */
#include "game/data/GameMode.h"

#include "game/data/AlbumStats.h"
#include "game/data/BonusGameMode.h"
#include "game/data/Config.h"
#include "game/data/ClassicGameMode.h"
#include "game/data/GameKit.h"
#include "game/data/ZenGameMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {

constexpr double kLevelTimes[] = {90, 75, 60, 50, 45, 40, 35, 30, 25, 23, 21, 19, 17, 15, 13, 11, 10, 9, 8, 7, 6, 5, 4};
constexpr int kNumLevelTimes = int(std::size(kLevelTimes));

LeaderboardService leaderboardService = LeaderboardService::GameCenter;
// Every score the game submits carries this tag.
constexpr const char* kOnlineScoreTag = "1";

} // namespace

GameMode::GameMode(std::string id, std::string gameCenterGlobalID, std::string gameCenterClubID)
    : id_(std::move(id)), gameCenterGlobalID_(std::move(gameCenterGlobalID)), gameCenterClubID_(std::move(gameCenterClubID))
{
}

int GameMode::getNumPlayableImages(const AlbumStats& albumStats) const
{
    return albumStats.getNumOwnedImagesInRange(imageRange_);
}

GameMode* GameMode::fromID(std::string_view id)
{
    // Made on first use and never destroyed: every holder may keep the pointer.
    static ClassicGameMode* classicMode = new ClassicGameMode;
    static ZenGameMode* zenMode = new ZenGameMode;
    static BonusGameMode* bonusMode = new BonusGameMode;
    if (id == ClassicGameMode::ID)
        return classicMode;
    if (id == ZenGameMode::ID)
        return zenMode;
    if (id == BonusGameMode::ID)
        return bonusMode;
    return nullptr;
}

// The unchecked dereference holds because fromID compares against this same constant, so it can't
// return null here; the same goes for zen and bonus.
GameMode& GameMode::classic()
{
    return *fromID(ClassicGameMode::ID);
}

GameMode& GameMode::zen()
{
    return *fromID(ZenGameMode::ID);
}

GameMode& GameMode::bonus()
{
    return *fromID(BonusGameMode::ID);
}

std::array<GameMode*, 3> GameMode::allModes()
{
    return {&classic(), &zen(), &bonus()};
}

void GameMode::resetAll()
{
    leaderboardService = LeaderboardService::GameCenter;
    for (GameMode* mode : allModes())
        mode->reset();
}

// The Game Center IDs stay, since only the constructor sets them. After this, the Google Play IDs
// are empty until setGooglePlayLeaderboardIDs runs again.
void GameMode::reset()
{
    imageRange_ = {};
    googlePlayGlobalID_.clear();
    googlePlayClubID_.clear();
}

void GameMode::setLeaderboardService(LeaderboardService service)
{
    leaderboardService = service;
}

double GameMode::getLevelTime(int) const
{
    return -1;
}

int GameMode::getDifferenceScore(int) const
{
    return 0;
}

int GameMode::getRestTimeScore(double, double, int) const
{
    return 0;
}

int GameMode::getNumWildcards() const
{
    return 0;
}

int GameMode::getMinNumberOfEasyDiffsToFind(int numDiffsAlreadyFound) const
{
    // A count from a damaged record may be negative; it must not ask for more easy
    // differences than a level has.
    int found = std::max(0, numDiffsAlreadyFound);
    // Integer division makes the step come at every second find: 0 or 1 found gives 4, 2 or 3 give
    // 3, 5 gives 2, and from 8 on the outer max holds the result at 0.
    return std::max(0, numDiffsToFind() - found / 2);
}

const std::string& GameMode::globalLeaderboardID() const
{
    return leaderboardService == LeaderboardService::GooglePlay ? googlePlayGlobalID_ : gameCenterGlobalID_;
}

const std::string& GameMode::clubLeaderboardID() const
{
    return leaderboardService == LeaderboardService::GooglePlay ? googlePlayClubID_ : gameCenterClubID_;
}

std::string GameMode::localizedName() const
{
    return Config::getText(id_);
}

std::string GameMode::localizedDescription() const
{
    // The description's text ID is derived from the mode's: "modeZen" looks up "modeZenDesc".
    return Config::getText(id_ + "Desc");
}

std::string GameMode::getLevelInfoText(int levelIndex) const
{
    return Config::getText("level") + " " + std::to_string(levelIndex + 1);
}

LocalLeaderboard GameMode::localLeaderboard() const
{
    LocalLeaderboard board(id_);
    if (board.numEntries() == 0)
        fillLeaderboardWithDefaultEntries();
    return board;
}

void GameMode::fillLeaderboardWithDefaultEntries() const
{
    static const char* const kFillerNames[] = {"Mia", "Noah", "Lena", "Finn", "Sofia", "Jonas", "Emma", "Luca", "Hanna", "Milan"};
    LocalLeaderboard board(id_);
    // Scores rise with the name's position: at a step of 1000, Mia gets 1000 and Milan 10000.
    int step = defaultEntryScoreStep();
    for (int i = 0; i < 10; ++i)
        board.addEntry(kFillerNames[i], step * (i + 1));
}

void GameMode::setGooglePlayLeaderboardIDs(std::string globalID, std::string clubID)
{
    googlePlayGlobalID_ = std::move(globalID);
    googlePlayClubID_ = std::move(clubID);
}

double GameMode::levelTimeFromTable(int levelIndex)
{
    // Clamping keeps the read inside the table: index 0 or below gives 90, index 22 and everything
    // beyond it gives 4.
    return kLevelTimes[std::clamp(levelIndex, 0, kNumLevelTimes - 1)];
}

int GameMode::cutToPoints(double value)
{
    // Must come before the clamp, which would let NaN through to the cast. Infinity also gives 0,
    // not the largest int.
    if (!std::isfinite(value))
        return 0;
    // Limits the value before the cast, because converting a double outside int's range is
    // undefined. 1234.9 becomes 1234, -2.7 becomes -2 and 3e9 becomes 2147483647.
    return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

std::optional<GameMode::ScoreInfoTexts> GameMode::scoreInfoTexts(int) const
{
    return std::nullopt;
}

void GameMode::submitScoreToOnlineLeaderboard(int score) const
{
    GameKit::submitScore(globalLeaderboardID(), score, kOnlineScoreTag);
    GameKit::submitScore(clubLeaderboardID(), score, kOnlineScoreTag);
}

} // namespace game
