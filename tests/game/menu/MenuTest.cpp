// The menu on a kit stage: start-up indicator, navigation with its transitions, the
// back key, moving out and in, the logo against the glass and the safe area, and the
// frosted glass in register with the background on llvmpipe.

#include "game/data/Config.h"
#include "game/kit/Background.h"
#include "game/kit/MilkGlass.h"
#include "game/menu/AccentGlass.h"
#include "game/menu/Logo.h"
#include "game/menu/Menu.h"
#include "game/menu/PanelRegistry.h"
#include "game/menu/StartupIndicator.h"
#include "game/panels/GameModePanel.h"
#include "game/panels/StartPanel.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"
#include "support/ScriptedGameServices.h"
#include "support/menu/MenuStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using game::Menu;
using game::Panel;
using testsupport::KitStage;
using testsupport::MenuStage;

namespace {

// A panel of the height asked for that counts what the menu tells it.
class ProbePanel : public Panel {
public:
    // Counts every construction, whether through "Probe" or "Tall". It is static because the
    // panels are made inside the registry's factories, where a test has no instance to ask.
    static inline int made = 0;
    // Read by the "Tall" factory each time a panel is made, so a test can change the height up to
    // the moment it navigates there.
    static inline double tallHeight = 667;
    explicit ProbePanel(game::Player* player, double height) : Panel(player)
    {
        ++made;
        // The height given here is what the panel measures to the menu: with 120 on a menu 667
        // high the tests expect it to rest at y = 547.
        setCurrentY(height);
    }
    // Counts completed appearances, so the tests can tell a fade that has finished from one still
    // running, and a second appearance from the first.
    void onFadedIn() override { ++fadedIn; }
    int fadedIn = 0;
};

class MenuTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the factories stay registered from test to test. The
    // lambda of "Tall" captures nothing and looks up the static height when called; a height fixed
    // here could not vary between tests.
    static void SetUpTestSuite()
    {
        game::PanelRegistry::registerPanel("Probe", [](game::Player* p) { return std::make_shared<ProbePanel>(p, 120); });
        game::PanelRegistry::registerPanel(
            "Tall", [](game::Player* p) { return std::make_shared<ProbePanel>(p, ProbePanel::tallHeight); });
    }
    void SetUp() override
    {
        // Statics outlive a test, so both are put back before each one; otherwise the counts and
        // heights would depend on which tests ran earlier.
        ProbePanel::made = 0;
        // As tall as the menu of a 667-point stage without cutouts.
        ProbePanel::tallHeight = 667;
    }

    // Gives nullptr when the current panel is of another type, which is how the tests notice that
    // a navigation did not arrive. Tests with a local variable called probe must write
    // MenuTest::probe, since the local name hides this function even in its own initializer.
    static ProbePanel* probe(Menu& menu) { return dynamic_cast<ProbePanel*>(menu.currentPanel()); }
    // The logo's lower edge in the same coordinates as the glass's y, so the two can be compared
    // directly.
    static double logoBottom(Menu& menu) { return menu.logo().y() + menu.logoHeight(); }
};

} // namespace

TEST_F(MenuTest, TheStartupIndicatorNamesOnlyAServiceTheDeviceHas)
{
    auto gameCenter = std::make_shared<testsupport::ScriptedGameServices>();
    gameCenter->gameCenter = true;
    // Without a service the indicator still exists and keeps its size, but its text is empty. The
    // two scripted services differ only in the gameCenter flag, which alone decides the name
    // shown.
    struct Case {
        const char* name;
        std::shared_ptr<platform::GameServicePlatform> services;
        std::string text;
    } cases[] = {
        {"no game services", nullptr, ""},
        {"Game Center", gameCenter, "Logging into GameCenter ..."},
        {"Google Play", std::make_shared<testsupport::ScriptedGameServices>(), "Logging into Google Play ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuStage stage({.services = c.services});
        game::StartupIndicator* indicator = stage.menu().startupIndicator();
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->text(), c.text);
        EXPECT_EQ(indicator->y(), 667 - 60);
        EXPECT_EQ(indicator->width(), 375);
        EXPECT_EQ(indicator->height(), 60);
        // The glass does not exist before start(), so code that runs during start-up must expect a
        // null pointer here.
        EXPECT_EQ(stage.menu().glass(), nullptr);

        // The logo fades in over half a second.
        EXPECT_EQ(stage.menu().logo().alpha(), 0);
        // Half a second of frames is the full length of the fade, so the alpha has to be at its
        // end value, not merely close to it.
        stage.frames(0.5);
        EXPECT_DOUBLE_EQ(stage.menu().logo().alpha(), 1);

        // Held here: the menu lets go of the indicator when it starts.
        std::shared_ptr<display::DisplayObject> held = indicator->self();
        stage.start();
        EXPECT_EQ(stage.menu().startupIndicator(), nullptr);
        // Safe to ask only through the shared pointer; the raw pointer from above may dangle once
        // the menu has dropped its own reference.
        EXPECT_EQ(held->parent(), nullptr);
    }
}

