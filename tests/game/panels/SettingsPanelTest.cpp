// The settings panel in the menu on a kit stage: its switches show the stored
// settings without a sound, each change is stored at once and read back after a
// restart, and the music switch starts and fades the music.

#include "game/menu/Menu.h"
#include "game/kit/ToggleSwitch.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/base/LoopingChannel.h"
#include "game/data/SoundBoard.h"
#include "game/panels/SettingsPanel.h"
#include "platform/display/text/TextField.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::Config;
using game::SettingsPanel;
using testsupport::MenuStage;

namespace {

// One frame more than the menu's move time, so that running this long ends after the slide and not
// on its last step.
const double kTransition = game::Menu::MOVE_TIME + testsupport::KitStage::FRAME;

// The stage starts in here, so settings that the panel should open with must be stored before this
// call.
SettingsPanel& openSettings(MenuStage& stage)
{
    stage.start();
    stage.navigateTo("Settings");
    stage.frames(kTransition);
    auto* panel = dynamic_cast<SettingsPanel*>(stage.menu().currentPanel());
    // The cast gives null both when no panel is current and when another one is. It throws because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    if (!panel)
        throw std::logic_error("SettingsPanelTest: the settings panel did not open");
    return *panel;
}

// The label is found by position, as the first child of the switch's parent; the reference cast
// throws std::bad_cast if something else stands there.
std::string labelOf(const game::ToggleSwitch& toggle)
{
    return dynamic_cast<const display::TextField&>(*toggle.parent()->childAt(0)).text();
}

// Runs the switch's animation after the tap, so checks that follow a flip see the state ANIM_TIME
// later, not at the touch itself.
void flip(MenuStage& stage, game::ToggleSwitch& toggle)
{
    stage.tapOn(toggle);
    stage.frames(game::ToggleSwitch::ANIM_TIME);
}

// Config as the next start reads it.
void restart()
{
    // Dropping the values in memory comes first, so what init() brings back has to come from
    // storage.
    Config::reset();
    Config::init();
}

} // namespace

TEST(SettingsPanel, OpensWithTheStoredSettingsAndWithSoundOffPlaysNothing)
{
    MenuStage stage;
    // All three are the opposite of what a fresh stage has (on, on, off, as the next test
    // asserts), so a panel that ignored the stored values would fail here.
    Config::setSoundEnabled(false);
    Config::setMusicEnabled(false);
    Config::setAutoWildcardEnabled(true);
    SettingsPanel& panel = openSettings(stage);

    EXPECT_FALSE(panel.soundSwitch().isOn());
    EXPECT_FALSE(panel.musicSwitch().isOn());
    EXPECT_TRUE(panel.autoWildcardSwitch().isOn());
    EXPECT_EQ(labelOf(panel.soundSwitch()), "Sound:");
    EXPECT_EQ(labelOf(panel.musicSwitch()), "Music:");
    EXPECT_EQ(labelOf(panel.autoWildcardSwitch()), "Auto-Wildcard:");
    EXPECT_TRUE(stage.kit().sounds().empty()) << "neither the transition nor the switches sound";

    // The auto-wildcard's description under its switch, dimmed; the back button last.
    std::vector<const display::TextField*> texts;
    // Only direct children are looked at. The switches' labels sit one level deeper, in their
    // rows, which leaves the description alone.
    for (const auto& child : panel.children())
        if (auto* field = dynamic_cast<const display::TextField*>(child.get()))
            texts.push_back(field);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text(), "Automatically use any remaining wildcards before the time runs out.");
    EXPECT_DOUBLE_EQ(texts[0]->alpha(), SettingsPanel::DESCRIPTION_ALPHA);
    const display::DisplayObject& wildcardRow = *panel.autoWildcardSwitch().parent();
    EXPECT_EQ(texts[0]->y(), wildcardRow.y() + wildcardRow.height() + 5 + 5);

    // With sound off a change by touch is silent too.
    flip(stage, panel.musicSwitch());
    EXPECT_TRUE(stage.kit().sounds().empty());
}

TEST(SettingsPanel, EachSwitchStoresItsSettingAtOnceAndTheSettingsSurviveARestart)
{
    MenuStage stage;
    SettingsPanel& panel = openSettings(stage);
    ASSERT_TRUE(Config::soundEnabled());
    ASSERT_TRUE(Config::musicEnabled());
    ASSERT_FALSE(Config::autoWildcardEnabled());
    // The check for "toggle" below compares the whole list, so anything played while opening must
    // be gone.
    stage.kit().clearSounds();

    // Sound goes off first, which keeps the next flip silent. This flip adds no "toggle" either:
    // the new setting already decides about the switch's own sound.
    flip(stage, panel.soundSwitch());
    EXPECT_FALSE(Config::soundEnabled());
    flip(stage, panel.autoWildcardSwitch());
    EXPECT_TRUE(Config::autoWildcardEnabled());
    restart();
    EXPECT_FALSE(Config::soundEnabled());
    EXPECT_TRUE(Config::musicEnabled());
    EXPECT_TRUE(Config::autoWildcardEnabled());

    // Sound back on plays the switch's "toggle"; the auto-wildcard goes off and on freely.
    flip(stage, panel.soundSwitch());
    EXPECT_EQ(stage.kit().sounds(), std::vector<std::string>{"toggle"});
    // It stands at true from the flip before the restart, so three flips give false, true, false.
    for (bool expected : {false, true, false}) {
        flip(stage, panel.autoWildcardSwitch());
        EXPECT_EQ(Config::autoWildcardEnabled(), expected);
    }
    // Both values now differ from those at the first restart, which shows that a stored setting is
    // overwritten.
    restart();
    EXPECT_TRUE(Config::soundEnabled());
    EXPECT_FALSE(Config::autoWildcardEnabled());
}

TEST(SettingsPanel, TheMusicSwitchFadesTheMusicOutAndStartsItAgain)
{
    MenuStage stage;
    testsupport::KitStage::provideMusic();
    game::Assets::playMusic();
    // The same channel is watched to the end, so the music has to start again on it and not on a
    // new one.
    const game::LoopingChannel* music = game::Assets::soundBoard()->music();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isPlaying());
    SettingsPanel& panel = openSettings(stage);

    flip(stage, panel.musicSwitch());
    EXPECT_FALSE(Config::musicEnabled());
    // A flip lasts only ANIM_TIME, shorter than the fade: the volume has dropped, but the channel
    // still plays until the next second has run.
    EXPECT_TRUE(music->isPlaying()) << "fading out";
    EXPECT_LT(music->volume(), game::SoundBoard::MUSIC_VOLUME);
    stage.frames(1);
    EXPECT_FALSE(music->isPlaying());

    flip(stage, panel.musicSwitch());
    EXPECT_TRUE(Config::musicEnabled());
    EXPECT_TRUE(music->isPlaying());
    stage.frames(1);
    EXPECT_DOUBLE_EQ(music->volume(), game::SoundBoard::MUSIC_VOLUME);
}
