// The pack on offer and the paper rip: the rip's rows in time, what each row covers on
// llvmpipe (the torn edge from the right on top, the straight one from the left at the
// end), the presenter's tilt under a finger and its return, the sway, reveal and
// conceal, and the pack's drawn texture after a lost graphics context.

#include "game/kit/KitHelpers.h"
#include "game/data/Assets.h"
#include "game/shop/ImagePack.h"
#include "game/shop/Presenter3D.h"
#include "game/shop/RippedPaperAnimation.h"
#include "game/shop/Strip.h"
#include "platform/display/framework/RenderTexture.h"
#include "platform/display/scene/Container3D.h"
#include "platform/display/scene/Image.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/sdl/SdlWindow.h"

#include "support/kit/KitStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using game::Presenter3D;
using game::RippedPaperAnimation;
using testsupport::KitStage;

namespace {

constexpr double kWidth = 375, kHeight = 667;
constexpr bool kInverted = true;

int countOf(const std::vector<std::string>& sounds, const std::string& name)
{
    return int(std::count(sounds.begin(), sounds.end(), name));
}

} // namespace

TEST(PaperRip, FourRowsStartAThirdOfASecondApartAndTheRipEndsAtOnePointThreeSeconds)
{
    KitStage kit(kWidth, kHeight);
    RippedPaperAnimation rip(180, 300);
    int completions = 0;
    double completedAt = -1, now = 0;
    rip.addEventListener(RippedPaperAnimation::COMPLETE, [&](display::Event&) {
        ++completions;
        completedAt = now;
    });
    kit.clearSounds();
    EXPECT_DOUBLE_EQ(rip.start(), 1.3);
    const auto& strips = rip.strips();
    ASSERT_EQ(strips.size(), 4u);
    for (std::size_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        // Each row one deeper; the even ones pulled from the right edge.
        EXPECT_DOUBLE_EQ(strips[row]->stripHeight(), 75.0 * double(row + 1));
        EXPECT_DOUBLE_EQ(strips[row]->scaleX(), row % 2 == 0 ? -1 : 1);
        EXPECT_DOUBLE_EQ(strips[row]->fullWidth(), 180);
    }
    // The torn texture's window on the first three; the last one plain.
    EXPECT_TRUE(strips[0]->texture());
    EXPECT_DOUBLE_EQ(strips[0]->upperHeight(), 75 - game::Assets::getTexture("ripped-paper")->height());
    EXPECT_FALSE(strips[3]->texture());
    EXPECT_DOUBLE_EQ(strips[3]->upperHeight(), 300);

    const double starts[] = {0, 0.35, 0.7, 1.05};
    // Sampled between the rows' start times, never on one.
    const double step = 0.01;
    rip.advanceTime(step / 2);
    for (now = step / 2; now < 1.4; now += step) {
        for (std::size_t row = 0; row < 4; ++row) {
            if (now < starts[row])
                EXPECT_EQ(strips[row]->visibleRatio(), 0) << row << " at " << now;
            else if (now > starts[row] + 0.25)
                EXPECT_DOUBLE_EQ(strips[row]->visibleRatio(), 1) << row << " at " << now;
            else
                EXPECT_GT(strips[row]->visibleRatio(), 0) << row << " at " << now;
        }
        int started = int(std::count_if(std::begin(starts), std::end(starts), [&](double s) { return now > s; }));
        EXPECT_EQ(countOf(kit.sounds(), "paper-rip"), started) << now;
        EXPECT_EQ(completions, now > 1.3 ? 1 : 0) << now;
        rip.advanceTime(step);
    }
    EXPECT_NEAR(completedAt, 1.3, step);
}

namespace {

// A red square on the grey stage, masked by a rip as the trade page masks its pack:
// inverted, so that wherever a strip lies the stage shows through.
class RipPixelsTest : public ::testing::Test {
protected:
    static constexpr double kSquare = 200, kLeft = 80, kTop = 150;

    void SetUp() override
    {
        try {
            kit = std::make_unique<KitStage>(kWidth, kHeight, KitStage::Screen::Headless);
        } catch (const display::sdl::SdlError& error) {
            GTEST_SKIP() << "no GL context: " << error.what();
        }
        square = kit->layer().addChild(game::KitHelpers::createQuad(kSquare, kSquare, 0xFF0000));
        square->setPosition(kLeft, kTop);
        rip = std::make_shared<RippedPaperAnimation>(kSquare, kSquare);
        square->setMask(rip, kInverted);
        rip->start();
    }

