// The image viewer over the album panel on a kit stage, opened from the grid as the
// player opens it: the picture's proportions, the information box (number, statistics,
// photographer, link, portrait through the cache), paging and when the box follows it,
// two-finger gestures that stop paging and spring back or close, the wheel and the
// arrow keys of a desktop, and pages with and without the image's data file.

#include "AlbumStage.h"

#include "game/panels/album/ImageGrid.h"
#include "game/panels/album/ImageInfoBox.h"
#include "game/panels/album/ImageItemRenderer.h"
#include "game/panels/album/ImageStatsBox.h"
#include "game/panels/album/ImageViewer.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/CachingDataLoader.h"
#include "game/data/Config.h"
#include "game/data/Player.h"
#include "game/kit/DirectionalButton.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"
#include "game/panels/album/TouchSheet.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/scene/Image.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageCodec.h"
#include "platform/runtime/UrlOpener.h"
#include "platform/ui/PagedList.h"
#include "platform/ui/ScrollContainer.h"

#include "support/album/SmallAlbum.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using game::AlbumPanel;
using game::ImageViewer;
using testsupport::AlbumStage;
using testsupport::KitStage;

namespace {

// A page turn's full time and two frames of margin. Checks on the information box wait this long
// because the box changes after the list has stopped.
const double kSettle = ui::Scroller::PAGE_TIME + 2 * KitStage::FRAME;
// The zoom's time and one frame of margin, used for the zoom in and, with a further frame, for the
// zoom back.
const double kZoom = AlbumPanel::ZOOM_TIME + KitStage::FRAME;

// Opens the viewer on an image by a tap on its cell; the zoom in is over on return.
ImageViewer& openOn(AlbumStage& stage, int imageIndex)
{
    // The centre is taken as the grid is scrolled now, so the image's cell has to be in view for
    // the tap to reach it.
    display::Point cell = stage.cellCentre(imageIndex);
    stage.kit().tap(cell.x, cell.y);
    // The function returns a reference, so a missing viewer is reported by an exception: gtest's
    // ASSERT macros need a function returning void.
    ImageViewer* viewer = stage.viewer();
    if (!viewer)
        throw std::runtime_error("the tap opened no viewer");
    stage.frames(kZoom);
    return *viewer;
}

display::Point pictureCentre(ImageViewer& viewer)
{
    // Bounds relative to nullptr are in stage coordinates, the ones touches and the wheel are
    // given in.
    display::Rectangle area = viewer.list().bounds(nullptr);
    return {area.x + area.width / 2, area.y + area.height / 2};
}

// The image's manifest entry in every format the site serves.
void editEntry(const std::filesystem::path& site, const std::string& id, const std::function<void(nlohmann::json&)>& edit)
{
    // Each format has a manifest of its own, so the edit runs three times and must give the same
    // result each time.
    for (const char* format : {"etc", "etc2", "pvrtc"}) {
        std::filesystem::path file = testsupport::SmallAlbum::folder(site, format) / "manifest.json";
        nlohmann::json manifest = nlohmann::json::parse(platform::FileSystem::readTextFile(file));
        // Indexing a json object by a key it lacks adds that key, so a wrong id would create a new
        // entry here instead of failing.
        edit(manifest["images"][id]);
        platform::FileSystem::writeTextFileAtomic(file, manifest.dump());
    }
}

} // namespace

