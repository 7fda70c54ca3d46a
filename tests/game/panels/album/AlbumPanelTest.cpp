// The album panel in the menu on a kit stage, over a served album of 24 standard and 3
// bonus images of which the guest owns 20: its size and rows, the grid of the
// collection (columns, bands, thumbnails, numbers, the bonus section or the lines that
// hint at it, the trade button, the badge), touches on the grid on the virtual clock,
// completing the album, the thumbnails' retry dialog, the shop's slide, and the order in
// which the back button closes the viewer, the shop and the panel.

#include "AlbumStage.h"

#include "game/board/RingCounter.h"
#include "game/panels/album/ImageGrid.h"
#include "game/panels/album/ImageViewer.h"
#include "game/panels/album/TitleRow.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Player.h"
#include "game/kit/BackButton.h"
#include "game/kit/ProgressIndicator.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"
#include "game/menu/AccentGlass.h"
#include "game/menu/Logo.h"
#include "game/menu/Menu.h"
#include "game/modals/ConfirmDialog.h"
#include "game/modals/TriumphDialog.h"
#include "game/panels/album/AlbumShop.h"
#include "game/panels/StartPanel.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Image.h"
#include "platform/display/textures/TextureAtlas.h"
#include "platform/ui/ScrollContainer.h"

#include <gtest/gtest.h>

using game::AlbumPanel;
using game::ImageGrid;
using testsupport::AlbumStage;
using testsupport::KitStage;

namespace {

constexpr double kRow = 375.0 / 8;  // a phone's panel: 8 columns
const double kTransition = game::Menu::MOVE_TIME + KitStage::FRAME;

template <typename T>
T* findNamed(const display::DisplayObject& root, const std::string& name)
{
    if (auto* found = dynamic_cast<const T*>(&root); found && root.name() == name)
        return const_cast<T*>(found);
    if (auto* container = dynamic_cast<const display::Container*>(&root))
        for (const auto& child : container->children())
            if (T* found = findNamed<T>(*child, name))
                return found;
    return nullptr;
}

std::vector<std::string> textsOf(const display::Container& layer)
{
    std::vector<std::string> texts;
    for (const auto& child : layer.children())
        if (auto* field = dynamic_cast<const display::TextField*>(child.get()))
            texts.push_back(field->text());
    return texts;
}

// The thumbnail drawn in the image's cell; null for a missing image.
const display::Image* thumbnailOf(ImageGrid& grid, int imageIndex)
{
    for (const auto& child : grid.layers().thumbnails->children())
        if (child->boundsInParent() == *grid.cell(imageIndex))
            return dynamic_cast<const display::Image*>(child.get());
    return nullptr;
}

void tapOn(AlbumStage& stage, const display::DisplayObject& object)
{
    display::Rectangle box = object.bounds(nullptr);
    stage.kit().tap(box.x + box.width / 2, box.y + box.height / 2);
}

// A shop that only says it was advanced; "cancel" when the test says so.
class TestShop : public game::AlbumShop {
public:
    TestShop(double width, double height) : width(width), height(height) {}
    void advanceTime(double passedSeconds) override { advanced += passedSeconds; }
    double width, height;
    double advanced = 0;
};

struct ShopFactory {
    ShopFactory()
    {
        game::AlbumShop::setFactory([this](double width, double height, game::Player&, auto atlas) {
            shop = std::make_shared<TestShop>(width, height);
            EXPECT_NE(atlas, nullptr);
            return shop;
        });
    }
    ~ShopFactory() { game::AlbumShop::setFactory(nullptr); }
    std::shared_ptr<TestShop> shop;
};

} // namespace