    // At a point of the square (its own coordinates): red where the pack still shows.
    bool covered(const platform::Bitmap& shot, double x, double y) const
    {
        const std::uint8_t* p = shot.pixel(int((kLeft + x) * 2), int((kTop + y) * 2));
        return p[0] > 200 && p[1] < 60;
    }
    // The first point of a column, from the top, where the square shows.
    double edgeAt(const platform::Bitmap& shot, double x) const
    {
        for (double y = 0; y < kSquare; y += 0.5)
            if (covered(shot, x, y))
                return y;
        return kSquare;
    }
    platform::Bitmap shotAt(double seconds)
    {
        rip->advanceTime(seconds - elapsed);
        elapsed = seconds;
        kit->frame();
        platform::Bitmap shot = kit->shot();
        KitStage::keep(shot, "rip-" + std::to_string(int(std::lround(seconds * 100))));
        return shot;
    }

    std::unique_ptr<KitStage> kit;
    std::shared_ptr<display::Image> square;
    std::shared_ptr<RippedPaperAnimation> rip;
    double elapsed = 0;
};

} // namespace

TEST_F(RipPixelsTest, TheFirstRowTearsTheTopQuarterFromTheRightAndTheLastClearsAllFromTheLeft)
{
    const double row = kSquare / 4;
    const double tear = game::Assets::getTexture("ripped-paper")->height();

    // Row 0 halfway out (ease in: 0.8 of its time is half of its way).
    platform::Bitmap first = shotAt(0.25 * std::cbrt(0.5));
    double lowest = 0, highest = kSquare;
    for (double x = kSquare / 2 + 10; x < kSquare - 2; x += 2) {
        double edge = edgeAt(first, x);
        lowest = std::max(lowest, edge);
        highest = std::min(highest, edge);
    }
    // On the right the top is gone down to a torn edge within the row's lower part...
    EXPECT_GE(highest, row - tear - 1);
    EXPECT_LE(lowest, row + 1);
    EXPECT_GT(lowest - highest, 2) << "a torn edge is not straight";
    // ...and nothing yet on the left, nor below the row.
    for (double x = 2; x < kSquare / 2 - 10; x += 8)
        EXPECT_EQ(edgeAt(first, x), 0) << x;
    EXPECT_TRUE(covered(first, kSquare - 5, row + 5));

    // Row 3 halfway out: the three rows above are complete, the last one comes from
    // the left, straight down to the bottom.
    platform::Bitmap last = shotAt(1.05 + 0.25 * std::cbrt(0.5));
    for (double x = 2; x < kSquare / 2 - 6; x += 4)
        for (double y : {2.0, row * 2, kSquare - 1})
            EXPECT_FALSE(covered(last, x, y)) << x << ", " << y;
    for (double x = kSquare / 2 + 6; x < kSquare - 2; x += 4) {
        EXPECT_FALSE(covered(last, x, 3 * row - tear - 1)) << x;
        EXPECT_TRUE(covered(last, x, kSquare - 1)) << x;
    }
    // The strip's right edge is straight and upright: the square shows from the same x
    // at the top of the last row and at the bottom.
    auto boundary = [&](double y) {
        for (double x = 0; x < kSquare; x += 0.5)
            if (covered(last, x, y))
                return x;
        return kSquare;
    };
    EXPECT_NEAR(boundary(3 * row + 2), boundary(kSquare - 1), 1);

    platform::Bitmap done = shotAt(1.3);
    for (double x = 2; x < kSquare; x += 10)
        for (double y = 2; y < kSquare; y += 10)
            EXPECT_FALSE(covered(done, x, y)) << x << ", " << y;
}

namespace {

// A pack on its presenter in the middle of the stage, advanced with every frame as its
// sales area does.
class PresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        presenter = kit.layer().addChild(std::make_shared<Presenter3D>(std::make_shared<game::ImagePack>(5)));
        presenter->setPosition(kWidth / 2, kHeight / 2);
        frames = kit.stage().addEventListener(display::Event::ENTER_FRAME, [this](display::Event& e) {
            presenter->advanceTime(e.data().toNumber());
        });
    }
    display::Point packCentre() const
    {
        display::Rectangle r = presenter->container().bounds(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    KitStage kit{kWidth, kHeight};
    std::shared_ptr<Presenter3D> presenter;
    display::ScopedListener frames;
};

} // namespace

