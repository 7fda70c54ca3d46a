/*
 * Ties each switch to one stored setting in both directions: the callback given to the row writes
 * the setting on a change, and the stored value is then put into the switch. The rows appear in
 * the order in which the constructor adds them.
 */
#include "game/panels/SettingsPanel.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/ToggleSwitch.h"
#include "platform/display/text/TextField.h"

namespace game {

namespace {
constexpr double kSpaceBeforeDescription = 5;

std::string label(const char* textID)
{
    return Config::getText(textID) + ":";
}
} // namespace

SettingsPanel::SettingsPanel(Player* player) : Panel(player)
{
    sound_ = addRowWithSwitch(label("sound"), [](bool on) { Config::setSoundEnabled(on); });
    sound_->setIsOn(Config::soundEnabled());
    // The music callback also acts on the playback, since storing the setting is only half of the
    // change.
    music_ = addRowWithSwitch(label("music"), [](bool on) {
        Config::setMusicEnabled(on);
        if (on)
            Assets::playMusic();
        else
            Assets::pauseMusic();
    });
    music_->setIsOn(Config::musicEnabled());
    addVerticalSpace();
    autoWildcard_ = addRowWithSwitch(label("autoWildcard"), [](bool on) { Config::setAutoWildcardEnabled(on); });
    autoWildcard_->setIsOn(Config::autoWildcardEnabled());
    addVerticalSpace(kSpaceBeforeDescription);
    addRowWithText(Config::getText("autoWildcardDesc"))->setAlpha(DESCRIPTION_ALPHA);
    addVerticalSpace();
    addBackButton();
}

} // namespace game
