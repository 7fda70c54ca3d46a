#pragma once

#include "platform/audio/AudioDevice.h"
#include "platform/runtime/RunLoop.h"

#include "support/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// An audio device on SDL's disk driver: the mix goes to a file that the test reads back,
// written some twenty times faster than real time (1 ms per 23 ms buffer), so waiting
// for a sound to play out takes milliseconds. Waits run a real-time loop, since the
// audio thread keeps real time whatever the loop's clock does.

namespace audiotest {

class DiskAudio {
public:
    explicit DiskAudio(platform::AudioDevice::Options options = {})
    {
        if (const char* driver = std::getenv("SDL_AUDIODRIVER"))
            previousDriver_ = driver;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        device_ = std::make_unique<platform::AudioDevice>(options);
    }
    ~DiskAudio()
    {
        device_.reset();
        if (previousDriver_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previousDriver_.c_str(), 1);
    }

    platform::AudioDevice& device() { return *device_; }
    platform::RunLoop& loop() { return loop_; }

    // Frames written so far.
    std::size_t frames() const
    {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(file_, error);
        return error ? 0 : std::size_t(bytes) / kFrameBytes;
    }
    // Stereo samples of frames [from, to).
    std::vector<std::int16_t> samples(std::size_t from, std::size_t to) const
    {
        std::ifstream in(file_, std::ios::binary);
        in.seekg(std::streamoff(from * kFrameBytes));
        std::vector<std::int16_t> out((to - from) * 2);
        in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * sizeof(std::int16_t)));
        out.resize(std::size_t(in.gcount()) / sizeof(std::int16_t));
        return out;
    }

    // Runs the loop until pred holds (false after 10 s of real time).
    bool waitFor(const std::function<bool()>& pred)
    {
        auto poll = loop_.setInterval(2, [] {});  // wakes the loop to look again
        const bool held = loop_.runUntil(pred, 10000);
        loop_.cancelTimer(poll);
        return held;
    }
    // Runs until the device has written this much more output.
    bool waitForOutput(double seconds)
    {
        const std::size_t target = frames() + std::size_t(seconds * device_->format().rate);
        return waitFor([&] { return frames() >= target; });
    }

private:
    static constexpr std::size_t kFrameBytes = 2 * sizeof(std::int16_t);
    std::string previousDriver_;
    testsupport::TempDir dir_{"quibly-audio"};
    std::filesystem::path file_ = dir_ / "mix.raw";
    platform::RunLoop loop_{{platform::TimeMode::Real}};
    std::unique_ptr<platform::AudioDevice> device_;
};

inline int peak(const std::vector<std::int16_t>& samples)
{
    int p = 0;
    for (std::int16_t s : samples)
        p = std::max(p, std::abs(int(s)));
    return p;
}

} // namespace audiotest