// Checks the ratio on bare numbers first, then the laid-out viewer on the default stage, where
// every expected place follows from a picture 333.5 points high.
TEST(ImageViewer, ThePictureTakesTheProportionsOfHalfTheSafeAreaWithinOneAndAHalf)
{
    // Half of 667 is 333.5, and 375 / 333.5 is about 1.12, inside the limits. The next two fall
    // outside: 1024 / 384 is about 2.67 and is cut to 1.5, 320 / 400 is 0.8 and is raised to 1.
    EXPECT_NEAR(ImageViewer::pictureRatio(375, 667), 375 / 333.5, 1e-12);
    EXPECT_EQ(ImageViewer::pictureRatio(1024, 768), 1.5) << "a wide tablet: capped";
    EXPECT_EQ(ImageViewer::pictureRatio(320, 800), 1) << "never taller than wide";

    AlbumStage stage;
    stage.open();
    ImageViewer& viewer = openOn(stage, stage.owned().front());
    AlbumPanel& panel = stage.panel();
    EXPECT_NEAR(viewer.pictureHeight(), 333.5, 1e-9);
    EXPECT_EQ(viewer.list().y(), panel.contentTop());
    EXPECT_NEAR(viewer.list().viewportHeight(), 333.5, 1e-9);
    EXPECT_NEAR(viewer.infoBox().y(), panel.contentTop() + 333.5, 1e-9);
    // The box starts where the picture ends and reaches 10 points past the end of the panel's
    // content.
    EXPECT_NEAR(viewer.infoBox().height(), panel.contentHeight() - 333.5 + 10, 1e-9);
    EXPECT_EQ(viewer.childAt(0)->boundsInParent(), display::Rectangle(0, 0, 375, panel.contentTop() + panel.contentHeight()))
        << "the frosted background over title and content";
    const game::DirectionalButton& back = viewer.backButton();
    EXPECT_EQ(back.text(), "Album");
    EXPECT_EQ(back.x(), 5);
    // The button's middle lies 2 points below the middle of the title area, whatever the button's
    // own height.
    EXPECT_NEAR(back.y() + back.height() / 2, panel.contentTop() / 2 + 2, 1e-9);

    // Every owned image is a page, ascending; at least three are laid out.
    const auto& items = viewer.list().items();
    // Comparing the whole list with owned(), which is sorted, checks the order of the pages as
    // well as which images have one.
    std::vector<int> pages;
    for (const auto& item : items)
        pages.push_back(item.toInt());
    EXPECT_EQ(pages, stage.owned());
    EXPECT_GE(viewer.list().numRenderers(), 2) << "the first page and its neighbour";
    // The first page has a neighbour on one side only; page 5 has one on both, hence a third
    // renderer.
    viewer.list().setCurrentPage(5);
    EXPECT_GE(viewer.list().numRenderers(), 3);
}

