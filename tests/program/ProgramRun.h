#pragma once

#include "support/ChildProcess.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace album {
class AlbumServer;
}

// One device for whole-program tests: a device root of its own, the album server (the
// album tool's) on a loopback port for a numbered album of 22 images (20 standard, 2
// bonus) or another album asked for (Served), an analytics endpoint that accepts every
// post, and runs of the real program headless on the virtual clock (or in real time) with
// a script. Dimensions the album was not built for serve its pictures of dimension 512,
// so every screen size finds its images.
//
// The server may start late (startServer), to play a device that is offline first.

namespace testsupport {

class ProgramRun {
public:
    static constexpr int kStandardImages = 20;
    static constexpr int kBonusImages = 2;
    // Only a watchdog for a program that hangs: the runs are on the virtual clock, but a
    // whole game renders some minutes of frames, which takes over a minute of real time
    // on two cores and several under the sanitizer.
    static constexpr int kTimeoutMs = 480000;

    // What the server holds: the numbered album (three differences an image), the level
    // album (four, and also at the tablet's dimension), or the game's sample album.
    enum class Served { NumberedAlbum, LevelAlbum, SampleAlbum };

    enum class Clock { Virtual, Real };

    explicit ProgramRun(bool serverUp = true, Served served = Served::NumberedAlbum);
    ~ProgramRun();

    // The clock of the runs that follow: virtual unless told.
    void useClock(Clock clock) { clock_ = clock; }

    void startServer();
    // Later runs open a window on this X display instead of running headless; an empty
    // name leaves them no display at all (neither DISPLAY nor WAYLAND_DISPLAY).
    void useDisplay(const std::string& display) { display_ = display; }
    // Runs the program to its end with these options besides the standard ones (device
    // root, server, analytics, headless, virtual time, a 320 x 480 screen at 160 dpi) and
    // the script's lines; returns the exit status. The last run's process stays readable.
    int run(const std::vector<std::string>& options, const std::vector<std::string>& script,
            const ChildProcess::Environment& environment = {});
    // Starts a run and returns at once.
    ChildProcess& launch(const std::vector<std::string>& options, const std::vector<std::string>& script,
                         const ChildProcess::Environment& environment = {});

    ChildProcess& process() { return *process_; }
    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path storage() const { return root_ / "storage"; }
    // The local album store of this device's dimension and format.
    std::filesystem::path albumStore() const;
    // A file of the album as the server holds it ("images/image-00.atf"), at an image
    // dimension.
    std::filesystem::path served(const std::string& ownPath, int dimension) const;
    std::filesystem::path scratch(const std::string& name) const { return work_ / name; }
    // The album's folder on the server (every dimension and format below it), and the
    // address the server answers a path of it at.
    std::filesystem::path servedAlbum() const;
    std::string serverUrl(const std::string& path) const;
    // Requests the album server answered since the last call.
    std::vector<std::string> takeServerRequests();

private:
    TempDir root_;
    TempDir work_;
    TempDir site_;
    int port_ = 0;
    std::unique_ptr<album::AlbumServer> server_;
    std::thread listening_;
    LoopbackHttpServer analytics_;
    std::unique_ptr<ChildProcess> process_;
    Clock clock_ = Clock::Virtual;
    std::optional<std::string> display_;
    int runs_ = 0;
    std::mutex mutex_;
    std::vector<std::string> serverRequests_;
};

} // namespace testsupport
