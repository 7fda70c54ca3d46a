// The info panel in the menu on a kit stage: the starfish, the four credits, the links
// flowed and centred under the line, the footer and the brand image; and what each
// link logs and opens.

#include "game/kit/CreditBuilder.h"
#include "game/data/Config.h"
#include "game/kit/TextButton.h"
#include "game/menu/Menu.h"
#include "game/panels/InfoPanel.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"
#include "platform/runtime/UrlOpener.h"
#include "platform/services/AppRatingService.h"
#include "support/TempDir.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

using game::InfoPanel;
using game::Panel;
using testsupport::MenuStage;

namespace {

// Starts the stage, navigates to "Info" and runs the clock until the panel has moved in, so
// callers can measure and tap at once. It throws instead of using ASSERT_NE because gtest's fatal
// assertions only work in functions returning void. The reference points into the stage's menu, so
// the stage must outlive it.
InfoPanel& openInfo(MenuStage& stage)
{
    stage.start();
    stage.navigateTo("Info");
    // One frame more than the move takes, so positions are not read in the middle of the
    // transition.
    stage.frames(game::Menu::MOVE_TIME + testsupport::KitStage::FRAME);
    auto* panel = dynamic_cast<InfoPanel*>(stage.menu().currentPanel());
    if (!panel)
        throw std::logic_error("InfoPanelTest: the info panel did not open");
    return *panel;
}

// Collects the texts in child order from direct children only; a field nested in a further
// container is not found.
std::vector<std::string> textsIn(const display::Container& container)
{
    std::vector<std::string> texts;
    for (const auto& child : container.children())
        if (auto* field = dynamic_cast<const display::TextField*>(child.get()))
            texts.push_back(field->text());
    return texts;
}

// Casts to a reference, so a child of another type ends the test with std::bad_cast instead of
// handing back a null pointer.
const game::TextButton& link(const InfoPanel& panel, int index)
{
    return dynamic_cast<const game::TextButton&>(*panel.links().childAt(index));
}

} // namespace