// Image 0 has never been played and the second page has one recorded play, so the same box is
// checked with empty and with filled statistics. Both are set up before the panel opens.
TEST(ImageViewer, TheInformationBoxGivesNumberStatisticsAndPhotographer)
{
    AlbumStage stage;
    game::AlbumStats& stats = *stage.player().albumStats();
    // The test opens image 0 and expects "#1", so the guest must own it. As the lowest index it is
    // also page 0.
    if (!stats.isImageOwned(0))
        stats.acquireImages(0, {0});
    // Read after image 0 was acquired, since that can shift the list. Entry 1 of the sorted list
    // is page 1, the page scrolled to further down.
    int played = stage.owned()[1];
    stats.startLevel(played);
    // One failed play with 3 differences and 1 wildcard, which gives the last four rows below:
    // played 1, failed 1, found 3, used 1.
    stats.endLevel(played, 3, 1, false);
    std::vector<std::string> opened;
    // Records the address and reports success in place of opening a browser.
    platform::UrlOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    stage.open();

    ImageViewer& viewer = openOn(stage, 0);
    game::ImageInfoBox& box = viewer.infoBox();
    EXPECT_EQ(box.imageIndex(), 0);
    EXPECT_EQ(box.numberField().text(), "#1");
    EXPECT_EQ(box.padding(), 30) << "a box wider than 350 points";
    EXPECT_EQ(box.numberField().x(), 30);
    const game::ImageStatsBox& table = box.statsBox();
    EXPECT_EQ(table.numRows(), 6);
    EXPECT_EQ(table.titleColumn().text(),
              "Owned Since:\nLast Played:\nPlayed:\nFailed:\nDifferences found:\nWildcards used:");
    std::string since = game::Config::formatDate(*stats.getPurchaseDate(0));
    EXPECT_EQ(table.valueColumn().text(), since + "\nnot yet\n0 \u00d7\n0 \u00d7\n0\n0");
    // The columns' widths depend on the texts, so they are measured. With widths of 130 and 80 the
    // titles start at (375 - 60 - 130 - 80 - 12) / 2 = 46.5 and the values at 46.5 + 130 + 6 =
    // 182.5.
    double t = table.titleColumn().width(), c = table.valueColumn().width();
    EXPECT_NEAR(table.titleColumn().x(), (375 - 60 - t - c - 12) / 2, 1e-9);
    EXPECT_NEAR(table.valueColumn().x(), table.titleColumn().x() + t + 6, 1e-9);
    EXPECT_EQ(table.titleColumn().format().horizontalAlign, display::HorizontalAlign::Right);
    // A phone's box has no room for the formats' full line spacing: the rows close up to
    // stay inside it.
    EXPECT_LE(table.titleColumn().height(), table.height() + 1e-6);
    EXPECT_LT(table.titleColumn().format().leading, game::Config::TEXT_FORMAT_TINY_REGULAR.leading);
    // Both columns are single multi-line texts, so a title stays beside its value only while their
    // line spacing is equal.
    EXPECT_DOUBLE_EQ(table.valueColumn().format().leading, table.titleColumn().format().leading);

    // The photographer beside the portrait, the link under the name.
    EXPECT_EQ(box.photographerLine().text(), "Photo by Author of coffee.jpg");
    EXPECT_EQ(box.linkButton().text(), "Visit on Sample photos");
    EXPECT_EQ(box.linkButton().format().color, game::Config::LINK_COLOR);
    EXPECT_EQ(box.photographerLine().format().size, 11.5);
    // The portrait is 32 points square against the right padding: its left edge is at 375 - 30 -
    // 32 = 313.
    EXPECT_EQ(box.portrait().boundsInParent(), display::Rectangle(375 - 30 - 32, 30, 32, 32));
    EXPECT_FALSE(box.showsPortrait()) << "the fallback portrait is no address of the test's server";
    display::Rectangle line = box.photographerLine().boundsInParent();
    // The name fills what is left between number and portrait, with a gap of 8 points on each
    // side, so it ends at 305.
    EXPECT_NEAR(line.x, 30 + box.numberField().width() + 8, 1e-9);
    EXPECT_NEAR(line.right(), 375 - 30 - 32 - 8, 1e-9);
    EXPECT_NEAR(box.linkButton().y() - line.bottom(), 5, 1e-9);
    // Name and link together are centred on the portrait's middle, 30 + 16 = 46 points down the
    // box.
    EXPECT_NEAR((line.y + box.linkButton().boundsInParent().bottom()) / 2, 30 + 16, 1e-9);

    display::Rectangle link = box.linkButton().bounds(nullptr);
    stage.kit().tap(link.x + link.width / 2, link.y + link.height / 2);
    EXPECT_EQ(opened, std::vector<std::string>{"https://photos.example/@a"});
    EXPECT_TRUE(stage.kit().log().contains("[Event] UnsplashAuthorVisited"));
    // The handler holds a reference to the local list of addresses, so it has to be taken out
    // before that list goes out of scope.
    platform::UrlOpener::setHandler(nullptr);

    // A played image: its counts and its last play.
    viewer.list().scrollToPage(1, 0);
    // A scroll of zero duration needs no settling time; one frame is enough for the box to follow.
    stage.frames(KitStage::FRAME);
    EXPECT_EQ(box.imageIndex(), played);
    // Taken from the recorded play and not from the clock, so that a run across midnight expects
    // the right date.
    std::string today = game::Config::formatDate(*stats.getImageStats(played).lastPlayedAt());
    EXPECT_EQ(table.valueColumn().text(), game::Config::formatDate(*stats.getPurchaseDate(played)) + "\n" + today +
                                              "\n1 \u00d7\n1 \u00d7\n3\n1");
}

