/*
 * Plays real effects through SoundEffectPlayer on a disk-driver device and follows each stream
 * from play() to its end. Loads and end callbacks arrive through the run loop, so the tests wait
 * on the loop before they check results. The fixture holds device and player, and its channel
 * count decides when a new stream has to push out an old one.
 */
#include "platform/audio/SoundEffectPlayer.h"

#include "DiskAudio.h"

#include "platform/fs/FileSystem.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using audiotest::DiskAudio;
using platform::SoundEffectPlayer;
using platform::SoundId;
using platform::StreamId;

namespace {

const std::filesystem::path kEffects = std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets/audio/fx";

class SoundEffectPlayerTest : public ::testing::Test {
protected:
    explicit SoundEffectPlayerTest(int channels = 16) : audio({44100, 1024, channels}), player(audio.device(), audio.loop()) {}

    // Returns the new sound's id once the loop has delivered it. An id of 0 stands for not loaded
    // yet, which also shows that the callback did not run inside load() itself.
    SoundId load(const std::string& name)
    {
        SoundId id = 0;
        player.load(kEffects / (name + ".mp3"), [&](SoundId loaded) { id = loaded; },
                    [](const std::string& message) { ADD_FAILURE() << message; });
        EXPECT_EQ(id, 0) << "never inside the call";
        EXPECT_TRUE(audio.waitFor([&] { return id != 0; }));
        return id;
    }

    // Declared before player, which is built from its device and loop: members are constructed in
    // this order and destroyed in reverse, so the player goes first.
    DiskAudio audio;
    SoundEffectPlayer player;
};

// Two channels make the third simultaneous play run out of room.
class TwoChannelPlayerTest : public SoundEffectPlayerTest {
protected:
    TwoChannelPlayerTest() : SoundEffectPlayerTest(2) {}
};

} // namespace

TEST_F(SoundEffectPlayerTest, ALoadedSoundPlaysAsOftenAsAskedAndEachStreamReportsItsEnd)
{
    const SoundId click = load("click");
    const SoundId again = load("click");
    EXPECT_NE(click, again) << "every load is a sound of its own";

    int ends = 0;
    const StreamId first = player.play(click, 1, [&] { ++ends; });
    const StreamId second = player.play(click, 0.5, [&] { ++ends; });
    EXPECT_NE(first, 0);
    EXPECT_NE(second, first);
    EXPECT_TRUE(player.isPlaying(first));
    EXPECT_TRUE(audio.waitFor([&] { return ends == 2; }));
    EXPECT_FALSE(player.isPlaying(first));
    EXPECT_FALSE(player.isPlaying(second));
    player.stop(first);  // over already: nothing happens

    // An id that no load returned gives stream 0, the value that real streams never have.
    EXPECT_EQ(player.play(12345), 0);
}

TEST_F(SoundEffectPlayerTest, StopEndsAStreamAtOnceAndWithoutItsCallback)
{
    const SoundId tick = load("tick-tock");
    bool ended = false;
    const StreamId stream = player.play(tick, 1, [&] { ended = true; });
    player.stop(stream);
    EXPECT_FALSE(player.isPlaying(stream));
    // Keeps the loop running for a while, so that a callback wrongly left pending would have time
    // to arrive.
    EXPECT_TRUE(audio.waitForOutput(0.1));
    EXPECT_FALSE(ended);
}

TEST_F(TwoChannelPlayerTest, APlayOnBusyChannelsCutsOffTheOldestStream)
{
    const SoundId tick = load("tick-tock");
    std::vector<int> ended;
    const StreamId a = player.play(tick, 1, [&] { ended.push_back(1); });
    const StreamId b = player.play(tick, 1, [&] { ended.push_back(2); });
    const StreamId c = player.play(tick, 1, [&] { ended.push_back(3); });
    // Being cut off counts as an end, so the first stream's callback runs, unlike after stop().
    EXPECT_TRUE(audio.waitFor([&] { return !ended.empty(); }));
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_FALSE(player.isPlaying(a));
    EXPECT_TRUE(player.isPlaying(b));
    EXPECT_TRUE(player.isPlaying(c));

    // a's channel plays c now: stopping a again must leave c alone.
    player.stop(a);
    EXPECT_TRUE(audio.waitForOutput(0.1));
    EXPECT_TRUE(player.isPlaying(c));
}

TEST_F(SoundEffectPlayerTest, AFileThatDoesNotLoadReportsWhy)
{
    testsupport::TempDir dir;
    platform::FileSystem::writeTextFileAtomic(dir / "broken.mp3", "not audio");
    std::vector<std::string> errors;
    auto onError = [&](const std::string& message) { errors.push_back(message); };
    auto unexpected = [](SoundId) { ADD_FAILURE() << "loaded"; };
    player.load(dir / "broken.mp3", unexpected, onError);
    player.load(dir / "missing.mp3", unexpected, onError);
    ASSERT_TRUE(audio.waitFor([&] { return errors.size() == 2; }));
    // The errors are expected in the order of the loads: undecodable content first, then the file
    // that does not exist.
    EXPECT_EQ(errors[0].rfind("Audio does not decode: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[1].find("missing.mp3"), std::string::npos) << errors[1];
}