TEST_F(PresenterTest, ADragOfSixtyPointsDownTiltsByATenthAndTheReleaseSettlesInFourTenths)
{
    display::Container3D& pack = presenter->container();
    EXPECT_DOUBLE_EQ(pack.rotationX(), Presenter3D::START_ROTATION_X);
    display::Point at = packCentre();
    kit.down(at.x, at.y);
    for (int i = 1; i <= 6; ++i)
        kit.move(at.x, at.y + 10 * i);
    EXPECT_NEAR(pack.rotationX(), Presenter3D::START_ROTATION_X + 0.1, 1e-9);
    const double heldTurn = pack.rotationY();
    EXPECT_DOUBLE_EQ(heldTurn, 0) << "no sway under a finger, no sideways movement";
    // Sideways: 40 points to the right turn it back by a tenth.
    kit.move(at.x + 40, at.y + 60);
    EXPECT_NEAR(pack.rotationY(), -0.1, 1e-9);

    kit.up(at.x + 40, at.y + 60);
    kit.frames(Presenter3D::ANIM_TIME / 2);
    EXPECT_GT(pack.rotationX(), Presenter3D::START_ROTATION_X + 1e-3);
    EXPECT_LT(pack.rotationX(), Presenter3D::START_ROTATION_X + 0.1);
    kit.frames(Presenter3D::ANIM_TIME / 2 + KitStage::FRAME);
    EXPECT_NEAR(pack.rotationX(), Presenter3D::START_ROTATION_X, 1e-9);
    // Back to the swing, which stood still under the finger and while settling, and
    // swinging on from there.
    auto sway = [&] { return Presenter3D::SWAY_ANGLE * std::sin(2 * std::numbers::pi * presenter->elapsedTime() / 8); };
    EXPECT_LE(presenter->elapsedTime(), 2 * KitStage::FRAME + 1e-9);
    EXPECT_NEAR(pack.rotationY(), sway(), 1e-12);
    kit.frames(1);
    EXPECT_NEAR(presenter->elapsedTime(), 1, 2 * KitStage::FRAME + 1e-9);
    EXPECT_NEAR(pack.rotationY(), sway(), 1e-12);
}

TEST_F(PresenterTest, ItSwaysATenthOfAPiEachWayEveryEightSecondsAndARebuiltOneSwingsOn)
{
    frames.reset();
    presenter->advanceTime(2);
    EXPECT_NEAR(presenter->container().rotationY(), 0.2, 1e-12);
    presenter->advanceTime(2);
    EXPECT_NEAR(presenter->container().rotationY(), 0, 1e-12);
    presenter->advanceTime(2);
    EXPECT_NEAR(presenter->container().rotationY(), -0.2, 1e-12);

    Presenter3D rebuilt(std::make_shared<game::ImagePack>(5), 2);
    EXPECT_NEAR(rebuilt.container().rotationY(), 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(rebuilt.elapsedTime(), 2);
    rebuilt.dispose();
}

TEST_F(PresenterTest, RevealDropsThePackInAndConcealDropsItAwayWithTheShadowGoneFirst)
{
    display::Container3D& pack = presenter->container();
    const double restY = pack.y();
    int revealed = 0, concealed = 0;
    presenter->reveal([&] { ++revealed; });
    EXPECT_DOUBLE_EQ(pack.y(), restY - 100);
    EXPECT_EQ(pack.alpha(), 0);
    EXPECT_NEAR(pack.rotationX(), -0.35 * std::numbers::pi, 1e-9);
    EXPECT_EQ(presenter->shadowAlpha(), 0);
    kit.frames(Presenter3D::ANIM_TIME + KitStage::FRAME);
    EXPECT_EQ(revealed, 1);
    EXPECT_DOUBLE_EQ(pack.y(), restY);
    EXPECT_EQ(pack.alpha(), 1);
    EXPECT_NEAR(pack.rotationX(), Presenter3D::START_ROTATION_X, 1e-9);
    EXPECT_EQ(presenter->shadowAlpha(), 1);

    presenter->conceal([&] { ++concealed; });
    kit.frames(0.36);
    EXPECT_EQ(presenter->shadowAlpha(), 0);
    EXPECT_GT(pack.alpha(), 0);
    EXPECT_EQ(concealed, 0);
    kit.frames(0.04 + KitStage::FRAME);
    EXPECT_EQ(concealed, 1);
    EXPECT_DOUBLE_EQ(pack.y(), restY + 100);
    EXPECT_EQ(pack.alpha(), 0);
    EXPECT_NEAR(pack.rotationX(), 0.35 * std::numbers::pi, 1e-9);
}

TEST(ImagePack, ItsDrawnTextureComesBackAfterALostContext)
{
    std::unique_ptr<KitStage> kit;
    try {
        kit = std::make_unique<KitStage>(kWidth, kHeight, KitStage::Screen::Headless);
    } catch (const display::sdl::SdlError& error) {
        GTEST_SKIP() << "no GL context: " << error.what();
    }
    display::Framework& framework = kit->framework();
    display::ScopedListener restored = framework.addEventListener(
        display::Event::TEXTURES_RESTORED, [](display::Event&) { game::Assets::notifyTexturesRestored(); });
    auto pack = kit->layer().addChild(std::make_shared<game::ImagePack>(5));
    pack->setPosition(100, 150);
    kit->frame();
    platform::Bitmap before = kit->shot();
    // The artwork's blue in the middle, the yellow label near the bottom.
    const std::uint8_t* middle = before.pixel(2 * (100 + 90), 2 * (150 + 60));
    EXPECT_GT(middle[2], 150);
    EXPECT_LT(middle[0], 120);

    ASSERT_TRUE(framework.handleLostContext());
    kit->frame();
    platform::Bitmap after = kit->shot();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    EXPECT_TRUE(after.pixels == before.pixels);
    pack->removeFromParent(display::Dispose::Yes);
}