TEST(AlbumPanel, IsSizedForTheStageWithItsRowsFromTheTop)
{
    // 80 % of the stage, but never under 375 points; at most 745 high, unless the
    // logo would not fit above it.
    EXPECT_EQ(AlbumPanel::widthFor(400), 400);
    EXPECT_EQ(AlbumPanel::widthFor(600), 480);
    EXPECT_EQ(AlbumPanel::widthFor(1023), 818);
    EXPECT_EQ(AlbumPanel::heightFor(1024, 150), 745);
    EXPECT_EQ(AlbumPanel::heightFor(800, 150), 800);
    EXPECT_EQ(AlbumPanel::heightFor(667, 150), 667);

    // Made by the menu (the safe area) on a stage of that width.
    for (double stageWidth : {600.0, 400.0}) {
        KitStage kit(stageWidth, 1000);
        auto menu = kit.layer().addChild(std::make_shared<game::Menu>(stageWidth, 1000));
        ASSERT_LT(menu->logoHeight(), 1000 - 745);
        auto panel = std::make_shared<AlbumPanel>(nullptr);
        EXPECT_EQ(panel->width(), AlbumPanel::widthFor(stageWidth));
        EXPECT_EQ(panel->height(), 745);
        EXPECT_EQ(panel->mask() != nullptr, stageWidth == 600) << "clipped only when narrower than the stage";
        const game::TitleRow& title = panel->titleRow();
        EXPECT_EQ(title.boundsInParent(), display::Rectangle(0, 0, panel->width(), 32 + 10));
        EXPECT_EQ(title.icon().boundsInParent(), display::Rectangle(5, 5, 40, 32));
        EXPECT_EQ(title.ownedCounter().x(), 5 + 40 + 3);
        EXPECT_NEAR(title.availableText().x(), title.ownedCounter().x() + title.ownedCounter().width() + 2, 1e-9);
        EXPECT_NEAR(title.availableText().boundsInParent().bottom(), title.ownedCounter().boundsInParent().bottom(), 1e-9);
        EXPECT_NEAR(title.ringCounter().x() + title.ringCounter().rightWidth(), panel->width() - 5, 1e-9);
        EXPECT_EQ(panel->contentTop(), 42);
        EXPECT_EQ(panel->contentHeight(), 745 - 42 - 36 - 2 * 5);
        ASSERT_NE(panel->progressIndicator(), nullptr);
        EXPECT_EQ(panel->progressIndicator()->boundsInParent(),
                  display::Rectangle(0, 42, panel->width(), panel->contentHeight()));
        auto back = std::dynamic_pointer_cast<game::BackButton>(panel->childAt(-1));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->y(), 42 + panel->contentHeight() + 5 + 6);
        menu->removeFromParent(display::Dispose::Yes);
    }
}

TEST(AlbumPanel, GridShowsTheCollectionInColumnsOnBandsWithTheLinesThatHintAtTheBonus)
{
    EXPECT_EQ(ImageGrid::columnsFor(300), 6);
    EXPECT_EQ(ImageGrid::columnsFor(500), 10) << "11 would fit; 10 at most";
    EXPECT_EQ(ImageGrid::columnsFor(375), 8);

    AlbumStage stage;
    AlbumPanel& panel = stage.open();
    ASSERT_NE(panel.grid(), nullptr);
    EXPECT_EQ(panel.progressIndicator(), nullptr) << "the grid took its place";
    ImageGrid& grid = stage.grid();
    EXPECT_EQ(grid.y(), panel.contentTop());
    EXPECT_EQ(grid.numColumns(), 8);
    EXPECT_DOUBLE_EQ(grid.rowHeight(), kRow);

    // "Add Images" at the top right; the grid 10 points below it.
    game::RoundButton* trade = grid.tradeButton();
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->text(), "Add Images");
    EXPECT_EQ(trade->x() + trade->width(), 375 - 6);
    EXPECT_EQ(trade->y(), 15);
    EXPECT_EQ(grid.drawing().y(), 15 + 36 + 10);

    // 24 standard images: 3 rows, bands behind the first and the third.
    const ImageGrid::Layers& layers = grid.layers();
    ASSERT_EQ(layers.bands->numChildren(), 2);
    EXPECT_EQ(layers.bands->childAt(0)->boundsInParent(), display::Rectangle(0, 0, 375, kRow));
    EXPECT_EQ(layers.bands->childAt(1)->boundsInParent(), display::Rectangle(0, 2 * kRow, 375, kRow));
    EXPECT_DOUBLE_EQ(layers.bands->childAt(0)->alpha(), 0.33);
    for (int k = 0; k < AlbumStage::kStandard; ++k)
        EXPECT_EQ(grid.cell(k), display::Rectangle((k % 8) * kRow, (k / 8) * kRow, kRow, kRow)) << k;
    EXPECT_FALSE(grid.cell(AlbumStage::kStandard).has_value()) << "no bonus image owned, no bonus cells";

    // Owned images as thumbnails, missing ones as their numbers.
    EXPECT_EQ(layers.thumbnails->numChildren(), 20);
    std::vector<int> missing = stage.missingStandard();
    ASSERT_EQ(missing.size(), 4u);
    ASSERT_EQ(layers.numbers->numChildren(), 4);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        auto* number = dynamic_cast<display::TextField*>(layers.numbers->childAt(int(i)).get());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), std::to_string(missing[i] + 1));
        display::Rectangle cell = *grid.cell(missing[i]);
        EXPECT_EQ(number->boundsInParent(), display::Rectangle(cell.x, cell.y, kRow - 2, kRow - 2));
        EXPECT_EQ(number->format().horizontalAlign, display::HorizontalAlign::Right);
        EXPECT_EQ(number->format().verticalAlign, display::VerticalAlign::Bottom);
        EXPECT_DOUBLE_EQ(number->alpha(), 0.5);
    }
    for (int index : stage.owned()) {
        const display::Image* thumb = thumbnailOf(grid, index);
        ASSERT_NE(thumb, nullptr) << index;
        EXPECT_EQ(thumb->texture()->source(), thumbnailOf(grid, stage.owned().front())->texture()->source());
    }

    // No bonus image: the two lines that hint at one, right-aligned, 20 points below.
    ASSERT_EQ(textsOf(*layers.texts), (std::vector<std::string>{"Complete the Album!", "Something nice might happen."}));
    auto title = std::dynamic_pointer_cast<display::TextField>(layers.texts->childAt(0));
    auto subtitle = std::dynamic_pointer_cast<display::TextField>(layers.texts->childAt(1));
    EXPECT_EQ(title->y(), 3 * kRow + 20);
    EXPECT_DOUBLE_EQ(title->width(), 375 - kRow / 5);
    EXPECT_EQ(title->format().horizontalAlign, display::HorizontalAlign::Right);
    EXPECT_DOUBLE_EQ(title->alpha(), 0.66);
    EXPECT_EQ(subtitle->format().font, "Ubuntu-L");
    EXPECT_DOUBLE_EQ(subtitle->y(), title->y() + title->height() + 10);
    EXPECT_DOUBLE_EQ(subtitle->alpha(), 0.5);
    EXPECT_EQ(layers.badges->numChildren(), 0);

    // The title row: 20 of the 24 standard images, and the rings.
    EXPECT_EQ(panel.titleRow().ownedCounter().text(), "20");
    EXPECT_EQ(panel.titleRow().availableText().text(), "/ 24");
    EXPECT_EQ(panel.titleRow().numRings(), stage.player().albumStats()->numRings());
    EXPECT_NE(stage.kit().log().lines().size(), 0u);
    EXPECT_TRUE(stage.kit().log().contains("[Info] Refreshed remote album stats."));
}

