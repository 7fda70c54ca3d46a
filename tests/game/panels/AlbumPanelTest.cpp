// The album panel in the menu on a kit stage, over a served album: its size and rows,
// the grid of the collection (columns, bands, thumbnails, numbers, the bonus section or
// the lines that hint at it, the trade button, the badge), touches on the grid on the
// virtual clock, completing the album, the thumbnails' retry dialog, and the order in
// which the back button closes the viewer, the shop and the panel.

#include "AlbumStage.h"

#include "game/components/ImageGrid.h"
#include "game/components/ProgressIndicator.h"
#include "game/components/TitleRow.h"
#include "game/data/AlbumStats.h"
#include "game/data/Player.h"
#include "game/utils/TextFieldEx.h"

#include <gtest/gtest.h>

using game::AlbumPanel;
using game::ImageGrid;
using testsupport::AlbumStage;

TEST(AlbumPanel, OpensWithTheGridOfTheCollection)
{
    AlbumStage stage;
    AlbumPanel& panel = stage.open();
    ASSERT_NE(panel.grid(), nullptr) << stage.kit().log().lines().back();
    EXPECT_EQ(panel.progressIndicator(), nullptr);
    EXPECT_EQ(panel.titleRow().numOwnedImages(), 20);
    EXPECT_EQ(panel.titleRow().numAvailableImages(), AlbumStage::kStandard);
}