TEST_F(MenuTest, AStartupTextTooWideIsSetSmallerAndCentredWithTheSpinner)
{
    MenuStage stage;
    // Built directly at 200 points instead of the stage's 375, because the narrow width is what
    // forces the text to shrink.
    auto indicator = std::make_shared<game::StartupIndicator>(200, 60, "Logging into Google Play ...");
    stage.kit().layer().addChild(indicator);
    // The test depends on the order of the indicator's children: the text is the last one, and the
    // child at index 1 is what gets measured together with it.
    const auto& text = *std::dynamic_pointer_cast<display::TextField>(indicator->childAt(-1));
    EXPECT_LT(text.format().size, game::Config::TEXT_FORMAT_TINY_LIGHT.size);
    display::Rectangle block = indicator->childAt(1)->boundsInParent().united(text.boundsInParent());
    EXPECT_LE(block.width, 200 - 20);
    // Equal margins left and right: a block 180 wide would start at 10 and end at 190, and 200 -
    // 190 is 10 again.
    EXPECT_NEAR(block.x, 200 - block.right(), 0.01);
    EXPECT_EQ(indicator->width(), 200);
}

TEST_F(MenuTest, StartsWithTheStartPanelOnTheGlassAndOnlyOnce)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    ASSERT_EQ(menu.panels().size(), 1u);
    Panel& start = *menu.currentPanel();
    EXPECT_NE(dynamic_cast<game::StartPanel*>(&start), nullptr);
    EXPECT_EQ(start.width(), 260);
    // With these numbers the panel starts at 57.5, so a half point is allowed here and is not
    // rounded away.
    EXPECT_EQ(start.x(), (375 - 260) / 2.0);
    EXPECT_EQ(start.y(), 667 - start.height());
    // The glass takes the panel's size at once; its accent bar stands above it and
    // does not count.
    EXPECT_EQ(menu.glass()->width(), 260);
    EXPECT_EQ(menu.glass()->boundsInParent().x, start.x());
    EXPECT_EQ(menu.glass()->y(), start.y());
    // The height is the stage's plus the overdraw, whatever the panel's own height. As the glass
    // starts at the panel's top, it runs on below the bottom of the stage and no lower edge comes
    // into view.
    EXPECT_EQ(menu.glass()->boundsInParent().height, 667 + Menu::OVERDRAW);
    EXPECT_FALSE(menu.isGlassMoving());
    EXPECT_EQ(menu.logo().y(), 0);

    // Written out instead of using EXPECT_THROW so that the message can be compared too.
    // ADD_FAILURE is reached only if the second start returns normally.
    try {
        menu.start(stage.player());
        ADD_FAILURE() << "a second start";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Menu started multiple times!");
    }
    EXPECT_EQ(menu.panels().size(), 1u);
}