// Looks at the box once in the middle of a page turn and once after it, then pages by keys,
// waiting for the list to settle before each check.
TEST(ImageViewer, TheBoxFollowsThePagesOnlyOnceTheListHasStoppedAndTheArrowKeysPage)
{
    AlbumStage stage;
    stage.open();
    std::vector<int> owned = stage.owned();
    ImageViewer& viewer = openOn(stage, owned[0]);
    EXPECT_EQ(viewer.currentImageIndex(), owned[0]);

    // A swipe to the next page: while the list moves the box keeps the first image.
    display::Point centre = pictureCentre(viewer);
    // Ten moves of 20 points carry the finger 200 points to the left, from 100 right of the centre
    // to 100 left of it.
    stage.kit().down(centre.x + 100, centre.y);
    for (int k = 1; k <= 10; ++k)
        stage.kit().move(centre.x + 100 - 20 * k, centre.y);
    stage.kit().up(centre.x - 100, centre.y);
    // Half the page time leaves the list under way; a longer wait could miss the state in which
    // the box still shows the old image.
    stage.frames(ui::Scroller::PAGE_TIME / 2);
    EXPECT_TRUE(viewer.list().isScrolling());
    EXPECT_EQ(viewer.infoBox().imageIndex(), owned[0]);
    stage.frames(kSettle);
    EXPECT_EQ(viewer.currentImageIndex(), owned[1]);
    EXPECT_EQ(viewer.infoBox().imageIndex(), owned[1]);
    EXPECT_EQ(viewer.infoBox().numberField().text(), "#" + std::to_string(owned[1] + 1));

    // The keys of a desktop.
    stage.kit().framework().dispatchKey(display::Event::KEY_DOWN, display::Keyboard::RIGHT);
    stage.frames(kSettle);
    EXPECT_EQ(viewer.currentImageIndex(), owned[2]);
    EXPECT_EQ(viewer.infoBox().imageIndex(), owned[2]);
    // No frame runs between the two key presses. The second has to count from the page the first
    // one is heading for, 2 to 1 to 0; counted from the page on show, the list would stop at
    // owned[1].
    stage.kit().framework().dispatchKey(display::Event::KEY_DOWN, display::Keyboard::LEFT);
    stage.kit().framework().dispatchKey(display::Event::KEY_DOWN, display::Keyboard::LEFT);
    stage.frames(kSettle);
    EXPECT_EQ(viewer.currentImageIndex(), owned[0]) << "two pages back";
}