TEST(AlbumPanel, OwningEveryStandardImageGrantsTheBonusImagesWithTheTriumphWhenTheGridIsBuilt)
{
    AlbumStage stage;
    game::AlbumStats& stats = *stage.player().albumStats();
    stats.acquireImages(0, stage.missingStandard());
    ASSERT_EQ(stats.numOwnedImages(), AlbumStage::kStandard);

    AlbumPanel& panel = stage.open();
    const auto& log = stage.kit().log();
    EXPECT_TRUE(log.contains("[Info] Bonus levels missing - adding them now."));
    EXPECT_TRUE(log.contains(R"([Event] AlbumCompleted: {"albumName":"default","numPurchases":2})"));
    EXPECT_NE(dynamic_cast<game::TriumphDialog*>(stage.kit().modals().modal()), nullptr);
    EXPECT_EQ(stats.numOwnedImages(), AlbumStage::kStandard + AlbumStage::kBonus);
    EXPECT_TRUE(log.contains("[Info] Added image(s): 24,25,26"));

    // The grid again, with its bonus section under the label; nothing is missing now.
    ImageGrid& grid = stage.grid();
    EXPECT_EQ(grid.tradeButton(), nullptr);
    EXPECT_EQ(grid.drawing().y(), 0);
    const ImageGrid::Layers& layers = grid.layers();
    ASSERT_EQ(textsOf(*layers.texts), std::vector<std::string>{"Bonus Images"});
    auto label = std::dynamic_pointer_cast<display::TextField>(layers.texts->childAt(0));
    EXPECT_EQ(label->boundsInParent(), display::Rectangle(kRow / 5, 3 * kRow, 375 - kRow / 5, kRow - kRow / 5));
    EXPECT_EQ(label->format().verticalAlign, display::VerticalAlign::Bottom);
    EXPECT_DOUBLE_EQ(label->alpha(), 0.66);
    for (int k = 0; k < AlbumStage::kBonus; ++k)
        EXPECT_EQ(grid.cell(AlbumStage::kStandard + k), display::Rectangle(k * kRow, 4 * kRow, kRow, kRow));
    ASSERT_EQ(layers.bands->numChildren(), 3) << "two in the standard section, one in the bonus section";
    EXPECT_EQ(layers.bands->childAt(2)->y(), 4 * kRow);
    EXPECT_EQ(layers.thumbnails->numChildren(), 27);
    EXPECT_EQ(layers.numbers->numChildren(), 0);
    // Granted while the grid shows: the bonus images are new.
    EXPECT_EQ(layers.badges->numChildren(), 3);
    EXPECT_EQ(panel.titleRow().availableText().text(), "/ 27");
    EXPECT_EQ(panel.titleRow().ownedCounter().text(), "27");
}

