/*
 * Drives SoundBoard through music fades, the triumph sound and effect playback without waiting in
 * real time. Two time sources move separately: the juggler clock, advanced in seconds, carries the
 * fades and the return of the music, while the virtual run loop carries loading and decoding. A
 * test has to move the right one before it looks at the result. The on/off switches live in
 * Config, which outlasts a board, so the fixture resets it before and after a test.
 */
#include "game/data/SoundBoard.h"

#include "game/data/Config.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/assets/AssetManager.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using game::Config;
using game::SoundBoard;
using platform::StreamId;

namespace {

// The real effect player on a silent device, the music on a mixer that nothing pulls
// (so the music stands still and only its volume and state move), and the main clock
// advanced by hand.
class SoundBoardTest : public ::testing::Test {
protected:
    SoundBoardTest()
    {
        Config::reset();
        // 2000 samples at 1000 per second in one channel make two seconds of music, handed over
        // already decoded so that playMusic() can start it without a load.
        board.addMusic(SoundBoard::MUSIC, std::make_shared<platform::Sound>(kFormat, std::vector<std::int16_t>(2000, 100)));
    }
    ~SoundBoardTest() override { Config::reset(); }

    double volume() const { return board.music()->volume(); }
    bool playing() const { return board.music()->isPlaying(); }

    static constexpr platform::AudioFormat kFormat{1000, 1};
    platform::AudioDevice device;
    platform::RunLoop loop{{platform::TimeMode::Virtual}};
    platform::SoundEffectPlayer effects{device, loop};
    platform::MusicMixer mixer{kFormat};
    display::Juggler clock;
    // Members are built in the order of declaration and destroyed in reverse, so the board must
    // come after the effects, mixer and clock it is given.
    SoundBoard board{effects, mixer, clock};
    testsupport::LogCapture log;
};

} // namespace

TEST_F(SoundBoardTest, TurningMusicOffFadesItOutOverASecondAndOnFadesItInFromSilence)
{
    board.playMusic();
    ASSERT_NE(board.music(), nullptr);
    EXPECT_TRUE(playing());
    EXPECT_DOUBLE_EQ(volume(), 0.75) << "the first start has no fade";

    Config::setMusicEnabled(false);  // as the settings panel does
    board.pauseMusic();
    // Halfway through the one-second fade, half of the 0.75 is left.
    clock.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(volume(), 0.375);
    EXPECT_TRUE(playing());
    clock.advanceTime(0.5);
    EXPECT_FALSE(playing());

    board.playMusic();
    EXPECT_FALSE(playing()) << "music is off";

    Config::setMusicEnabled(true);
    board.playMusic();
    EXPECT_TRUE(playing());
    EXPECT_DOUBLE_EQ(volume(), 0);
    clock.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(volume(), 0.375);
    clock.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(volume(), 0.75);
}

TEST_F(SoundBoardTest, PausingDuringAFadeInCompletesTheFadeInFirst)
{
    board.playMusic();
    board.pauseMusic(0);
    EXPECT_FALSE(playing()) << "a fade time of 0 pauses at once";
    board.playMusic();
    clock.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(volume(), 0.375);

    board.pauseMusic();
    // The volume jumps from 0.375 to the full 0.75 and the one-second fade-out starts from there,
    // so half a second later it is at 0.375 again.
    EXPECT_DOUBLE_EQ(volume(), 0.75);
    clock.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(volume(), 0.375);
    clock.advanceTime(0.5);
    EXPECT_FALSE(playing());
}

TEST_F(SoundBoardTest, TheTriumphSoundTakesTheMusicsPlaceForTenSeconds)
{
    board.playMusic();
    board.playTriumphSound();
    clock.advanceTime(0.5);
    EXPECT_FALSE(playing());
    loop.runUntil([&] { return loop.pendingIoCount() == 0; }, 1000);  // "album-full" loads and plays
    // With the 0.5 above this makes 10.4 seconds on the clock. The music is back by 10.5 and has
    // its full volume a second later.
    clock.advanceTime(9.9);
    EXPECT_FALSE(playing());
    clock.advanceTime(0.1);
    EXPECT_TRUE(playing());
    clock.advanceTime(1);
    EXPECT_DOUBLE_EQ(volume(), 0.75);
}