// Runs the same gesture on either side of the closing limit: pinch, drag both fingers sideways,
// lift. The pass at 0.7 ends with the viewer open and closes it by the back key, so that the pass
// at 0.6 can tap the grid again.
TEST(ImageViewer, APinchEndingAtSixTenthsClosesIntoTheCellAndOneAtSevenTenthsSpringsBack)
{
    AlbumStage stage;
    stage.open();
    int image = stage.owned()[3];
    for (double scale : {0.7, 0.6}) {
        SCOPED_TRACE(scale);
        ImageViewer& viewer = openOn(stage, image);
        game::ImageItemRenderer& page = *viewer.currentRenderer();
        game::TouchSheet& sheet = page.sheet();
        display::Point centre = pictureCentre(viewer);

        // Two fingers down: the list does not page, even when they move sideways.
        auto [a, b] = stage.pinch(centre, 200, 200 * scale, 10, AlbumStage::Lift::No);
        // The scale is the ratio of the fingers' distances: 140 / 200 = 0.7 in the first pass, 120
        // / 200 = 0.6 in the second.
        EXPECT_NEAR(sheet.scale(), scale, 1e-9);
        EXPECT_FALSE(viewer.list().pagingEnabled());
        EXPECT_EQ(sheet.numActiveTouches(), 2);
        double position = viewer.list().scrollPosition();
        auto& touches = stage.kit().framework().touchProcessor();
        // Each finger's distance from the centre where the pinch left it, 70 or 60 points.
        // Starting the drag from there avoids a jump.
        double half = 100 * scale;
        for (int k = 1; k <= 5; ++k) {
            // Both fingers go 20 points left per frame, 100 in all. Their distance stays the same,
            // so this is a pure drag, the movement that would otherwise page the list.
            touches.enqueue(a, display::TouchPhase::Moved, centre.x - half - 20 * k, centre.y);
            touches.enqueue(b, display::TouchPhase::Moved, centre.x + half - 20 * k, centre.y);
            stage.kit().frame();
        }
        EXPECT_EQ(viewer.list().scrollPosition(), position);
        // While held, the sheet's x is the midpoint between the fingers in the list's coordinates:
        // for a list 375 wide starting at 0 that is 187.5 - 100 = 87.5.
        EXPECT_NEAR(sheet.x(), centre.x - viewer.list().bounds(nullptr).x - 100, 1e-6) << "the sheet followed the fingers";
        // The fingers lift where they last were, so the lift adds no movement and the scale alone
        // decides what follows.
        touches.enqueue(a, display::TouchPhase::Ended, centre.x - half - 100, centre.y);
        touches.enqueue(b, display::TouchPhase::Ended, centre.x + half - 100, centre.y);
        stage.kit().frame();
        EXPECT_TRUE(viewer.list().pagingEnabled());

        if (scale == 0.7) {
            // Springs back to its place in 0.4 s.
            stage.frames(ImageViewer::SPRING_BACK_TIME + KitStage::FRAME);
            // Exact comparisons: the spring has to end on the resting values themselves, not
            // merely close to them.
            EXPECT_EQ(sheet.scale(), 1);
            EXPECT_EQ(sheet.x(), 0);
            EXPECT_EQ(sheet.y(), 0);
            EXPECT_EQ(sheet.rotation(), 0);
            EXPECT_EQ(stage.viewer(), &viewer);
            stage.kit().back();
            stage.frames(kZoom + KitStage::FRAME);
            // The next pass opens the viewer by a tap on the grid, so going on with this one still
            // open would make no sense.
            ASSERT_EQ(stage.viewer(), nullptr);
            continue;
        }
        // Closes: the thumbnail flies back onto the image's cell, then the viewer goes.
        display::Rectangle cell = stage.grid().getThumbBounds(image);
        // The cell's bounds are in the grid's coordinates while the thumbnail is measured on the
        // stage, so the two are compared there.
        display::Rectangle cellOnStage = stage.grid().transformationMatrixTo(nullptr).transformRect(cell);
        // The zoom began in the frame the fingers lifted.
        stage.frames(AlbumPanel::ZOOM_TIME - KitStage::FRAME);
        ASSERT_EQ(stage.viewer(), &viewer) << "open until its zoom has ended";
        // The page belongs to the viewer, so it is measured after the assertion that the viewer is
        // still open and before the frames that remove it.
        display::Rectangle thumb = page.thumbnail().bounds(nullptr);
        EXPECT_NEAR(thumb.x, cellOnStage.x, 1e-6);
        EXPECT_NEAR(thumb.y, cellOnStage.y, 1e-6);
        EXPECT_NEAR(thumb.width, cellOnStage.width, 1e-6);
        EXPECT_NEAR(viewer.guiAlpha(), 0, 1e-9);
        stage.frames(2 * KitStage::FRAME);
        EXPECT_EQ(stage.viewer(), nullptr);
    }
}