TEST(AlbumPanel, ImagesAcquiredWhileItShowsCarryTheBadgeAndTheButtonGoesWhenNothingIsMissing)
{
    AlbumStage stage;
    stage.open();
    ImageGrid& grid = stage.grid();
    game::AlbumStats& stats = *stage.player().albumStats();
    std::vector<int> missing = stage.missingStandard();

    stats.acquireImages(100, {missing[0], missing[1]});
    const ImageGrid::Layers& layers = grid.layers();
    ASSERT_EQ(layers.badges->numChildren(), 2);
    auto badge = std::dynamic_pointer_cast<display::Image>(layers.badges->childAt(0));
    display::Rectangle cell = *grid.cell(missing[0]);
    EXPECT_EQ(badge->boundsInParent(), display::Rectangle(cell.right() - 16, cell.y, 16, 16));
    EXPECT_EQ(layers.numbers->numChildren(), 2);
    EXPECT_NE(grid.tradeButton(), nullptr);
    EXPECT_EQ(stage.panel().titleRow().ownedCounter().text(), "22");

    // Rings earned while it shows: the balance counts up to the new one.
    int rings = stats.numRings();
    stats.addRings(60);
    stage.frames(0.35);
    EXPECT_GT(stage.panel().titleRow().numRings(), rings) << "on its way";
    EXPECT_LT(stage.panel().titleRow().numRings(), rings + 60);
    stage.frames(0.45);
    EXPECT_EQ(stage.panel().titleRow().numRings(), rings + 60);

    // The rest, the bonus images too: nothing is missing, the grid moves up to the top.
    std::vector<int> rest = {missing[2], missing[3], 24, 25, 26};
    stats.acquireImages(0, rest);
    EXPECT_EQ(grid.tradeButton(), nullptr);
    EXPECT_EQ(grid.drawing().y(), 0);
    EXPECT_EQ(layers.badges->numChildren(), 7);
    EXPECT_EQ(grid.getThumbBounds(0), display::Rectangle(0, 0, kRow, kRow));
}

