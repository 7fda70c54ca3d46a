/*
 * Decodes the shipped effects and music against the lengths in catalog.json, then provokes
 * failures of the decoder and of the audio device. Decoding depends on shared state, the currently
 * open AudioDevice, whose format the decoded sound takes. The tests therefore create a device
 * first and use its scope to control when none is open.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/fs/FileSystem.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using platform::AudioDevice;
using platform::SoundDecodeError;
using platform::SoundDecoder;

namespace {
const std::filesystem::path kAssets = std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets";
} // namespace

TEST(SoundDecoder, Mp3FilesDecodeToTheirExactLengthWithoutTheEncodersDelayAndPadding)
{
    AudioDevice device;
    const auto catalog = nlohmann::json::parse(platform::FileSystem::readTextFile(kAssets / "catalog.json"));
    // One frame is the smallest step a length can take, so the tolerance below allows a rounding
    // of the catalog's seconds and no leftover padding.
    const double frame = 1.0 / device.format().rate;
    int timed = 0;
    for (const auto& [name, entry] : catalog["sounds"].items()) {
        if (!entry.contains("seconds"))
            continue;
        SCOPED_TRACE(name);
        auto sound = SoundDecoder::decodeFile(kAssets / "audio/fx" / (name + ".mp3"));
        EXPECT_EQ(sound->format(), device.format());
        EXPECT_NEAR(sound->length(), entry["seconds"].get<double>(), frame);  // "drrr-1" is 0.3125 s, not 0.34
        ++timed;
    }
    // Entries without a length are skipped above, so this count keeps the loop from passing
    // without having compared anything.
    EXPECT_EQ(timed, 7);  // tick-tock, drrr-1 to drrr-5, album-full

    // The music carries 0.05 s of its loop's edges on either side of a whole minute.
    for (const auto& [name, entry] : catalog["music"].items()) {
        auto music = SoundDecoder::decodeFile(kAssets / "audio/music" / (name + ".mp3"));
        EXPECT_GE(music->length() - 2 * entry["loopEdgeSeconds"].get<double>(), entry["minSeconds"].get<double>())
            << name;
    }
}

TEST(SoundDecoder, FailuresThrowWithTheirReason)
{
    testsupport::TempDir dir;
    platform::FileSystem::writeTextFileAtomic(dir / "noise.mp3", "this is no audio at all");
    {
        // The device lives only in this block: these failures come from the files and the empty
        // input, while the decode after it fails for want of a device.
        AudioDevice device;
        EXPECT_THROW(SoundDecoder::decodeFile(dir / "noise.mp3"), SoundDecodeError);
        EXPECT_THROW(SoundDecoder::decodeFile(dir / "missing.mp3"), platform::FileError);
        EXPECT_THROW(SoundDecoder::decode({}), SoundDecodeError);
    }
    try {
        SoundDecoder::decodeFile(kAssets / "audio/fx/click.mp3");
        FAIL() << "decoded without a device";
    } catch (const SoundDecodeError& e) {
        EXPECT_STREQ(e.what(), "Audio does not decode: no audio device is open");
    }
}

TEST(AudioDevice, WithoutAUsableDriverPlaysSilentlyOnSdlsDummyDriver)
{
    const std::string previous = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Must exist before the device, whose constructor logs the expected warning.
    testsupport::LogCapture log;
    {
        AudioDevice device;
        EXPECT_TRUE(device.isOpen());
        EXPECT_EQ(device.driverName(), "dummy");
        EXPECT_EQ(AudioDevice::current(), &device);
        EXPECT_EQ(device.effectChannels(), 16);
        EXPECT_NO_THROW(SoundDecoder::decodeFile(kAssets / "audio/fx/click.mp3"));
    }
    EXPECT_EQ(AudioDevice::current(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 matches only at the start, so this tests the line's beginning and
    // leaves the reason in the brackets open.
    EXPECT_EQ(log.lines()[0].rfind("[Warning] No audio device (", 0), 0u) << log.lines()[0];
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
}
