#pragma once

#include "ProgramRun.h"

#include "platform/runtime/Bytes.h"

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

// One device that a test kills again and again: the real program plays (--autoplay) for
// a player on a folder of game services, is ended with SIGKILL at a random moment or
// right after a chosen kind of file replace (the kill shim), and starts again on the same
// device root. Between runs the album server may switch between two versions of the
// album, so the album's own files are replaced too.
//
// After every run each file the device and the services folder keep is read the way the
// game reads it: the settings, both copies of the device record, the leaderboard stores,
// the album's status, manifest, versions table and images (which must be whole copies of
// what the server sent). The status may never name a manifest that is not on the device,
// and the versions table may never give an image the version of bytes it does not hold.
// Temporaries that a run before the last one left must have been swept, the device ID
// never changes, and every start must count at least the rings that were stored when
// the run before it died.

namespace testsupport {

class CrashCampaign {
public:
    // Right after which replace a run dies: the Nth one whose path contains the text.
    struct Replace {
        std::string pathPart;
        int count = 1;
    };
    struct Kill {
        std::optional<Replace> replace;  // none: a random moment
        // The moment of a random kill, and how long an aimed one may take before it is
        // ended at once all the same; in seconds of real time.
        double seconds = 10;
        // The server switches to the other version of the album before the run.
        bool newAlbum = false;
        // The test player's skill: a lower one loses a game sooner (scores reach the boards).
        double skill = 1;
    };
    struct Totals {
        int runs = 0;
        int aimedKills = 0;       // the process died right after the chosen replace
        int otherKills = 0;       // at a random moment, or an aimed run that took too long
        int filesChecked = 0;
        int unreadableFiles = 0;
        int ringChecks = 0;       // starts that showed their rings
        int ringsLost = 0;
        std::vector<std::string> problems;  // every finding, with the run it came from
    };

    CrashCampaign(ProgramRun::Clock clock, unsigned seed);

    // What a run needs to have the kill shim preloaded, and aimed when a replace is given.
    static ChildProcess::Environment shimEnvironment(const std::optional<Replace>& replace);
    // The rings a run's test player saw first (starting its first game, or going to trade
    // before it), from the run's log.
    static std::optional<int> firstRings(const std::string& log);

    // The kinds of replace the program makes, for aimed kills.
    static const std::vector<std::string>& replaceKinds();
    // A kill drawn at random: half of them aimed at one of the kinds.
    Kill randomKill();
    void run(const Kill& kill);

    const Totals& totals() const { return totals_; }
    std::string summary() const;

private:
    struct AlbumVersion {
        std::map<std::string, platform::Bytes> files;  // own path -> bytes
    };

    void serve(int version);
    int storedRings() const;
    void checkFiles(bool sweptBefore);
    void checkAlbumStore();
    void check(const std::filesystem::path& file, bool readable, const std::string& why = "unreadable");
    void problem(const std::string& text);
    std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder) const;

    ProgramRun device_;
    std::filesystem::path services_;
    std::mt19937 random_;
    AlbumVersion versions_[2];
    int served_ = 0;
    std::vector<long> pids_;
    std::string deviceID_;
    Totals totals_;
};

} // namespace testsupport