TEST(AlbumPanel, ATapOnAnOwnedImageOpensItButAMoveOrAHoldOrAMissingImageOpensNothing)
{
    AlbumStage stage;
    stage.open();
    ImageGrid& grid = stage.grid();
    int owned = stage.owned().front(), missing = stage.missingStandard().front();
    std::vector<int> selected;
    grid.addEventListener(ImageGrid::IMAGE_SELECTED, [&](display::Event& e) { selected.push_back(e.data().toInt()); });
    auto press = [&](int image, double dx, double seconds) {
        display::Point p = stage.cellCentre(image);
        stage.kit().down(p.x, p.y);
        double moved = 0;
        while (moved < dx) {
            moved = std::min(dx, moved + 5);
            stage.kit().move(p.x + moved, p.y);
        }
        stage.frames(seconds);
        stage.kit().up(p.x + dx, p.y);
    };

    struct Case {
        const char* what;
        int image;
        double dx;
        double seconds;
        bool opens;
    } cases[] = {
        {"a tap on an owned image", owned, 0, 0, true},
        {"moving 14 points", owned, 14, 0, true},
        {"moving 15 points", owned, 15, 0, false},
        {"lasting 0.3 s", owned, 0, 0.3, true},
        {"lasting 0.4 s", owned, 0, 0.4, false},
        {"a tap on a missing image", missing, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selected.clear();
        press(c.image, c.dx, c.seconds);
        EXPECT_EQ(selected, c.opens ? std::vector<int>{c.image} : std::vector<int>{});
        EXPECT_EQ(stage.viewer() != nullptr, c.opens);
        if (stage.viewer()) {
            stage.kit().back();
            stage.frames(AlbumPanel::ZOOM_TIME + 2 * KitStage::FRAME);
            ASSERT_EQ(stage.viewer(), nullptr);
        }
    }

    // Beside the grid (under it, past its last row) nothing opens either.
    display::Point below = grid.localToGlobal({100, grid.drawing().y() + 3 * kRow + 5});
    stage.kit().tap(below.x, below.y);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(grid.selectedImage(), -1);
}

TEST(AlbumPanel, AFingerHeldStillShowsAPreviewThatFollowsItFromCellToCell)
{
    AlbumStage stage;
    stage.open();
    ImageGrid& grid = stage.grid();
    std::vector<int> owned = stage.owned();
    int missing = stage.missingStandard().front();
    int selected = 0;
    grid.addEventListener(ImageGrid::IMAGE_SELECTED, [&](display::Event&) { ++selected; });
    const display::Image& preview = grid.previewBox();

    display::Point start = stage.cellCentre(owned[0]);
    stage.kit().down(start.x, start.y);
    stage.frames(0.35);
    EXPECT_FALSE(preview.visible()) << "not before 0.4 s";
    stage.frames(0.1);
    ASSERT_TRUE(preview.visible());
    EXPECT_FALSE(grid.scroller().scrollingEnabled()) << "the finger does not scroll meanwhile";
    // A square 1.2 times the thumbnail, its bottom centre 20 points above the finger.
    EXPECT_EQ(preview.texture(), thumbnailOf(grid, owned[0])->texture());
    EXPECT_NEAR(preview.width(), 1.2 * preview.texture()->width(), 1e-4);
    EXPECT_NEAR(preview.height(), preview.width(), 1e-4);
    display::Rectangle box = preview.bounds(nullptr);
    EXPECT_NEAR(box.x + box.width / 2, start.x, 1e-6);
    EXPECT_NEAR(box.bottom(), start.y - 20, 1e-6);

    // To another owned image: the box follows with that image's thumbnail.
    display::Point next = stage.cellCentre(owned[1]);
    stage.kit().move(next.x, next.y);
    EXPECT_EQ(grid.selectedImage(), owned[1]);
    EXPECT_TRUE(preview.visible());
    EXPECT_EQ(preview.texture(), thumbnailOf(grid, owned[1])->texture());
    box = preview.bounds(nullptr);
    EXPECT_NEAR(box.x + box.width / 2, next.x, 1e-6);
    EXPECT_NEAR(box.bottom(), next.y - 20, 1e-6);
    // Over a missing image it hides.
    display::Point gap = stage.cellCentre(missing);
    stage.kit().move(gap.x, gap.y);
    EXPECT_FALSE(preview.visible());

    // Lifting it opens nothing and lets the grid scroll again.
    stage.kit().move(next.x, next.y);
    EXPECT_TRUE(preview.visible());
    stage.kit().up(next.x, next.y);
    EXPECT_FALSE(preview.visible());
    EXPECT_TRUE(grid.scroller().scrollingEnabled());
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(stage.viewer(), nullptr);

    // A finger held on a missing image shows no preview.
    stage.kit().down(gap.x, gap.y);
    stage.frames(0.5);
    EXPECT_FALSE(preview.visible());
    stage.kit().up(gap.x, gap.y);
}

TEST(AlbumPanel, ThumbnailsThatCannotBeLoadedAskToRetryAndRetryLoadsThemAgain)
{
    const std::string atlasPath = "/media/quibly/albums/default/512/etc2/thumbs/thumbs.atf";
    testsupport::MenuStage::Options options;
    options.prepareSite = [&](const std::filesystem::path&, testsupport::LoopbackHttpServer& server) {
        server.fault(atlasPath, testsupport::LoopbackHttpServer::Fault::status(503));
    };
    AlbumStage stage(options);
    stage.menu().start();
    stage.menu().navigateTo("Album");
    ASSERT_TRUE(stage.framesUntil([&] { return stage.kit().modals().modal() != nullptr; }));
    AlbumPanel& panel = stage.panel();
    auto* dialog = dynamic_cast<game::ConfirmDialog*>(stage.kit().modals().modal());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), "The album could not be loaded from the server!");
    EXPECT_TRUE(stage.kit().log().contains("[Info] Thumb atlas download failed."));
    EXPECT_NE(panel.progressIndicator(), nullptr);
    EXPECT_EQ(panel.grid(), nullptr);

    // Retry, with the server well again: the grid.
    stage.menu().server()->clearFault(atlasPath);
    stage.frames(game::Modal::ANIM_TIME);
    auto* retry = findNamed<game::TextButton>(*dialog, "retry");
    ASSERT_NE(retry, nullptr);
    tapOn(stage, *retry);
    ASSERT_TRUE(stage.framesUntil([&] { return panel.grid() != nullptr; }));
    EXPECT_EQ(panel.progressIndicator(), nullptr);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr);
}