TEST_F(MenuTest, APanelCrossFadesWhileTheGlassStretchesAndRequestsMeanwhileCreateNothing)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    Panel* start = menu.currentPanel();
    // Drops what starting has recorded, so that the list compared below holds nothing but the
    // sound of the navigation.
    stage.kit().clearSounds();
    stage.navigateTo("Probe");
    ProbePanel* probe = MenuTest::probe(menu);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(stage.kit().sounds(), std::vector<std::string>{"click"});
    // Neither panel takes touches during the transition, so a tap on the one fading out cannot
    // start another action.
    EXPECT_FALSE(start->touchable());
    EXPECT_FALSE(probe->touchable());
    EXPECT_EQ(probe->alpha(), 0);

    stage.frames(0.3);
    EXPECT_TRUE(menu.isGlassMoving());
    // The values fit linear fades of half a second, the old panel's from the beginning and the new
    // one's from 0.25 s: 1 - 0.3 / 0.5 = 0.4 and (0.3 - 0.25) / 0.5 = 0.1. Together they end at
    // 0.75 s.
    EXPECT_NEAR(start->alpha(), 0.4, 0.02);
    EXPECT_NEAR(probe->alpha(), 0.1, 0.02);
    // Three requests while the glass is moving. They are dropped rather than queued: the count of
    // panels made stays at 1, the stack at 2, and the log has no complaint about a name.
    stage.navigateTo("Probe");
    stage.navigateTo("Album");
    stage.navigateBack();
    EXPECT_EQ(ProbePanel::made, 1);
    EXPECT_FALSE(stage.kit().log().contains("Invalid panel class"));
    EXPECT_EQ(menu.panels().size(), 2u);

    // Together with the 0.3 s above this makes 0.75 s, the length of the transition, plus one
    // frame so that the last step is certain to have run.
    stage.frames(0.45 + KitStage::FRAME);
    EXPECT_FALSE(menu.isGlassMoving());
    EXPECT_EQ(stage.panelsShown(), std::vector<Panel*>{probe});
    EXPECT_EQ(probe->alpha(), 1);
    EXPECT_TRUE(probe->touchable());
    // The start panel is off the display by now, yet its touchability is restored, so it is ready
    // for use when the player comes back to it.
    EXPECT_TRUE(start->touchable());
    EXPECT_EQ(probe->fadedIn, 1);
    EXPECT_EQ(menu.glass()->width(), probe->width());
    EXPECT_EQ(menu.glass()->y(), 667 - 120);
}

TEST_F(MenuTest, APanelNameWithoutAPanelIsReportedAndChangesNothing)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    // Taken before the failed requests: a panel added to the display but not to the stack would
    // show up as a difference in this number.
    int children = menu.numChildren();
    stage.kit().clearSounds();
    for (const char* name : {"Nowhere", "settings"}) {
        stage.navigateTo(name);
        EXPECT_TRUE(stage.kit().log().contains(std::string("[Warning] Invalid panel class: ") + name));
    }
    EXPECT_EQ(menu.panels().size(), 1u);
    EXPECT_EQ(menu.numChildren(), children);
    EXPECT_FALSE(menu.isGlassMoving());
    // The click belongs to a navigation that takes place; a refused name stays silent.
    EXPECT_TRUE(stage.kit().sounds().empty());
}

TEST_F(MenuTest, TheBackKeyTwiceInQuickSuccessionLeavesExactlyTheStartPanel)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    Panel* start = menu.currentPanel();
    stage.navigateTo("GameMode");
    // Pressed while the mode panel still fades in: nothing happens.
    stage.frames(0.3);
    stage.kit().back();
    // 0.3 + 0.5 s is past the 0.75 s of the transition, so the mode panel stands complete. Had the
    // early press been remembered, the stack would be back at one panel here.
    stage.frames(0.5);
    ASSERT_EQ(menu.panels().size(), 2u);
    auto* modes = dynamic_cast<game::GameModePanel*>(menu.currentPanel());
    ASSERT_NE(modes, nullptr);
    // A weak pointer watches the panel without keeping it alive, so that expired() below can prove
    // the stack held the last reference. It has to be taken before the pop, and the raw pointer
    // modes must not be used after it.
    std::weak_ptr<Panel> left = menu.panels().back();

    // The second press comes while the first one's transition runs.
    EXPECT_TRUE(stage.kit().back());
    // Still within the return transition, when the stack already leads back to the start panel;
    // the second press must neither pop that one nor disturb the fade.
    stage.frames(0.1);
    stage.kit().back();
    stage.frames(1);
    EXPECT_EQ(menu.panels().size(), 1u);
    EXPECT_EQ(menu.currentPanel(), start);
    EXPECT_EQ(stage.panelsShown(), std::vector<Panel*>{start});
    EXPECT_EQ(start->alpha(), 1);
    EXPECT_TRUE(left.expired()) << "the popped panel is disposed and let go";

    // On the start panel the key is the platform's: nobody prevents its default.
    EXPECT_FALSE(stage.kit().back());
    stage.frames(1);
    EXPECT_EQ(menu.panels().size(), 1u);
}