TEST_F(SoundBoardTest, WithoutTheMusicAssetTheMusicStaysSilent)
{
    SoundBoard bare{effects, mixer, clock};
    bare.playMusic();
    bare.pauseMusic();
    EXPECT_EQ(bare.music(), nullptr);
}

TEST_F(SoundBoardTest, AnEffectLoadsOnItsFirstPlayAndThenStartsAtOnce)
{
    std::vector<StreamId> streams;
    auto onStart = [&](StreamId stream) { streams.push_back(stream); };
    board.playSound("click", onStart);
    EXPECT_TRUE(streams.empty()) << "the first play waits for the load";
    ASSERT_TRUE(loop.runUntil([&] { return !streams.empty(); }, 1000));
    EXPECT_NE(streams[0], 0);

    board.playSound("click", onStart);
    // The loop has not run since the call, so the callback came from within playSound() itself.
    ASSERT_EQ(streams.size(), 2u) << "known by now: no second load";
    EXPECT_NE(streams[1], 0);
    EXPECT_NE(streams[1], streams[0]);
    board.stopSound(streams[1]);
    EXPECT_FALSE(effects.isPlaying(streams[1]));
}

TEST_F(SoundBoardTest, WithSoundEffectsOffNothingPlaysAndNoCallbackComes)
{
    Config::setSoundEnabled(false);
    bool called = false;
    board.playSound("click", [&](StreamId) { called = true; });
    board.playSound("no-such-sound", [&](StreamId) { called = true; });
    // A full virtual second gives a late load or callback the chance to show up.
    loop.runFor(1000);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.lines().empty());

    Config::setMusicEnabled(false);
    board.playTriumphSound();  // both off: nothing at all
    clock.advanceTime(11);
    EXPECT_EQ(clock.size(), 0u);
}

TEST_F(SoundBoardTest, AMissingSoundIsLoggedOnEveryAttempt)
{
    bool called = false;
    board.playSound("no-such-sound", [&](StreamId) { called = true; });
    board.playSound("no-such-sound", [&](StreamId) { called = true; });
    loop.runFor(100);
    EXPECT_FALSE(called);
    // Two calls give two warnings: a failed name must not be remembered in a way that silences
    // later attempts.
    EXPECT_EQ(log.lines(), std::vector<std::string>(2, "[Warning] Sound not found: no-such-sound"));
}

TEST_F(SoundBoardTest, TheMusicDecodesBesideTheAssetLoadAndStartsWhenItComesUnlessPausedMeanwhile)
{
    for (bool pausedMeanwhile : {false, true}) {
        // Each pass needs a new board, since one that already holds its music would not show the
        // wait for it.
        SoundBoard loaded{effects, device.musicMixer(), clock};
        display::AssetManager assets(loop);
        assets.addReader(loaded.musicReader());
        assets.enqueue(std::filesystem::path(QUIBLY_SOURCE_DIR) / "assets/audio/music");
        bool done = false;
        assets.loadQueue([&] { done = true; });
        ASSERT_TRUE(loop.runUntil([&] { return done; }, 10000));
        EXPECT_FALSE(assets.getSoundPath(SoundBoard::MUSIC)) << "decoded, not kept as a path";

        // The load is done, the music not yet: its decoding ends in a later turn.
        loaded.playMusic();
        EXPECT_EQ(loaded.music(), nullptr);
        if (pausedMeanwhile)
            loaded.pauseMusic();
        ASSERT_TRUE(loop.runUntil([&] { return loop.pendingIoCount() == 0; }, 10000));
        loop.runFor(100);  // delivers the decoded music
        if (pausedMeanwhile) {
            // The pause withdrew the earlier request, so the music that arrived is not started and
            // music() stays null until the next playMusic().
            EXPECT_EQ(loaded.music(), nullptr);
            loaded.playMusic();
        }
        ASSERT_NE(loaded.music(), nullptr) << "paused meanwhile: " << pausedMeanwhile;
        EXPECT_TRUE(loaded.music()->isPlaying());
        EXPECT_DOUBLE_EQ(loaded.music()->volume(), SoundBoard::MUSIC_VOLUME);
        EXPECT_NEAR(loaded.music()->length(), 64.05, 0.01);
    }
}