TEST(AlbumPanel, CancelOnTheRetryDialogClosesThePanel)
{
    testsupport::MenuStage::Options options;
    options.prepareSite = [&](const std::filesystem::path&, testsupport::LoopbackHttpServer& server) {
        server.fault("/media/quibly/albums/default/512/etc2/thumbs/thumbs.xml",
                     testsupport::LoopbackHttpServer::Fault::status(404));
    };
    AlbumStage stage(options);
    stage.menu().start();
    stage.menu().navigateTo("Album");
    ASSERT_TRUE(stage.framesUntil([&] { return stage.kit().modals().modal() != nullptr; }));
    // Held here: the menu disposes the panel it pops.
    std::shared_ptr<game::Panel> panel = stage.menu().menu().panels().back();
    stage.frames(game::Modal::ANIM_TIME);
    tapOn(stage, *findNamed<game::TextButton>(*stage.kit().modals().modal(), "cancel"));
    stage.frames(game::Modal::ANIM_TIME + kTransition);
    EXPECT_TRUE(std::static_pointer_cast<AlbumPanel>(panel)->isClosed());
    EXPECT_NE(dynamic_cast<game::StartPanel*>(stage.menu().menu().currentPanel()), nullptr);
}

TEST(AlbumPanel, TheBackButtonClosesTheViewerThenTheShopThenThePanel)
{
    ShopFactory factory;
    AlbumStage stage;
    display::Framework& framework = stage.kit().framework();
    framework.touchProcessor().setMultitouchEnabled(false);
    AlbumPanel& panel = stage.open();
    EXPECT_TRUE(framework.touchProcessor().multitouchEnabled()) << "on while the panel is on the stage";
    ImageGrid& grid = stage.grid();

    // The viewer first: it zooms back into its cell and goes.
    display::Point cell = stage.cellCentre(stage.owned().front());
    stage.kit().tap(cell.x, cell.y);
    ASSERT_NE(stage.viewer(), nullptr);
    // While it is open the shop does not open.
    grid.dispatchEventWith(ImageGrid::SHOP_BUTTON_TRIGGERED, display::Bubbles::Yes);
    EXPECT_EQ(factory.shop, nullptr);
    stage.frames(AlbumPanel::ZOOM_TIME);
    EXPECT_TRUE(stage.kit().back());
    stage.frames(AlbumPanel::ZOOM_TIME / 2);
    EXPECT_NE(stage.viewer(), nullptr) << "open until its zoom has ended";
    stage.frames(AlbumPanel::ZOOM_TIME / 2 + 2 * KitStage::FRAME);
    EXPECT_EQ(stage.viewer(), nullptr);

    // "Add Images": the shop slides in from 150 points to the right as the grid slides
    // out to the left; the panel takes no touches meanwhile.
    stage.kit().clearSounds();
    tapOn(stage, *grid.tradeButton());
    ASSERT_NE(factory.shop, nullptr);
    TestShop& shop = *factory.shop;
    EXPECT_EQ(stage.kit().sounds(), std::vector<std::string>{"click"});
    EXPECT_EQ(shop.width, 375);
    EXPECT_EQ(shop.height, panel.contentHeight());
    EXPECT_EQ(shop.y(), panel.contentTop());
    EXPECT_FALSE(panel.touchable());
    stage.frames(AlbumPanel::SHOP_SCREEN_FADE_TIME / 2);
    EXPECT_GT(shop.x(), 0);
    EXPECT_LT(shop.x(), 150);
    EXPECT_LT(grid.x(), 0);
    stage.frames(AlbumPanel::SHOP_SCREEN_FADE_TIME / 2 + KitStage::FRAME);
    EXPECT_EQ(shop.x(), 0);
    EXPECT_EQ(shop.alpha(), 1);
    EXPECT_EQ(grid.x(), -150);
    EXPECT_FALSE(grid.visible());
    EXPECT_TRUE(panel.touchable());
    // The shop alone is advanced while it is open.
    double advanced = shop.advanced;
    stage.frames(0.5);
    EXPECT_NEAR(shop.advanced - advanced, 0.5, 1e-9);

    // Back: the shop slides out and goes, the grid comes back.
    EXPECT_TRUE(stage.kit().back());
    EXPECT_EQ(panel.shop(), nullptr);
    EXPECT_TRUE(grid.visible());
    stage.frames(AlbumPanel::SHOP_SCREEN_FADE_TIME + KitStage::FRAME);
    EXPECT_EQ(grid.x(), 0);
    EXPECT_EQ(grid.alpha(), 1);
    EXPECT_EQ(shop.parent(), nullptr);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr) << "standard images are still missing";

    // Back: the panel goes, and the framework takes one finger again.
    EXPECT_TRUE(stage.kit().back());
    EXPECT_TRUE(panel.isClosed());
    stage.frames(kTransition);
    EXPECT_NE(dynamic_cast<game::StartPanel*>(stage.menu().menu().currentPanel()), nullptr);
    EXPECT_FALSE(framework.touchProcessor().multitouchEnabled());
}