// Downloads one data file and leaves the next image without, then visits both pages, so that the
// two states appear in the same viewer.
TEST(ImageViewer, APageShowsThePictureFromTheDataFileAndWithoutItTheThumbnailAtItsHeight)
{
    AlbumStage stage;
    std::vector<int> owned = stage.owned();
    game::Album& album = *stage.player().albumStore();
    album.downloadImages({owned[0]});
    // The wait ends before the panel opens, so the first page finds its file in place from the
    // start.
    ASSERT_TRUE(stage.framesUntil([&] { return album.isImageAvailable(owned[0]); }));
    stage.open();

    ImageViewer& viewer = openOn(stage, owned[0]);
    game::ImageItemRenderer& page = *viewer.currentRenderer();
    // The picture may appear some frames after the page does, and its bounds are worth checking
    // only once it is shown.
    ASSERT_TRUE(stage.framesUntil([&] { return page.showsPicture(); }));
    // The original's visible region for the page's shape, at the page's height.
    display::Rectangle picture = page.picture().boundsInParent();
    EXPECT_NEAR(picture.height, viewer.pictureHeight(), 1e-6);
    EXPECT_EQ(picture.x, 0);
    EXPECT_NEAR(picture.width, 375, 1e-4);
    EXPECT_EQ(page.picture().alpha(), 1);
    display::Rectangle thumb = page.thumbnail().boundsInParent();
    // Picture and thumbnail share the height of 333.5, but the square thumbnail is 333.5 wide
    // where the picture fills the page's 375.
    EXPECT_NEAR(thumb.height, viewer.pictureHeight(), 1e-6);
    EXPECT_NEAR(thumb.width, viewer.pictureHeight(), 1e-6) << "square";

    // The next image has no data file here: its thumbnail alone, at the page's height.
    stage.kit().framework().dispatchKey(display::Event::KEY_DOWN, display::Keyboard::RIGHT);
    stage.frames(kSettle);
    game::ImageItemRenderer& next = *viewer.currentRenderer();
    ASSERT_EQ(next.imageIndex(), owned[1]);
    // That no picture appears can be told only after giving it time to, hence half a second before
    // the check.
    stage.frames(0.5);
    EXPECT_FALSE(next.showsPicture());
    EXPECT_TRUE(next.thumbnail().visible());
    EXPECT_NEAR(next.thumbnail().height(), viewer.pictureHeight(), 1e-6);
    // A transparent placeholder would pass the checks of visibility and height, so the texture
    // itself is compared.
    EXPECT_NE(next.thumbnail().texture(), game::Assets::getTransparentTexture());
}

// Gives the even images a portrait the server has and the odd ones an address it has no file for.
// The server's request counts then tell a fetch from a read of the cache.
TEST(ImageViewer, APortraitComesThroughTheCacheOnceAndOneThatFailsLeavesTheWhiteSquare)
{
    std::vector<std::string> ids;
    testsupport::MenuStage::Options options;
    std::string portrait, missing;
    // The addresses contain the server's own, so they are filled in here and read by the checks
    // later. The callback writes to them by reference, which is why they are declared outside it.
    options.prepareSite = [&](const std::filesystem::path& site, testsupport::LoopbackHttpServer& server) {
        platform::Bitmap face(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint8_t* p = face.pixel(x, y);
                p[0] = 200, p[1] = 40, p[2] = 90, p[3] = 255;
            }
        platform::FileSystem::writeFileAtomic(site / "portraits/author.png", platform::ImageCodec::encodePng(face));
        portrait = server.url("/portraits/author.png");
        missing = server.url("/portraits/nobody.png");
        // Images 0, 2, 4 and so on share one address, 1, 3, 5 and so on the other. Sharing lets a
        // second image of the same photographer test the cache.
        for (int i = 0; i < AlbumStage::kStandard; ++i)
            editEntry(site, testsupport::SmallAlbum::numberedID(i), [&](nlohmann::json& entry) {
                entry["author"]["profile_image_url"] = i % 2 ? missing : portrait;
            });
    };
    AlbumStage stage(options);
    stage.open();
    std::vector<int> even, odd;
    // Two even images and one odd are needed. Of the 24 standard images 12 are even and 12 odd,
    // and the guest lacks 4, so at least 8 of each remain.
    for (int index : stage.owned())
        (index % 2 ? odd : even).push_back(index);
    testsupport::LoopbackHttpServer& server = *stage.menu().server();
    // A loader over the same cache as the box's, used here to ask where an address would be
    // stored.
    game::CachingDataLoader cache(game::ImageInfoBox::PROFILE_IMAGES_CACHE);

    // A pointer, because the viewer is closed and opened again below and the name then has to
    // stand for the new one.
    ImageViewer* viewer = &openOn(stage, even[0]);
    ASSERT_TRUE(stage.framesUntil([&] { return viewer->infoBox().showsPortrait(); }));
    EXPECT_EQ(viewer->infoBox().portrait().boundsInParent().width, 32);
    EXPECT_EQ(server.requestCount("/portraits/author.png"), 1);
    EXPECT_TRUE(platform::FileSystem::exists(cache.cacheFile(portrait)));

    // An author whose portrait is not there: the white square, and the line in the log.
    viewer->initForImage(odd[0]);
    // The count shows that the request reached the server, not that the box has dealt with the
    // answer; the wait for the log line covers that.
    ASSERT_TRUE(stage.framesUntil([&] { return server.requestCount("/portraits/nobody.png") == 1; }));
    stage.framesUntil([&] { return stage.kit().log().contains("Could not load profile image"); }, 5);
    EXPECT_FALSE(viewer->infoBox().showsPortrait());
    EXPECT_EQ(viewer->infoBox().portrait().texture(), game::Assets::getWhiteTexture());
    EXPECT_TRUE(stage.kit().log().contains("[Info] Could not load profile image #" + std::to_string(odd[0]) + ": "));
    // A failed download must leave no file, or a later opening would take it for a portrait.
    EXPECT_FALSE(platform::FileSystem::exists(cache.cacheFile(missing)));

    // Another opening of the same photographer reads the cache: nothing is fetched.
    stage.kit().back();
    stage.frames(kZoom + KitStage::FRAME);
    viewer = &openOn(stage, even[1]);
    ASSERT_TRUE(stage.framesUntil([&] { return viewer->infoBox().showsPortrait(); }));
    // The portrait is showing although the count is still 1, so it came from the file stored at
    // the first opening.
    EXPECT_EQ(server.requestCount("/portraits/author.png"), 1);
}

