#pragma once

#include "game/base/IndexRange.h"
#include "game/data/LocalLeaderboard.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace display {
class Container;
}

// The rules of a game session: level times, the scores of a found difference and of the
// time left over, wildcards, which images are played, whether levels can be skipped,
// whether scores count and whether a level can be lost, and the mode's two online
// leaderboards. Each of the three modes exists once, lives for the whole run and is
// reached by its ID, so modes are compared by identity (pointer equality).
//
// Class-level state: the image ranges (set by the album) and the leaderboard settings
// (set at start-up). resetAll puts them back for tests; the objects themselves stay.
// Loop thread only.

namespace game {

// Which game service names the online leaderboards: Game Center's IDs are fixed names,
// Google Play's are opaque IDs that the service issued (settings).
enum class LeaderboardService { GameCenter, GooglePlay };

class AlbumStats;

class GameMode {
public:
    static constexpr int kNumDiffsToFind = 4;

    virtual ~GameMode() = default;
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // The mode of that ID ("modeClassic", "modeZen", "modeBonus"), or null for any other.
    static GameMode* fromID(std::string_view id);
    static GameMode& classic();
    static GameMode& zen();
    static GameMode& bonus();
    // Classic, Zen, Bonus, in this order.
    static std::array<GameMode*, 3> allModes();
    static void resetAll();

    static void setLeaderboardService(LeaderboardService service);

    // The ID, which is also the text ID of the mode's name.
    const std::string& id() const { return id_; }
    // The name and the one-line description in the active language ("Classic", ...).
    std::string localizedName() const;
    std::string localizedDescription() const;
    // What the level's cover says: "Level 3" for index 2 ("Endless game" in Zen).
    virtual std::string getLevelInfoText(int levelIndex) const;

    // The mode's board of the best scores on this device, filled with the default
    // entries whenever it is empty.
    LocalLeaderboard localLeaderboard() const;
    // Ten entries under filler names, ten steps of defaultEntryScoreStep up.
    void fillLeaderboardWithDefaultEntries() const;

    // The album's standard range for Classic and Zen, its bonus range for Bonus; empty
    // until the album sets it.
    const IndexRange& imageRange() const { return imageRange_; }
    void setImageRange(const IndexRange& range) { imageRange_ = range; }
    // The owned images of the mode's range: the Classic scores grow with it.
    int getNumPlayableImages(const AlbumStats& albumStats) const;

    // Seconds; -1 when a level has no time limit.
    virtual double getLevelTime(int levelIndex) const;
    virtual int getDifferenceScore(int numPlayableImages) const;
    virtual int getRestTimeScore(double restTime, double totalTime, int numPlayableImages) const;
    // -1 for an unlimited supply.
    virtual int getNumWildcards() const;
    virtual bool canLevelsBeSkipped() const { return false; }
    virtual bool hasScores() const { return true; }
    virtual bool canFail() const { return true; }
    int numDiffsToFind() const { return kNumDiffsToFind; }

    // How many of a level's differences must be easy, given how many the player found in
    // this image over all earlier plays: all of them for a new image, one fewer for every
    // two found before.
    int getMinNumberOfEasyDiffsToFind(int numDiffsAlreadyFound) const;

    // The texts of the pause board's panel on how the mode scores (ScoreInfo); none for a
    // mode without scores. An alternative may be empty.
    struct ScoreInfoTexts {
        std::string header;
        std::string differenceValue;
        std::string differenceAlternative;
        std::string restTimeValue;
        std::string restTimeAlternative;
    };
    virtual std::optional<ScoreInfoTexts> scoreInfoTexts(int numPlayableImages) const;
    // Sends a session's score to the mode's global board, then to its club board (tag
    // "1"); the game services bridge only logs how that went.
    void submitScoreToOnlineLeaderboard(int score) const;

    const std::string& globalLeaderboardID() const;
    const std::string& clubLeaderboardID() const;
    // The board IDs that Google Play issued for this mode (settings).
    void setGooglePlayLeaderboardIDs(std::string globalID, std::string clubID);

protected:
    GameMode(std::string id, std::string gameCenterGlobalID, std::string gameCenterClubID);

    // 90 s for the first level down to 4 s from the 23rd on.
    static double levelTimeFromTable(int levelIndex);
    // Scores are whole points: the fraction is cut; a value that is no number gives 0.
    static int cutToPoints(double value);
    // The lowest default score of the local board and the step between the ten.
    virtual int defaultEntryScoreStep() const { return 1000; }

private:
    void reset();

    std::string id_;
    IndexRange imageRange_;
    std::string gameCenterGlobalID_;
    std::string gameCenterClubID_;
    std::string googlePlayGlobalID_;
    std::string googlePlayClubID_;
};

} // namespace game