TEST(AlbumPanel, AShopThatLeavesNoStandardImageMissingCompletesTheAlbumWhenItHasClosed)
{
    ShopFactory factory;
    AlbumStage stage;
    AlbumPanel& panel = stage.open();
    tapOn(stage, *stage.grid().tradeButton());
    stage.frames(AlbumPanel::SHOP_SCREEN_FADE_TIME + KitStage::FRAME);

    // The trade: the missing standard images, bought in the shop.
    stage.player().albumStats()->acquireImages(0, stage.missingStandard());
    EXPECT_EQ(stage.grid().layers().badges->numChildren(), 4);
    factory.shop->dispatchEventWith(game::AlbumShop::CANCEL);
    EXPECT_EQ(stage.kit().modals().modal(), nullptr) << "not before the grid is back";
    stage.frames(AlbumPanel::SHOP_SCREEN_FADE_TIME + KitStage::FRAME);
    EXPECT_NE(dynamic_cast<game::TriumphDialog*>(stage.kit().modals().modal()), nullptr);
    EXPECT_EQ(stage.player().albumStats()->numOwnedImages(), AlbumStage::kStandard + AlbumStage::kBonus);
    EXPECT_EQ(textsOf(*stage.grid().layers().texts), std::vector<std::string>{"Bonus Images"});
    EXPECT_EQ(panel.titleRow().availableText().text(), "/ 27");
}

TEST(AlbumPanel, AddImagesWithoutAShopIsOnlyLogged)
{
    AlbumStage stage;
    AlbumPanel& panel = stage.open();
    stage.kit().clearSounds();
    tapOn(stage, *stage.grid().tradeButton());
    EXPECT_TRUE(stage.kit().log().contains("[Info] The shop is not available yet: tradeButtonTriggered"));
    EXPECT_EQ(panel.shop(), nullptr);
    EXPECT_TRUE(panel.touchable());
    EXPECT_TRUE(stage.kit().sounds().empty());
}

TEST(AlbumPanel, TheWheelScrollsTheGrid)
{
    // A short screen, so the grid is longer than its view.
    testsupport::MenuStage::Options options;
    options.height = 300;
    AlbumStage stage(options);
    stage.open();
    ui::ScrollContainer& scroller = stage.grid().scroller();
    ASSERT_GT(scroller.maxVerticalScrollPosition(), 0);
    display::Point p = stage.cellCentre(stage.owned().front());
    stage.kit().framework().dispatchWheel(p.x, p.y, 0, -1);
    stage.frames(ui::Scroller::WHEEL_TIME + KitStage::FRAME);
    EXPECT_EQ(scroller.verticalScrollPosition(), std::min(ui::Scroller::WHEEL_STEP, scroller.maxVerticalScrollPosition()));
    stage.kit().framework().dispatchWheel(p.x, p.y, 0, 3);
    stage.frames(ui::Scroller::WHEEL_TIME + KitStage::FRAME);
    EXPECT_EQ(scroller.verticalScrollPosition(), 0);
}

