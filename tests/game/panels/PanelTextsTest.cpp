// The menu panels in every language on a phone's and a tablet's stage: each text lies
// across inside its own box and inside its panel, so no translation is cut off or runs
// out of the glass, none is a missing text's ID, and every panel fits the screen.
// (What the screens look like is the program test's part.)

#include "game/data/Config.h"
#include "game/menu/Menu.h"
#include "game/menu/Panel.h"
#include "platform/display/text/TextField.h"
#include "platform/runtime/Device.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::Config;
using testsupport::MenuStage;

namespace {

void forEachText(const display::DisplayObject& object, const std::function<void(const display::TextField&)>& visit)
{
    if (auto* field = dynamic_cast<const display::TextField*>(&object))
        return visit(*field);
    if (auto* container = dynamic_cast<const display::Container*>(&object))
        for (const auto& child : container->children())
            forEachText(*child, visit);
}

void expectTextsInside(game::Panel& panel, const std::string& name)
{
    const display::Rectangle glass = panel.bounds(&panel);
    forEachText(panel, [&](const display::TextField& field) {
        SCOPED_TRACE(name + ": " + field.text());
        EXPECT_FALSE(field.text().size() > 2 && field.text().front() == '?' && field.text().back() == '?');
        display::Rectangle text = field.textBounds();
        if (text.isEmpty())
            return;
        // Across only: many boxes are as high as the font size, a line a little higher.
        constexpr double slack = 0.5;
        EXPECT_GE(text.x, -slack);
        EXPECT_LE(text.right(), field.width() + slack);
        display::Rectangle onPanel = field.transformationMatrixTo(&panel).transformRect(text);
        EXPECT_GE(onPanel.x, glass.x - slack);
        EXPECT_LE(onPanel.right(), glass.right() + slack);
    });
}

} // namespace

TEST(PanelTexts, EveryPanelFitsItsTextsInEveryLanguageOnPhoneAndTablet)
{
    struct Screen {
        double width, height, margin;
    } screens[] = {{375, 667, 15}, {768, 1024, 25}};
    for (const Screen& screen : screens)
        for (const char* code : {"en", "de", "el", "nl"}) {
            MenuStage stage({.width = screen.width, .height = screen.height});
            game::Panel::OUTER_MARGIN = screen.margin;
            platform::Device::setPreferredLanguages({code});
            Config::reset();
            Config::init();
            ASSERT_EQ(Config::activeLanguage(), code);
            stage.start();
            for (const char* name : {"Settings", "Info", "Debug", "Leaderboard"}) {
                stage.navigateTo(name);
                stage.frames(game::Menu::MOVE_TIME + testsupport::KitStage::FRAME);
                game::Panel& panel = *stage.menu().currentPanel();
                expectTextsInside(panel, std::string(code) + " " + name + " " + std::to_string(int(screen.width)));
                EXPECT_LE(panel.height(), screen.height) << code << " " << name;
                stage.navigateBack();
                stage.frames(game::Menu::MOVE_TIME + testsupport::KitStage::FRAME);
            }
            game::Panel::OUTER_MARGIN = 15;
        }
}
