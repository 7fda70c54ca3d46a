/*
 * Puts a started menu in front of the album tests and turns test steps into taps' coordinates,
 * finger touches and waits. The constructor fixes the image counts before the menu is built;
 * open() then starts it and goes to the album panel. Call open() before panel(), grid(), viewer()
 * or cellCentre(), which reach through the menu's current panel, whereas the ownership lists need
 * just the player. Gestures queue touches and run a kit frame per step.
 */
#include "AlbumStage.h"

#include "game/panels/album/ImageGrid.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Player.h"
#include "game/menu/Menu.h"
#include "platform/display/framework/Framework.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {
MenuStage::Options served(MenuStage::Options options)
{
    // Overwrites whatever counts the caller set, so that kStandard and kBonus hold for every
    // stage.
    options.servedStandardImages = AlbumStage::kStandard;
    options.servedBonusImages = AlbumStage::kBonus;
    return options;
}
} // namespace

AlbumStage::AlbumStage(MenuStage::Options options) : menu_(std::make_unique<MenuStage>(served(std::move(options)))) {}

game::AlbumPanel& AlbumStage::open()
{
    menu_->start();
    menu_->navigateTo("Album");
    // The cast comes first because panel() dereferences its own cast, and the start panel is still
    // current for a while.
    framesUntil([this] { return dynamic_cast<game::AlbumPanel*>(menu_->menu().currentPanel()) && panel().grid(); });
    return panel();
}

game::AlbumPanel& AlbumStage::panel()
{
    return *dynamic_cast<game::AlbumPanel*>(menu_->menu().currentPanel());
}

game::ImageGrid& AlbumStage::grid()
{
    return *panel().grid();
}

game::ImageViewer* AlbumStage::viewer()
{
    return panel().viewer();
}

std::vector<int> AlbumStage::owned() const
{
    std::vector<int> indices = menu_->player().albumStats()->getOwnedImageIndices();
    std::sort(indices.begin(), indices.end());
    return indices;
}

std::vector<int> AlbumStage::missingStandard() const
{
    std::vector<int> missing;
    for (int i = 0; i < kStandard; ++i)
        if (!menu_->player().albumStats()->isImageOwned(i))
            missing.push_back(i);
    return missing;
}

display::Point AlbumStage::cellCentre(int imageIndex)
{
    display::Rectangle cell = grid().getThumbBounds(imageIndex);
    return grid().localToGlobal({cell.x + cell.width / 2, cell.y + cell.height / 2});
}

void AlbumStage::downloadAll()
{
    game::Album& album = *menu_->player().albumStore();
    std::vector<int> all;
    for (int i = 0; i < album.totalNumImages(); ++i)
        all.push_back(i);
    album.downloadImages(all);
    // An empty queue alone does not show that files arrived, so the last image is checked too.
    ASSERT_TRUE(framesUntil([&] { return album.downloadQueue().empty() && album.isImageAvailable(all.back()); }, 120));
}

std::pair<int, int> AlbumStage::pinch(display::Point centre, double fromDistance, double toDistance, int frames,
                                      Lift lift)
{
    auto& touches = kit().framework().touchProcessor();
    // New ids for each pinch, 10 and 11, then 12 and 13, keep gestures apart.
    int a = nextFinger_++, b = nextFinger_++;
    touches.enqueue(a, display::TouchPhase::Began, centre.x - fromDistance / 2, centre.y);
    touches.enqueue(b, display::TouchPhase::Began, centre.x + fromDistance / 2, centre.y);
    kit().frame();
    for (int k = 1; k <= frames; ++k) {
        // From 200 to 140 in 10 frames the distance goes 194, 188, down to 140.
        double d = fromDistance + (toDistance - fromDistance) * k / frames;
        touches.enqueue(a, display::TouchPhase::Moved, centre.x - d / 2, centre.y);
        touches.enqueue(b, display::TouchPhase::Moved, centre.x + d / 2, centre.y);
        kit().frame();
    }
    if (lift == Lift::No)
        return {a, b};
    touches.enqueue(a, display::TouchPhase::Ended, centre.x - toDistance / 2, centre.y);
    touches.enqueue(b, display::TouchPhase::Ended, centre.x + toDistance / 2, centre.y);
    kit().frame();
    return {a, b};
}

} // namespace testsupport