// Turns the wheel twice, to either side of the closing limit, and lets it rest each time. A wheel
// has no lift, so the rest plays the part of the fingers' end.
TEST(ImageViewer, TheWheelZoomsAboutThePointerAndFollowsThePinchsRulesWhenItRests)
{
    AlbumStage stage;
    stage.open();
    ImageViewer& viewer = openOn(stage, stage.owned()[2]);
    game::TouchSheet& sheet = viewer.currentRenderer()->sheet();
    display::Point pointer = pictureCentre(viewer);
    // Off the centre on purpose: a zoom about the picture's middle would pass the check at the
    // centre but fails 60 points beside it.
    pointer.x -= 60;
    // The point of the picture under the pointer, in the sheet's own coordinates. After the
    // notches it has to map back to the same place on the stage.
    display::Point under = sheet.globalToLocal(pointer);

    // Three notches toward the user: smaller about the pointer, paging off while it turns.
    for (int k = 0; k < 3; ++k) {
        stage.kit().framework().dispatchWheel(pointer.x, pointer.y, 0, -1);
        stage.kit().frame();
    }
    // Each notch divides the scale by WHEEL_ZOOM. The values noted below, 0.75 after three and
    // 0.62 after five, fit a factor of 1.1.
    EXPECT_NEAR(sheet.scale(), std::pow(game::TouchSheet::WHEEL_ZOOM, -3), 1e-9);
    display::Point still = sheet.localToGlobal(under);
    EXPECT_NEAR(still.x, pointer.x, 1e-6);
    EXPECT_NEAR(still.y, pointer.y, 1e-6);
    EXPECT_FALSE(viewer.list().pagingEnabled());
    // At rest (0.75 > 0.65): back to full size.
    stage.frames(game::TouchSheet::WHEEL_REST_TIME + KitStage::FRAME);
    EXPECT_TRUE(viewer.list().pagingEnabled());
    stage.frames(ImageViewer::SPRING_BACK_TIME + KitStage::FRAME);
    EXPECT_EQ(sheet.scale(), 1);
    EXPECT_EQ(stage.viewer(), &viewer);

    // Five notches (0.62): the viewer closes.
    for (int k = 0; k < 5; ++k) {
        // The spring back has restored the scale to 1, so these five count from full size and end
        // below the limit of 0.65.
        stage.kit().framework().dispatchWheel(pointer.x, pointer.y, 0, -1);
        stage.kit().frame();
    }
    // Two waits in a row: the rest that ends the gesture, then the zoom back that it starts.
    stage.frames(game::TouchSheet::WHEEL_REST_TIME + KitStage::FRAME);
    stage.frames(kZoom + KitStage::FRAME);
    EXPECT_EQ(stage.viewer(), nullptr);
}

