// How long the game takes from its launch to "Album activated - started main menu." on
// a warm device root (settings, saved-game cache and the 20 images already there; the
// album server on loopback answers that nothing changed), in real time, headless.
// Printed beside the time the same machine takes to start a process that makes an SDL
// window with a GL ES context and draws one frame: what no program with a window can
// go below.
//
//   build/bin/bench_startup [RUNS]      (5 unless given; the median is printed)
//
// The game's own waits are part of its start-up: without game services the sign-in
// answers the guest after 500 ms.

#include "album/serve/AlbumServer.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/fs/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/album/SmallAlbum.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

namespace {

constexpr int kTimeoutMs = 60000;
const ChildProcess::Environment kHeadless = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};

// The reference, run as a process of its own like the game.
int drawOneFrame()
{
    display::sdl::SdlWindow window({.width = 320, .height = 480, .headless = true});
    platform::RunLoop loop;
    display::Framework framework([] { return std::make_shared<display::Container>(); }, &window, loop);
    framework.screenshot();  // renders, and reading the pixels waits for the GPU
    std::puts("frame drawn");
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--reference") == 0)
        return drawOneFrame();
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    testsupport::TempDir site("quibly-bench-site"), device("quibly-bench-device"), work("quibly-bench");
    testsupport::SmallAlbum::copyNumberedTo(site.path(), 20, 2);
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
                                     "--screen", "320x480", "--dpi", "160"};
    auto withScript = [&](std::string file) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--script", file});
        return a;
    };

    // Warming: the first start downloads the album and the images.
    ChildProcess warm(QUIBLY_PROGRAM, withScript(script("warm.script", "No more images to download.")), kHeadless);
    if (warm.wait(kTimeoutMs) != 0 || !warm.contains("No more images to download.")) {
        std::fprintf(stderr, "the warming run failed:\n%s", warm.output().c_str());
        return 1;
    }

    std::string timedScript = script("timed.script", "Album activated - started main menu.");
    std::vector<double> startups, references;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        ChildProcess game(QUIBLY_PROGRAM, withScript(timedScript), kHeadless);
        if (!game.waitForLine("Album activated - started main menu.", kTimeoutMs)) {
            std::fprintf(stderr, "the game did not get there:\n%s", game.output().c_str());
            return 1;
        }
        startups.push_back(msSince(start));
        game.wait(kTimeoutMs);

        start = Clock::now();
        ChildProcess reference(argv[0], {"--reference"}, kHeadless);
        if (reference.wait(kTimeoutMs) != 0) {
            std::fprintf(stderr, "the reference failed:\n%s", reference.output().c_str());
            return 1;
        }
        references.push_back(msSince(start));
    }
    server.stop();
    listening.join();

    double game = median(startups), reference = median(references);
    std::printf("Start-up to \"Album activated\", warm device root (median of %d): %8.1f ms\n", runs, game);
    std::printf("SDL window + GL ES context + one frame, same machine:        %8.1f ms\n", reference);
    std::printf("The game's start-up is %.1f times the reference; of it, 500 ms is the guest sign-in's own wait.\n",
                game / reference);
    return 0;
}