TEST_F(MenuTest, MovingInWithoutATargetReturnsThePanelThatWasCurrent)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    stage.navigateTo("Probe");
    stage.frames(1);
    ProbePanel* probe = MenuTest::probe(menu);
    stage.kit().clearSounds();

    bool out = false;
    // The callback is to run once the move is over; the flag lets the test check that after the
    // frames have passed.
    menu.moveOut([&] { out = true; });
    // Touches are off from the first moment of moving out and come back only when moving in has
    // finished.
    EXPECT_FALSE(menu.touchable());
    EXPECT_EQ(stage.kit().sounds(), std::vector<std::string>{"woosh"});
    stage.navigateTo("Tall");
    stage.frames(0.75 + KitStage::FRAME);
    EXPECT_TRUE(out);
    EXPECT_EQ(ProbePanel::made, 1) << "no navigation while moving out";
    // Everything parks just beyond an edge: the logo exactly its own height above the top, the
    // glass and the panel with their top at 667, the bottom of the stage.
    EXPECT_DOUBLE_EQ(menu.logo().y(), -menu.logoHeight());
    EXPECT_EQ(menu.glass()->y(), 667);
    EXPECT_EQ(probe->y(), 667);

    menu.moveIn();
    // The 0.75 s of the move are split into 0.4 and 0.35 to look at it on the way, where touches
    // must still be off and the panel not yet told that it has arrived.
    stage.frames(0.4);
    EXPECT_FALSE(menu.touchable());
    EXPECT_EQ(probe->fadedIn, 1) << "from its first appearance only";
    stage.frames(0.35 + KitStage::FRAME);
    EXPECT_TRUE(menu.touchable());
    // Coming back counts as a fresh appearance, so a panel must expect onFadedIn more than once in
    // its life.
    EXPECT_EQ(probe->fadedIn, 2);
    EXPECT_EQ(menu.panels().size(), 2u);
    EXPECT_EQ(menu.currentPanel(), probe);
    EXPECT_EQ(probe->y(), 667 - 120);
    EXPECT_EQ(menu.glass()->y(), 667 - 120);
    EXPECT_EQ(menu.logo().y(), 0);
}

TEST_F(MenuTest, MovingInOntoATargetPushesItAboveThePanelThatWasCurrent)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    Panel* start = menu.currentPanel();
    // Moving out works without a callback as well; the full second leaves the 0.75 s of the move
    // clearly behind.
    menu.moveOut();
    stage.frames(1);

    menu.moveIn("Probe");
    ProbePanel* probe = MenuTest::probe(menu);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(menu.panels().size(), 2u);
    // Checked before a single frame has passed: the change of panels happens at once, out of
    // sight, with no cross-fade as in a normal navigation.
    EXPECT_EQ(stage.panelsShown(), std::vector<Panel*>{probe});
    // Moving out had left the start panel at the bottom edge. If it stayed there, going back would
    // show a panel that lies below the stage.
    EXPECT_EQ(start->y(), 667 - start->height()) << "put back where it rests";
    EXPECT_EQ(menu.glass()->width(), probe->width());
    stage.frames(0.75 + KitStage::FRAME);
    EXPECT_EQ(probe->y(), 667 - 120);
    EXPECT_EQ(probe->fadedIn, 1);

    // Its way back leads to the start panel.
    stage.navigateBack();
    stage.frames(0.75 + KitStage::FRAME);
    EXPECT_EQ(stage.panelsShown(), std::vector<Panel*>{start});
    EXPECT_EQ(start->alpha(), 1);
    EXPECT_EQ(menu.glass()->y(), start->y());
}