// Tablet to phone and back, with the viewer, a closing viewer and the shop over the
// grid: every size puts the panel inside the menu below the logo, the grid in the
// columns of its width with its badges, the viewer on the same image at the new size;
// the shop closes.
TEST(AlbumPanel, AResizedMenuLaysItOutAgainWithinTheMenuBelowTheLogo)
{
    ShopFactory factory;
    AlbumStage stage({.width = 768, .height = 1024});
    AlbumPanel& panel = stage.open();
    const game::Menu& menu = stage.menu().menu();
    stage.player().albumStats()->acquireImages(0, {stage.missingStandard().front()});
    ASSERT_EQ(stage.grid().layers().badges->numChildren(), 1);

    auto expectWithin = [&](double width, double height) {
        SCOPED_TRACE(std::to_string(int(width)) + " x " + std::to_string(int(height)));
        EXPECT_EQ(panel.width(), AlbumPanel::widthFor(width));
        EXPECT_EQ(panel.height(), AlbumPanel::heightFor(height, menu.logoHeight()));
        EXPECT_EQ(panel.x(), (width - panel.width()) / 2);
        EXPECT_EQ(panel.y() + panel.height(), height);
        EXPECT_GE(panel.y(), menu.logo().y() + menu.logoHeight()) << "below the logo";
        EXPECT_EQ(menu.glass()->width(), panel.width());
        EXPECT_EQ(panel.mask() != nullptr, panel.width() < width);
        ImageGrid& grid = stage.grid();
        EXPECT_EQ(grid.boundsInParent(), display::Rectangle(0, panel.contentTop(), panel.width(), panel.contentHeight()));
        EXPECT_EQ(grid.numColumns(), ImageGrid::columnsFor(panel.width()));
        EXPECT_NEAR(grid.cell(grid.numColumns() - 1)->right(), panel.width(), 1e-9) << "the first row across";
        EXPECT_EQ(grid.layers().badges->numChildren(), 1) << "counted from when the grid was made";
        EXPECT_LE(grid.tradeButton()->bounds(&grid).right(), panel.width());
        EXPECT_LE(panel.childAt(-1)->bounds(&panel).bottom(), panel.height()) << "the back button";
    };

    // The viewer stays open on its image, laid out for the phone.
    display::Point cell = stage.cellCentre(stage.owned()[2]);
    stage.kit().tap(cell.x, cell.y);
    stage.frames(AlbumPanel::ZOOM_TIME);
    ASSERT_NE(stage.viewer(), nullptr);
    const game::ImageViewer* tabletViewer = stage.viewer();
    stage.menu().resize(375, 667);
    expectWithin(375, 667);
    ASSERT_NE(stage.viewer(), nullptr);
    EXPECT_NE(stage.viewer(), tabletViewer);
    EXPECT_EQ(stage.viewer()->currentImageIndex(), stage.owned()[2]);
    EXPECT_EQ(stage.viewer()->guiAlpha(), 1);
    EXPECT_EQ(stage.viewer()->bounds(&panel).width, 375);
    EXPECT_LE(stage.viewer()->bounds(&panel).bottom(), panel.contentTop() + panel.contentHeight() + game::ImageViewer::INFO_BOX_EXTRA);

    // A viewer on its way back into its cell goes at once, and nothing it left behind
    // takes the next one.
    EXPECT_TRUE(stage.kit().back());
    stage.frames(AlbumPanel::ZOOM_TIME / 2);
    stage.menu().resize(400, 700);
    expectWithin(400, 700);
    EXPECT_EQ(stage.viewer(), nullptr);
    cell = stage.cellCentre(stage.owned()[3]);
    stage.kit().tap(cell.x, cell.y);
    stage.frames(AlbumPanel::ZOOM_TIME + 2 * KitStage::FRAME);
    ASSERT_NE(stage.viewer(), nullptr);
    EXPECT_EQ(stage.viewer()->currentImageIndex(), stage.owned()[3]);
    EXPECT_TRUE(stage.kit().back());
    stage.frames(AlbumPanel::ZOOM_TIME + 2 * KitStage::FRAME);
    ASSERT_EQ(stage.viewer(), nullptr);

    // The shop closes, mid-slide or not; the grid is back where it belongs.
    tapOn(stage, *stage.grid().tradeButton());
    ASSERT_NE(factory.shop, nullptr);
    stage.frames(AlbumPanel::SHOP_SCREEN_FADE_TIME / 2);
    stage.menu().resize(768, 1024);
    expectWithin(768, 1024);
    EXPECT_EQ(panel.shop(), nullptr);
    EXPECT_EQ(factory.shop->parent(), nullptr);
    EXPECT_TRUE(stage.grid().visible());
    EXPECT_EQ(stage.grid().alpha(), 1);
    EXPECT_TRUE(panel.touchable());
    EXPECT_EQ(stage.kit().modals().modal(), nullptr) << "standard images are still missing";
    stage.frames(1);
    EXPECT_TRUE(stage.kit().back());
    EXPECT_TRUE(panel.isClosed());
}
