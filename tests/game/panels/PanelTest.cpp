// The panel base in the menu on a kit stage: every row helper places its row where the
// next row goes, centred or at the margins, and the panel is exactly as tall as its
// rows; the switch's label fits beside it; the back button navigates back.

#include "game/data/Config.h"
#include "game/kit/BackButton.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextButton.h"
#include "game/kit/ToggleSwitch.h"
#include "game/menu/Menu.h"
#include "game/menu/Panel.h"
#include "game/menu/PanelRegistry.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/text/TextField.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::Menu;
using game::Panel;
using testsupport::MenuStage;

namespace {

// One row of each kind, top to bottom, with what each handler heard.
class RowsPanel : public Panel {
public:
    explicit RowsPanel(game::Player* player) : Panel(player)
    {
        text = addRowWithTextButton("Text button", [this] { ++textTriggered; });
        round = addRowWithRoundButton("Round", [this] { ++roundTriggered; });
        addVerticalSpace();
        toggle = addRowWithSwitch("A label far too long to stand beside the switch at this size",
                                  [this](bool on) { changes.push_back(on); });
        left = std::make_shared<display::Quad>(30, 10);
        right = std::make_shared<display::Quad>(20, 40);
        addRowWithTwoObjects(left, right);
        words = addRowWithText("Some words that need two lines or more in a panel this narrow.");
        back = addBackButton();
    }

    std::shared_ptr<game::TextButton> text;
    std::shared_ptr<game::RoundButton> round;
    std::shared_ptr<game::ToggleSwitch> toggle;
    std::shared_ptr<display::Quad> left, right;
    std::shared_ptr<display::TextField> words;
    std::shared_ptr<game::BackButton> back;
    int textTriggered = 0, roundTriggered = 0;
    std::vector<bool> changes;
};

RowsPanel& openRows(MenuStage& stage)
{
    game::PanelRegistry::registerPanel("Rows", [](game::Player* p) { return std::make_shared<RowsPanel>(p); });
    stage.start();
    stage.navigateTo("Rows");
    stage.frames(Menu::MOVE_TIME + testsupport::KitStage::FRAME);
    auto* panel = dynamic_cast<RowsPanel*>(stage.menu().currentPanel());
    if (!panel)
        throw std::logic_error("PanelTest: the rows panel did not open");
    return *panel;
}

} // namespace

TEST(Panel, RowsStackDownwardsAndThePanelIsAsTallAsThey)
{
    MenuStage stage;
    RowsPanel& panel = openRows(stage);
    const double m = Panel::OUTER_MARGIN, spacing = Panel::DEFAULT_SPACING;
    ASSERT_EQ(panel.width(), 260);

    // Each row starts where the one above ended, 5 points later; the vertical space
    // adds 25 more before the switch.
    EXPECT_EQ(panel.text->y(), m);
    EXPECT_EQ(panel.round->y(), panel.text->y() + panel.text->height() + spacing);
    display::DisplayObject& switchRow = *panel.toggle->parent();
    EXPECT_EQ(switchRow.y(), panel.round->y() + panel.round->height() + spacing + 25);
    display::DisplayObject& pairRow = *panel.left->parent();
    EXPECT_EQ(pairRow.y(), switchRow.y() + switchRow.height() + spacing);
    EXPECT_EQ(panel.words->y(), pairRow.y() + pairRow.height() + spacing);
    // The back button has a quarter of its font size above and below.
    EXPECT_EQ(panel.back->y(), panel.words->y() + panel.words->height() + spacing + 6);
    EXPECT_EQ(panel.height(), panel.back->y() + panel.back->height() + spacing + 6);
    EXPECT_EQ(panel.bounds(&panel).height, panel.height());

    // Centred rows; the text rows fill the width between the margins.
    struct Row {
        const char* name;
        const display::DisplayObject* row;
    } centred[] = {{"text button", panel.text.get()}, {"round button", panel.round.get()},
                   {"text", panel.words.get()}, {"back", panel.back.get()}};
    for (const Row& r : centred)
        EXPECT_NEAR(r.row->x() + r.row->width() / 2, 130, 1e-9) << r.name;
    EXPECT_EQ(panel.text->width(), 260 - 2 * m);
    EXPECT_EQ(panel.words->width(), 260 - 2 * m);
    EXPECT_GT(panel.words->height(), 1.5 * game::Config::TEXT_FORMAT_TINY_LIGHT.size) << "fitted to its lines";

    // Two objects: one row as high as the taller, each centred in it, at the margins.
    EXPECT_EQ(pairRow.height(), 40);
    EXPECT_EQ(panel.left->bounds(&panel).x, m);
    EXPECT_EQ(panel.left->y(), 15);
    EXPECT_EQ(panel.right->bounds(&panel).right(), 260 - m);
    EXPECT_EQ(panel.right->y(), 0);
}

TEST(Panel, TheSwitchLabelFitsBesideItAndTheRowsReportTheirTriggers)
{
    MenuStage stage;
    RowsPanel& panel = openRows(stage);
    const double m = Panel::OUTER_MARGIN;

    // The label stands left of the switch, 20 points high, shrunk until it fits.
    display::Container& switchRow = *panel.toggle->parent();
    auto* label = dynamic_cast<display::TextField*>(switchRow.childAt(0).get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->height(), 20);
    EXPECT_EQ(label->width(), 260 - 2 * m - panel.toggle->width() - 10);
    EXPECT_LT(label->textScale(), 1);
    EXPECT_LE(label->textBounds().right(), label->width() + 1e-9);
    EXPECT_EQ(label->format().horizontalAlign, display::HorizontalAlign::Left);
    EXPECT_EQ(panel.toggle->bounds(&panel).right(), 260 - m);

    stage.tapOn(*panel.text);
    stage.tapOn(*panel.round);
    bool wasOn = panel.toggle->isOn();
    stage.tapOn(*panel.toggle);
    stage.frames(0.3);
    EXPECT_EQ(panel.textTriggered, 1);
    EXPECT_EQ(panel.roundTriggered, 1);
    EXPECT_EQ(panel.changes, std::vector<bool>{!wasOn});

    // Without a handler the back button goes back, and so does the back key.
    EXPECT_EQ(panel.back->text(), "back");
    stage.tapOn(*panel.back);
    stage.frames(Menu::MOVE_TIME + testsupport::KitStage::FRAME);
    EXPECT_EQ(stage.menu().panels().size(), 1u);
}