TEST_F(MenuTest, APanelAsTallAsTheMenuPushesTheLogoUpToThreePointsAboveTheGlass)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    stage.navigateTo("Tall");
    // Goes frame by frame, because the rule has to hold on the way and not just at the end. The
    // glass must count as moving as soon as navigateTo returns, or the body would never run.
    while (menu.isGlassMoving()) {
        stage.frames(KitStage::FRAME);
        EXPECT_LE(menu.logo().y(), 0);
        // An upper bound, not an equality: while the glass is still low the logo rests at 0 with
        // room to spare, and only a rising glass pushes it. The tiny allowance is for
        // floating-point rounding.
        EXPECT_LE(logoBottom(menu), menu.glass()->y() - Menu::LOGO_GAP + 1e-9);
    }
    // A panel of 667 on a menu of 667 brings the glass to y = 0, so the logo's lower edge ends at
    // -3, above the stage.
    EXPECT_EQ(menu.glass()->y(), 0);
    EXPECT_NEAR(logoBottom(menu), -Menu::LOGO_GAP, 1e-9);
    EXPECT_FALSE(menu.logo().visible()) << "its glass has left the stage";

    // Back on the start panel the logo comes down to its place again.
    stage.navigateBack();
    stage.frames(0.75 + KitStage::FRAME);
    EXPECT_EQ(menu.logo().y(), 0);
    EXPECT_TRUE(menu.logo().visible());

    // Moving in onto the tall panel keeps the logo above the glass all the way.
    menu.moveOut();
    stage.frames(1);
    menu.moveIn("Tall");
    // A fixed number of frames, not tied to the state of the glass: the check after the loop
    // relies on the move being over within these 50.
    for (int i = 0; i < 50; ++i) {
        stage.frames(KitStage::FRAME);
        EXPECT_LE(logoBottom(menu), menu.glass()->y() - Menu::LOGO_GAP + 1e-9);
    }
    EXPECT_NEAR(logoBottom(menu), -Menu::LOGO_GAP, 1e-9);
}

TEST_F(MenuTest, TheLogoTitleHidesOnceItsGlassHasLeftTheSafeArea)
{
    // A cutout of 44 points; the tall panel fills the safe area, so the logo's glass
    // ends 3 points above the safe area's top, its title hidden but the glass still
    // covering the cutout.
    const double safeTop = 44;
    // Must be set before navigating, as the factory reads it then. 667 - 44 = 623 is the height
    // left for the menu below the cutout.
    ProbePanel::tallHeight = 667 - safeTop;
    MenuStage stage({.safeAreaTop = safeTop});
    stage.start();
    Menu& menu = stage.menu();
    const game::Logo& logo = menu.logo();
    EXPECT_TRUE(logo.visible());
    EXPECT_TRUE(logo.title().visible());

    int titleHidden = 0;
    // Called after every frame in both directions, up to the tall panel and back, so visibility
    // has to follow the logo's position and not the kind of navigation.
    auto expectTheRule = [&] {
        // The glass's lower edge in stage coordinates.
        double edge = safeTop + logo.y() + logo.logoHeight();
        // The menu's coordinates begin at the safe area's top, hence the 44 added above. At rest
        // under the tall panel the edge is 44 - 3 = 41: above 0, so the glass shows, but not above
        // 44, so the title is hidden.
        EXPECT_EQ(logo.visible(), edge > 0) << edge;
        EXPECT_EQ(logo.title().visible(), edge > safeTop) << edge;
        titleHidden += !logo.title().visible();
    };
    stage.navigateTo("Tall");
    while (menu.isGlassMoving()) {
        stage.frames(KitStage::FRAME);
        expectTheRule();
    }
    // Guards against an empty proof: without it the rule could pass in a run where the title was
    // never hidden on the way.
    EXPECT_GT(titleHidden, 0);
    EXPECT_TRUE(logo.visible());
    EXPECT_FALSE(logo.title().visible());
    EXPECT_NEAR(logo.y() + logo.logoHeight(), -Menu::LOGO_GAP, 1e-9);

    stage.navigateBack();
    while (menu.isGlassMoving()) {
        stage.frames(KitStage::FRAME);
        expectTheRule();
    }
    EXPECT_TRUE(logo.title().visible());
}