TEST(ImageViewer, ClosingOnAnImageOutOfViewScrollsTheGridToItsCellFirst)
{
    // A short screen: the grid's last row is out of view.
    testsupport::MenuStage::Options options;
    options.height = 250;
    AlbumStage stage(options);
    stage.open();
    game::ImageGrid& grid = stage.grid();
    std::vector<int> owned = stage.owned();
    // The first image's cell is in view on the unscrolled grid, so it can be tapped; the viewer is
    // then moved to the last image directly.
    ImageViewer& viewer = openOn(stage, owned.front());
    viewer.initForImage(owned.back());
    EXPECT_EQ(grid.scroller().verticalScrollPosition(), 0);

    // Guards the test's premise: with the cell already in view, the closing would have no reason
    // to scroll.
    ASSERT_GT(grid.getThumbBounds(owned.back()).bottom(), grid.height());
    // No frame runs between the back key and the checks, so the grid must jump to its place at
    // once, giving the zoom a settled cell to fly to.
    stage.kit().back();
    // Centred on the cell, as far as the grid goes.
    display::Rectangle cell = *grid.cell(owned.back());
    // The scroll position that puts the cell's middle at the view's middle. A cell at 400, 80
    // high, with the drawing at 10 and a view of 200 gives 400 + 10 - 100 + 40 = 350; if the grid
    // scrolls no further than 300, it is 300.
    double wanted = cell.y + grid.drawing().y() - grid.height() / 2 + cell.height / 2;
    EXPECT_EQ(grid.scroller().verticalScrollPosition(),
              std::clamp(wanted, 0.0, grid.scroller().maxVerticalScrollPosition()));
    display::Rectangle bounds = grid.getThumbBounds(owned.back());
    EXPECT_GE(bounds.y, 0);
    EXPECT_LE(bounds.bottom(), grid.height());
    stage.frames(kZoom + KitStage::FRAME);
    EXPECT_EQ(stage.viewer(), nullptr);

    // A cell in view already: the grid stays where it is.
    double position = grid.scroller().verticalScrollPosition();
    // The tap reaches the last cell because the grid kept its scroll position when the viewer
    // closed.
    openOn(stage, owned.back());
    stage.kit().back();
    EXPECT_EQ(grid.scroller().verticalScrollPosition(), position);
}

// Starts the closing by the back key in the middle of a pinch, so that the end of the gesture
// falls into a zoom already running.
TEST(ImageViewer, FingersLiftedDuringTheZoomBackLeaveItToEnd)
{
    AlbumStage stage;
    stage.open();
    ImageViewer& viewer = openOn(stage, stage.owned()[1]);
    display::Point centre = pictureCentre(viewer);
    // Four frames from 200 to 180 leave the scale at 0.9, well above the closing limit, with both
    // fingers still down.
    auto [a, b] = stage.pinch(centre, 200, 180, 4, AlbumStage::Lift::No);

    // The back key while two fingers hold the picture: the zoom back begins...
    stage.kit().back();
    stage.frames(AlbumPanel::ZOOM_TIME / 3);
    // ...and the fingers' end (at 0.9: a spring back otherwise) does not stop it.
    auto& touches = stage.kit().framework().touchProcessor();
    // Half of 180 is 90, so the fingers lift exactly where the pinch left them.
    touches.enqueue(a, display::TouchPhase::Ended, centre.x - 90, centre.y);
    touches.enqueue(b, display::TouchPhase::Ended, centre.x + 90, centre.y);
    stage.kit().frame();
    // During the zoom back the viewer takes no touches.
    EXPECT_FALSE(viewer.touchable());
    // A third of the zoom has passed already, so another full length is more than enough for it to
    // end; a spring back in its place would leave the viewer open.
    stage.frames(AlbumPanel::ZOOM_TIME);
    EXPECT_EQ(stage.viewer(), nullptr);
}
