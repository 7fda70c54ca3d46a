// How long the game takes from its launch to "Album activated - started main menu." on
// a warm device root (settings, saved-game cache and the 20 images already there; the
// album server on loopback answers that nothing changed), in real time, headless, on a
// 750 x 1334 screen. Printed beside its floor, measured in the same run: a bare process
// that opens an SDL window of that size with a GL ES 3 context, draws one frame and
// reads it back (bench_startup_floor), what no program with a window can go below.
//
//   build/bin/bench_startup [--trace] [RUNS [PROGRAM]]
//       5 runs unless given, medians printed; PROGRAM: another build's quibly;
//       --trace: one start instead, each line of the game's with its time
//
// Without game services the sign-in answers the guest after 500 ms: that wait is the
// game's own, so the figure that counts is what the start-up costs beyond it, against
// the floor. The gap from the login's log line to the album's shows whether anything
// still waits behind the sign-in.

#include "album/serve/AlbumServer.h"
#include "platform/fs/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/album/SmallAlbum.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

namespace {

constexpr int kTimeoutMs = 60000;
const ChildProcess::Environment kHeadless = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

constexpr double kGuestWaitMs = 500;
constexpr const char* kWidth = "750";
constexpr const char* kHeight = "1334";

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One start with each line the game writes and when it came, to see where the time goes.
void trace(const std::string& program, const std::vector<std::string>& args)
{
    auto start = Clock::now();
    ChildProcess game(program, args, kHeadless);
    std::size_t shown = 0;
    while (msSince(start) < kTimeoutMs) {
        std::vector<std::string> lines = game.lines();
        for (; shown < lines.size(); ++shown)
            std::printf("%8.1f ms  %s\n", msSince(start), lines[shown].c_str());
        if (game.contains("Album activated - started main menu."))
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    game.wait(kTimeoutMs);
}

} // namespace

int main(int argc, char** argv)
{
    const bool tracing = argc > 1 && std::string(argv[1]) == "--trace";
    if (tracing) {
        --argc;
        ++argv;
    }
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string program = argc > 2 ? argv[2] : QUIBLY_PROGRAM;

    testsupport::TempDir site("quibly-bench-site"), device("quibly-bench-device"), work("quibly-bench");
    // 20 + 2 images at the 1024 dimension, which a 1334 pixel high screen loads.
    testsupport::SmallAlbum::copyLevelAlbumTo(site.path());
    album::AlbumServer server(site.path() / "media/quibly/albums" / testsupport::SmallAlbum::kName,
                              testsupport::SmallAlbum::kName);
    int port = server.bind("127.0.0.1", 0);
    std::thread listening([&] { server.listen(); });

    auto script = [&](const std::string& name, const std::string& waitFor) {
        std::filesystem::path file = work / name;
        platform::FileSystem::writeTextFileAtomic(file, "{\"wait\": \"" + waitFor + "\", \"quit\": true}\n");
        return file.string();
    };
    std::vector<std::string> args = {"--data-dir", device.path().string(), "--headless",
                                     "--set", "albumServer=http://127.0.0.1:" + std::to_string(port),
                                     "--set", "analyticsUrlFormat=http://127.0.0.1:9/{0}",
                                     "--screen", std::string(kWidth) + "x" + kHeight, "--dpi", "320"};
    auto withScript = [&](std::string file) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--script", file});
        return a;
    };

    // Warming: the first start downloads the album and the images.
    ChildProcess warm(program, withScript(script("warm.script", "No more images to download.")), kHeadless);
    if (warm.wait(kTimeoutMs) != 0 || !warm.contains("No more images to download.")) {
        std::fprintf(stderr, "the warming run failed:\n%s", warm.output().c_str());
        return 1;
    }

    std::string timedScript = script("timed.script", "Album activated - started main menu.");
    if (tracing) {
        trace(program, withScript(timedScript));
        server.stop();
        listening.join();
        return 0;
    }
    std::vector<double> startups, afterLogin, floors;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        ChildProcess game(program, withScript(timedScript), kHeadless);
        if (!game.waitForLine("Logged in player", kTimeoutMs)) {
            std::fprintf(stderr, "the game did not log in:\n%s", game.output().c_str());
            return 1;
        }
        double loggedIn = msSince(start);
        if (!game.waitForLine("Album activated - started main menu.", kTimeoutMs)) {
            std::fprintf(stderr, "the game did not get there:\n%s", game.output().c_str());
            return 1;
        }
        startups.push_back(msSince(start));
        afterLogin.push_back(startups.back() - loggedIn);
        game.wait(kTimeoutMs);

        start = Clock::now();
        ChildProcess floor(QUIBLY_FLOOR_PROGRAM, {kWidth, kHeight}, kHeadless);
        if (floor.wait(kTimeoutMs) != 0 || !floor.contains("frame drawn")) {
            std::fprintf(stderr, "the floor failed:\n%s", floor.output().c_str());
            return 1;
        }
        floors.push_back(msSince(start));
    }
    server.stop();
    listening.join();

    double game = median(startups), floor = median(floors), gap = median(afterLogin);
    std::printf("Start-up to \"Album activated\", warm device root, %sx%s (median of %d): %8.1f ms\n", kWidth, kHeight,
                runs, game);
    std::printf("  of it after the login's line:                                       %8.1f ms\n", gap);
    std::printf("Floor: bare SDL window + GL ES 3 context, one frame drawn and read back: %8.1f ms\n", floor);
    std::printf("ratio %.2f; beyond the guest sign-in's %.0f ms wait: %.2f x the floor (goal <= 1.5)\n", game / floor,
                kGuestWaitMs, (game - kGuestWaitMs) / floor);
    return 0;
}