TEST_F(MenuTest, TheLogoTitleIsAsWideAsTheScreenAllowsAndTheGlassEndsBelowIt)
{
    // The narrow case gives the title nine tenths of the width, 0.9 * 375 = 337.5; the wide one
    // would reach 921.6 and is held at 500.
    struct Case {
        double width, titleWidth;
    } cases[] = {{375, 337.5}, {1024, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MenuStage stage;
        game::Logo logo(c.width, Menu::OVERDRAW);
        const display::TextField& title = logo.title();
        EXPECT_NEAR(title.width(), c.titleWidth, 0.5);
        double margin = (c.width - title.width()) / 2;
        EXPECT_NEAR(title.x(), margin, 1e-9);
        // The top margin equals the side margin up to 30 points: 18.75 at a width of 375, but 30
        // at 1024, where the sides have 262. The same value returns below the title in the logo's
        // height.
        EXPECT_NEAR(title.y(), std::min(30.0, margin), 1e-9);
        EXPECT_NEAR(logo.logoHeight(), title.y() + title.height() + std::min(30.0, margin), 1e-9);
        display::Rectangle glass = logo.glass().boundsInParent();
        // The glass begins above the logo's own top by the overdraw, so the area over the logo
        // stays covered as well.
        EXPECT_NEAR(glass.y, -Menu::OVERDRAW, 1e-4);
        EXPECT_NEAR(glass.bottom(), logo.logoHeight(), 1e-4);
        EXPECT_EQ(glass.width, c.width);
        EXPECT_NE(title.filter(), nullptr);
    }
}

TEST(MilkGlass, ShowsTheBlurredBackgroundInRegisterWhereverGlassAndPhotoStand)
{
    KitStage kit(375, 667, KitStage::Screen::Headless);
    auto background = kit.layer().addChild(std::make_shared<game::Background>(375, 667));
    // The background is set for the class, not for one glass, so it must be in place before the
    // glass is drawn and is shared by every glass made afterwards.
    game::MilkGlass::setBackground(background);
    std::shared_ptr<display::Texture> blurred = background->blurredTexture();
    ASSERT_NE(blurred, nullptr);
    // Both textures must measure the same in points, or the scale used for the reference below
    // would not put the blurred photo over the sharp one.
    EXPECT_DOUBLE_EQ(blurred->width(), background->texture()->width());
    auto glass = kit.layer().addChild(std::make_shared<game::AccentGlass>(150, 120));

    // The glass stands at a half point, then with the photo shifted right, then partly off the
    // left edge with the photo shifted left, so a mistake in either position shows up.
    struct Case {
        double glassX, glassY, offsetX;
    } cases[] = {{40.5, 200, 0}, {180, 430, 25}, {-30, 10, -60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glassX);
        glass->setPosition(c.glassX, c.glassY);
        background->setOffsetX(c.offsetX);
        kit.frame();
        platform::Bitmap withGlass = kit.shot();

        // The glass has to be out of the way for the next two shots, the sharp photo alone and
        // then the reference; it is shown again at the end of each round.
        glass->setVisible(false);
        kit.frame();
        platform::Bitmap sharp = kit.shot();
        // The blurred photo laid over the whole stage exactly where the sharp one lies.
        auto reference = std::make_shared<display::Image>(blurred);
        // With the pivot centred, scaling to the stage's height and placing the image at the
        // middle plus the offset repeats the way the background itself lies.
        reference->alignPivot();
        reference->setScale(667 / blurred->height());
        reference->setPosition(375 / 2.0 + c.offsetX, 667 / 2.0);
        kit.layer().addChild(reference);
        kit.frame();
        platform::Bitmap expected = kit.shot();
        reference->removeFromParent();
        glass->setVisible(true);

        int worst = 0, fromSharp = 0;
        // Pixels are two per point. The loops stay 2 pixels inside the glass to keep off its edges
        // and take every third pixel. For the glass at -30 the left bound would be -58, so it is
        // raised to 0.
        for (int y = int(2 * c.glassY) + 2; y < int(2 * (c.glassY + 120)) - 2; y += 3)
            for (int x = std::max(0, int(2 * c.glassX) + 2); x < int(2 * (c.glassX + 150)) - 2; x += 3)
                for (int ch = 0; ch < 3; ++ch) {
                    // Two maxima with opposite aims: no sampled channel may stray far from the
                    // blurred reference, while at least one must differ clearly from the sharp
                    // photo. The second rules out a glass that is simply transparent.
                    worst = std::max(worst, std::abs(withGlass.pixel(x, y)[ch] - expected.pixel(x, y)[ch]));
                    fromSharp = std::max(fromSharp, std::abs(withGlass.pixel(x, y)[ch] - sharp.pixel(x, y)[ch]));
                }
        EXPECT_LE(worst, 3);
        EXPECT_GT(fromSharp, 30) << "the glass shows the sharp photo";
        // The accent bar above the glass, in the accent colour.
        const std::uint8_t* bar = withGlass.pixel(std::max(2, int(2 * c.glassX) + 20), int(2 * c.glassY) - 3);
        // The sample lies 3 pixels above the glass, at (101, 397) for the first case; the accent
        // bar must therefore lie outside the glass's own area.
        EXPECT_NEAR(bar[0], 0x00, 3);
        EXPECT_NEAR(bar[1], 0x68, 3);
        EXPECT_NEAR(bar[2], 0xA6, 3);
        KitStage::keep(withGlass, "milk-glass-" + std::to_string(int(c.glassX)));
    }
    // The setting outlives this test, so it is cleared to keep later glass from using a background
    // that belongs to this stage.
    game::MilkGlass::setBackground(nullptr);
}

TEST_F(MenuTest, ResizedItEndsAMoveOnItsWayAndStandsWhereTheNewSizePutsIt)
{
    MenuStage stage;
    stage.start();
    Menu& menu = stage.menu();
    stage.navigateTo("Probe");
    stage.frames(0.3);
    // Comes 0.3 s into a transition of 0.75 s. The move is finished, not cancelled: the panel is
    // told once that it has arrived, without another frame being run.
    menu.setSize(500, 800, 0);
    ProbePanel* probe = MenuTest::probe(menu);
    ASSERT_NE(probe, nullptr);
    EXPECT_FALSE(menu.isGlassMoving());
    EXPECT_EQ(probe->fadedIn, 1);
    EXPECT_EQ(probe->alpha(), 1);
    EXPECT_TRUE(probe->touchable());
    EXPECT_EQ(stage.panelsShown(), std::vector<Panel*>{probe});
    EXPECT_EQ(probe->x(), (500 - probe->width()) / 2);
    EXPECT_EQ(probe->y(), 800 - 120);
    // The glass's x is its middle, 500 / 2, whereas the panel's x is its left edge. The tests
    // above therefore compare the glass's bounds, not its x, with the panel.
    EXPECT_EQ(menu.glass()->x(), 250);
    EXPECT_EQ(menu.glass()->y(), 800 - 120);
    EXPECT_EQ(menu.logo().y(), 0);
    // Nine tenths of 500, still below the limit of 500 points, so the title grows with the menu.
    EXPECT_NEAR(menu.logo().title().width(), 450, 0.5);

    // Out of the way during a game it stays out at the new size, and comes back to it.
    menu.moveOut();
    stage.frames(0.75 + KitStage::FRAME);
    menu.setSize(400, 600, 0);
    // The parked position follows the new height: a panel left at 800 would still be hidden, but
    // would start its way back from the wrong place.
    EXPECT_EQ(probe->y(), 600);
    EXPECT_EQ(menu.glass()->y(), 600);
    EXPECT_DOUBLE_EQ(menu.logo().y(), -menu.logoHeight());
    menu.moveIn();
    stage.frames(0.75 + KitStage::FRAME);
    EXPECT_EQ(probe->x(), (400 - probe->width()) / 2);
    EXPECT_EQ(probe->y(), 600 - 120);
    EXPECT_EQ(menu.glass()->y(), 600 - 120);
    EXPECT_EQ(menu.logo().y(), 0);
}

TEST_F(MenuTest, ALogoLaidOutAgainIsTheLogoMadeForThatWidth)
{
    MenuStage stage;
    game::Logo resized(375, Menu::OVERDRAW);
    // Laying out again takes the width and a second value matching the constructor's third, while
    // the overdraw stays as given at construction. The comparison fails if anything of the first
    // layout at 375 remains.
    resized.layOut(1024, 20);
    game::Logo made(1024, Menu::OVERDRAW, 20);
    EXPECT_DOUBLE_EQ(resized.title().width(), made.title().width());
    EXPECT_DOUBLE_EQ(resized.title().x(), made.title().x());
    EXPECT_DOUBLE_EQ(resized.title().y(), made.title().y());
    EXPECT_DOUBLE_EQ(resized.logoHeight(), made.logoHeight());
    EXPECT_EQ(resized.glass().boundsInParent(), made.glass().boundsInParent());
}
