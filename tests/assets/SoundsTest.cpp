#include "AssetTree.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace assets_test;
using platform::Bytes;
using platform::FileSystem;

namespace {

// Length in seconds of the sound an MP3 file holds: MPEG-1 Layer III frames of 1152
// samples, less the encoder delay and padding that the encoder's "LAME" tag in the
// first (information) frame records, so the number is the synthesised length exactly.
double mp3Seconds(const Bytes& file)
{
    static const int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[] = {44100, 48000, 32000, 0};
    std::size_t at = 0, frames = 0, firstSize = 0;
    int rate = 0;
    while (at + 4 <= file.size()) {
        const std::uint32_t h = std::uint32_t(file[at]) << 24 | std::uint32_t(file[at + 1]) << 16 |
                                std::uint32_t(file[at + 2]) << 8 | file[at + 3];
        // sync, MPEG-1, Layer III
        if ((h >> 21) != 0x7FF || ((h >> 19) & 3) != 3 || ((h >> 17) & 3) != 1)
            throw std::runtime_error("not an MPEG-1 Layer III frame at byte " + std::to_string(at));
        const int bitrate = kBitrates[(h >> 12) & 15] * 1000;
        rate = kRates[(h >> 10) & 3];
        if (bitrate == 0 || rate == 0) throw std::runtime_error("bad frame header");
        const std::size_t size = std::size_t(144 * bitrate / rate + ((h >> 9) & 1));
        if (frames == 0) firstSize = size;
        ++frames;
        at += size;
    }
    const std::string first(file.begin(), file.begin() + std::ptrdiff_t(std::min(firstSize, file.size())));
    const std::size_t lame = first.find("LAME");
    if (lame == std::string::npos || lame + 24 > first.size()) throw std::runtime_error("no LAME tag");
    const auto* d = reinterpret_cast<const std::uint8_t*>(first.data()) + lame + 21;
    const int delay = d[0] << 4 | d[1] >> 4;
    const int padding = (d[1] & 15) << 8 | d[2];
    return double((frames - 1) * 1152 - std::size_t(delay) - std::size_t(padding)) / rate;
}

double secondsOf(const std::filesystem::path& path) { return mp3Seconds(FileSystem::readFile(path)); }

} // namespace

TEST(Sounds, EverySoundEffectExistsWithItsLength)
{
    for (const auto& [name, entry] : catalog()["sounds"].items()) {
        SCOPED_TRACE(name);
        const double seconds = secondsOf(assetsDir() / "audio/fx" / (name + ".mp3"));
        if (entry.contains("seconds"))
            EXPECT_NEAR(seconds, entry["seconds"].get<double>(), 0.001);  // under one 1/1000 s
        else
            EXPECT_LE(seconds, 2.0) << "effects without a set length stay short";
        EXPECT_GT(seconds, 0.03);
    }
}

TEST(Sounds, CountDownStepsLastAFifthOfASecondAndAHalfSixteenthEach)
{
    // The rest-time count-down plays "drrr-" + steps for steps x 0.3125 s, and the
    // time-low signal lasts the three seconds left of the level.
    for (int steps = 1; steps <= 5; ++steps)
        EXPECT_NEAR(secondsOf(assetsDir() / "audio/fx" / ("drrr-" + std::to_string(steps) + ".mp3")), steps * 0.3125,
                    0.001);
    EXPECT_NEAR(secondsOf(assetsDir() / "audio/fx/tick-tock.mp3"), 3.0, 0.001);
    EXPECT_NEAR(secondsOf(assetsDir() / "audio/fx/album-full.mp3"), 10.0, 0.001);
}

TEST(Sounds, NoEffectFileIsLeftOverFromASoundNoLongerListed)
{
    std::set<std::string> listed;
    for (const auto& [name, entry] : catalog()["sounds"].items()) listed.insert(name + ".mp3");
    for (const std::string& file : FileSystem::list(assetsDir() / "audio/fx")) EXPECT_TRUE(listed.count(file)) << file;
}

TEST(Sounds, MusicLoopsForAMinuteOrMoreWithItsEdges)
{
    for (const auto& [name, entry] : catalog()["music"].items()) {
        const double seconds = secondsOf(assetsDir() / "audio/music" / (name + ".mp3"));
        const double edge = entry["loopEdgeSeconds"];
        EXPECT_GE(seconds - 2 * edge, entry["minSeconds"].get<double>()) << name;
    }
}