TEST(InfoPanel, StarfishCreditsLinksAndFooterStackUpUnderTheBrandImage)
{
    MenuStage stage;
    InfoPanel& panel = openInfo(stage);
    // The width between the two margins; the credits and the footer are both measured against it.
    const double m = Panel::OUTER_MARGIN, inner = InfoPanel::WIDTH - 2 * m;
    ASSERT_EQ(panel.width(), InfoPanel::WIDTH);

    auto* starfish = dynamic_cast<const display::Image*>(panel.childAt(0).get());
    ASSERT_NE(starfish, nullptr);
    EXPECT_EQ(starfish->x(), m - 5);
    EXPECT_EQ(starfish->y(), m);

    // Four entries, each a title over its content, 10 points apart.
    const game::CreditBuilder& credits = panel.credits();
    EXPECT_EQ(credits.x(), m);
    EXPECT_EQ(credits.y(), starfish->y() + starfish->height() + 5);
    std::vector<std::string> texts = textsIn(credits);
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "Development:");
    EXPECT_EQ(texts[2], "Photo Editing:");
    EXPECT_EQ(texts[4], "Music:");
    EXPECT_EQ(texts[6], "Powered By:");
    EXPECT_NE(texts[7].find("SDL2"), std::string::npos) << texts[7];
    // Odd children are contents and even ones titles. Content 3 has to start TITLE_HEIGHT below
    // the top of title 2, while title 4 has to start 10 points below the bottom of content 3.
    // Child 0 has nothing above it and only its width is checked.
    for (int i = 0; i < 8; ++i) {
        const display::DisplayObject& field = *credits.childAt(i);
        EXPECT_EQ(field.width(), inner) << texts[std::size_t(i)];
        const display::DisplayObject* above = i > 0 ? credits.childAt(i - 1).get() : nullptr;
        if (i % 2 == 1) {
            EXPECT_EQ(field.y(), above->y() + game::CreditBuilder::TITLE_HEIGHT);
        } else if (above) {
            EXPECT_NEAR(field.y(), above->y() + above->height() + 10, 1e-9);
        }
    }

    // The links flow into rows centred across the inner width, 20 points apart, rows
    // 10 apart: "Rate App" and "Send Feedback", then "View Privacy Policy".
    EXPECT_EQ(link(panel, 0).text(), "Rate App");
    EXPECT_EQ(link(panel, 1).text(), "Send Feedback");
    EXPECT_EQ(link(panel, 2).text(), "View Privacy Policy");
    // The links sit in a container of their own, so their bounds are taken in the panel's
    // coordinates; only then can they be compared with the credits and the panel's centre.
    display::Rectangle rate = link(panel, 0).bounds(&panel), feedback = link(panel, 1).bounds(&panel),
                       privacy = link(panel, 2).bounds(&panel);
    EXPECT_EQ(rate.height, InfoPanel::LINK_HEIGHT);
    EXPECT_EQ(rate.y, feedback.y);
    EXPECT_NEAR(feedback.x - rate.right(), 20, 1e-9);
    // The middle of the row is halfway between the first link's left edge and the second's right
    // edge. Half a point of deviation is allowed.
    EXPECT_NEAR((rate.x + feedback.right()) / 2, InfoPanel::WIDTH / 2, 0.5);
    EXPECT_NEAR(privacy.y, rate.bottom() + 10, 1e-9);
    EXPECT_NEAR(privacy.x + privacy.width / 2, InfoPanel::WIDTH / 2, 0.5);
    EXPECT_GT(rate.y, credits.bounds(&panel).bottom() + 12) << "under the line";

    // The footer: the version beside the platform's mark, above nothing of the links.
    const display::Container& footer = panel.footer();
    EXPECT_GE(footer.bounds(&panel).y, privacy.bottom());
    // Comparing the whole list also proves that the version is the only text field directly in the
    // footer.
    EXPECT_EQ(textsIn(footer), std::vector<std::string>{"version " + game::Config::appVersion()});
    display::Rectangle mark = footer.childAt(0)->bounds(&panel), maker = footer.childAt(1)->bounds(&panel);
    // The footer's two objects each reach one point past the inner width: the mark on the left,
    // the maker on the right.
    EXPECT_EQ(mark.x, m - 1);
    EXPECT_EQ(maker.right(), m + inner + 1);
    EXPECT_EQ(maker.bottom(), mark.bottom() - 11);

    // The brand image at the top right, not a row.
    display::Rectangle brand = panel.brandImage().bounds(&panel);
    EXPECT_EQ(brand.right(), InfoPanel::WIDTH - m);
    EXPECT_EQ(brand.y, m);
    EXPECT_LT(starfish->bounds(&panel).right(), brand.x);
}

TEST(InfoPanel, EachLinkLogsItsTypeAndOpensItsAddress)
{
    // Declared before the stage so that it is destroyed after it; the rating service is given this
    // directory's path.
    testsupport::TempDir storage;
    platform::AppRatingService& rating =
        platform::AppRatingService::initShared({.androidAppID = "com.orvane.quibly.go"}, storage.path());
    std::vector<std::string> opened;
    // The handler records each address in place of opening it, and returns true to report success.
    // It holds a reference to the local vector.
    platform::UrlOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    MenuStage stage;
    InfoPanel& panel = openInfo(stage);
    for (int i = 0; i < 3; ++i)
        stage.tapOn(link(panel, i));
    // Removed before the test ends, since the handler refers to a local that is about to go.
    platform::UrlOpener::setHandler(nullptr);

    // Exact equality checks the order of the taps, and also that each tap opened one address and
    // no more.
    EXPECT_EQ(opened, (std::vector<std::string>{rating.storePageUrl(), "mailto:quibly@orvane.com?subject=Quibly:%20Feedback",
                                                 "https://www.orvane.com/games/quibly/#privacy"}));
    // Puts together the full log line for each type, for example [Event] InfoButtonTriggered:
    // {"type":"rate"}.
    for (const char* type : {"rate", "feedback", "privacy"})
        EXPECT_TRUE(stage.kit().log().contains(std::string(R"([Event] InfoButtonTriggered: {"type":")") + type + "\"}"))
            << type;
}
