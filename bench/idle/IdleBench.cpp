// How often the game wakes while it idles on the start panel, in real time: the run
// loop's turns per second between two moments 10 s apart once the panel's animations
// are over, the frames it ran and the CPU it used meanwhile. The floor is no wake-up at
// all; what the game's own timers ask for (the game services' player check every
// 2.5 s) is printed beside it.
//
//   build/bin/bench_idle [SECONDS]      (10 unless given)
//
// In a window (an X server of its own, Xvfb) the loop sleeps in the window system's
// wait; headless (SDL's offscreen driver, which has no such wait) on a pipe of its own.

#include "XvfbServer.h"
#include "album/serve/AlbumServer.h"
#include "platform/fs/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/album/SmallAlbum.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

using testsupport::ChildProcess;

namespace {

constexpr int kTimeoutMs = 120000;

// utime + stime of a process, in milliseconds.
double cpuMs(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

bool waitForFile(const std::filesystem::path& file, ChildProcess& game)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > end || game.contains("quibly: "))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct Sample {
    nlohmann::json counts;
    double cpuMs;
};

struct Idle {
    double seconds, turnsPerSecond, timersPerSecond, framesPerSecond, cpuPercent;
};

} // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 10;

    testsupport::TempDir site("quibly-bench-site"), device("quibly-bench-device"), work("quibly-bench");
    testsupport::SmallAlbum::copyNumberedTo(site.path(), 20, 2);
    album::AlbumServer server(site.path() / "media/quibly/albums" / testsupport::SmallAlbum::kName,
                              testsupport::SmallAlbum::kName);
    int port = server.bind("127.0.0.1", 0);
    std::thread listening([&] { server.listen(); });
    std::vector<std::string> args = {"--data-dir", device.path().string(),
                                     "--set", "albumServer=http://127.0.0.1:" + std::to_string(port),
                                     "--set", "analyticsUrlFormat=http://127.0.0.1:9/{0}",
                                     "--screen", "320x480", "--dpi", "160"};

    // Idles on the start panel for the seconds asked; the counts at both ends.
    auto idle = [&](const std::string& name, std::vector<std::string> options,
                    const ChildProcess::Environment& environment) -> std::optional<Idle> {
        std::filesystem::path script = work / (name + ".script"), before = work / (name + "-a.json"),
                              after = work / (name + "-b.json");
        std::ostringstream steps;
        steps << R"({"wait": "Album activated - started main menu.", "after": 4, "counts": ")" << before.string() << "\"}\n"
              << R"({"after": )" << seconds << R"(, "counts": ")" << after.string() << "\"}\n"
              << R"({"after": 0.5, "quit": true})" << "\n";
        platform::FileSystem::writeTextFileAtomic(script, steps.str());
        options.insert(options.begin(), args.begin(), args.end());
        options.insert(options.end(), {"--script", script.string()});
        ChildProcess game(QUIBLY_PROGRAM, options, environment);
        Sample a, b;
        if (!waitForFile(before, game))
            return std::nullopt;
        a = {nlohmann::json::parse(platform::FileSystem::readTextFile(before)), cpuMs(game.pid())};
        if (!waitForFile(after, game))
            return std::nullopt;
        b = {nlohmann::json::parse(platform::FileSystem::readTextFile(after)), cpuMs(game.pid())};
        if (game.wait(kTimeoutMs) != 0) {
            std::fprintf(stderr, "%s:\n%s", name.c_str(), game.output().c_str());
            return std::nullopt;
        }
        auto perSecond = [&](const char* key) { return (b.counts[key].get<double>() - a.counts[key].get<double>()) / seconds; };
        return Idle{seconds, perSecond("turns"), perSecond("timers"), perSecond("frames"),
                    (b.cpuMs - a.cpuMs) / (seconds * 10)};
    };

    // Warming: the first start downloads the album and the images.
    ChildProcess::Environment headless = {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}};
    {
        std::filesystem::path script = work / "warm.script";
        platform::FileSystem::writeTextFileAtomic(script, R"({"wait": "No more images to download.", "quit": true})" "\n");
        std::vector<std::string> warmArgs = args;
        warmArgs.insert(warmArgs.end(), {"--headless", "--script", script.string()});
        ChildProcess warm(QUIBLY_PROGRAM, warmArgs, headless);
        if (warm.wait(kTimeoutMs) != 0) {
            std::fprintf(stderr, "the warming run failed:\n%s", warm.output().c_str());
            return 1;
        }
    }

    auto print = [](const char* what, const std::optional<Idle>& r) {
        if (!r) {
            std::printf("%-34s  failed\n", what);
            return;
        }
        std::printf("%-34s  %6.1f wake-ups/s (floor 0; the game's timers %4.1f/s)  %5.1f frames/s  %5.2f %% of a core\n",
                    what, r->turnsPerSecond, r->timersPerSecond, r->framesPerSecond, r->cpuPercent);
    };
    std::printf("Idle on the start panel for %.0f s, real time:\n", seconds);
    if (testsupport::XvfbServer::isInstalled()) {
        testsupport::XvfbServer x;
        print("in a window (Xvfb)", idle("window", {}, {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", x.display()},
                                                         {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}}));
    } else {
        std::printf("in a window: Xvfb is not installed\n");
    }
    print("headless (offscreen driver)", idle("headless", {"--headless"}, headless));
    server.stop();
    listening.join();
    return 0;
}
