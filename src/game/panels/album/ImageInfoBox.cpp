/*
 * Fills a fixed-size box with one image's number, statistics rows, credit lines and photographer's
 * portrait. The constructor builds the fields empty; showImage then fills them, reading the
 * statistics from the player's album stats and the credits from its album store. The number's
 * width decides where the credit lines go, so its text is set before layoutCredits runs. The
 * portrait comes later through a callback, and a request counter shared by requestPortrait,
 * dispose and that callback decides whether it may still be shown.
 */
#include "game/panels/album/ImageInfoBox.h"

#include "game/base/Helpers.h"
#include "game/kit/KitHelpers.h"
#include "game/panels/album/ImageStatsBox.h"
#include "game/data/Album.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/ImageStats.h"
#include "game/data/Player.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/scene/Image.h"
#include "platform/display/textures/Texture.h"
#include "platform/runtime/UrlOpener.h"

namespace game {

namespace {
constexpr double kPadding = 10;
constexpr double kWidePadding = 30;
constexpr double kNameFontSize = 10.5;
constexpr double kWideNameFontSize = 11.5;
constexpr double kStatsGap = 10;
constexpr double kLineGap = 5;
constexpr double kCreditsGap = 8;   // between the number and the credit lines
constexpr double kPortraitGap = 16; // what the credit lines leave beside the portrait
constexpr const char* kNameFont = "Ubuntu-L";

std::string times(int count)
{
    return std::to_string(count) + " \u00d7";
}

// An empty instant gives the caller's own text, so a missing date can stay blank (as for
// "ownedSince") or be put in words (as for "lastPlayed").
std::string dateOr(const Instant& instant, const std::string& none)
{
    return instant ? Config::formatDate(*instant) : none;
}
} // namespace

ImageInfoBox::ImageInfoBox(Player& player, double width, double height)
    : player_(player), width_(width), height_(height), padding_(width > WIDE_BOX ? kWidePadding : kPadding),
      nameFontSize_(width > WIDE_BOX ? kWideNameFontSize : kNameFontSize), loader_(PROFILE_IMAGES_CACHE)
{
    TextFormat numberFormat = Config::TEXT_FORMAT_BIG_REGULAR;
    numberFormat.horizontalAlign = display::HorizontalAlign::Left;
    // Width 0 is only a start: without wrapping and with horizontal auto-size the field grows to
    // its text, and layoutCredits relies on that width.
    number_ = addChild(std::make_shared<TextFieldEx>(0, NUMBER_HEIGHT, "", numberFormat));
    number_->setWordWrap(false);
    number_->setAutoSize(display::TextAutoSize::Horizontal);
    number_->setPosition(padding_, padding_);

    // With the narrow padding of 10 the rows start at 10 + 32 + 10 = 52; the wide padding of 30
    // puts them at 72.
    double statsTop = padding_ + NUMBER_HEIGHT + kStatsGap;
    stats_ = addChild(std::make_shared<ImageStatsBox>(width - 2 * padding_, height - statsTop - kStatsGap));
    stats_->setY(statsTop);

    portrait_ = addChild(KitHelpers::createQuad(PORTRAIT_SIZE, PORTRAIT_SIZE));
    portrait_->setPosition(width - padding_ - PORTRAIT_SIZE, padding_);

    TextFormat nameFormat{kNameFont, nameFontSize_};
    nameFormat.horizontalAlign = display::HorizontalAlign::Right;
    photographer_ = addChild(std::make_shared<TextFieldEx>(0, nameFontSize_, "", nameFormat));
    photographer_->setWordWrap(false);
    photographer_->setAutoScale(true);
    // Changed only after the photographer's line was made, so that just the link takes the link
    // colour.
    nameFormat.color = Config::LINK_COLOR;
    link_ = addChild(std::make_shared<TextButton>(0, nameFontSize_, "", nameFormat));
    link_->setWordWrap(false);
    link_->setAutoScale(true);
    link_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { openLink(); });
}

ImageInfoBox::~ImageInfoBox() = default;

// Defined here because returning it as a TextField needs the full definition of TextFieldEx, which
// the header only declares.
const display::TextField& ImageInfoBox::photographerLine() const
{
    return *photographer_;
}

// The size given at construction, whatever the fields cover, so a long credit line doesn't change
// the box's extent.
display::Rectangle ImageInfoBox::bounds(const display::DisplayObject* targetSpace) const
{
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

void ImageInfoBox::showImage(int imageIndex)
{
    // The same index returns before anything is read, so calling this again for the shown image
    // neither reads its statistics anew nor restarts its portrait request.
    if (imageIndex == imageIndex_)
        return;
    imageIndex_ = imageIndex;
    // Appended: g++ 12 warns falsely on "#" + a temporary.
    std::string number = "#";
    number += std::to_string(imageIndex + 1);
    number_->setText(number);

    ImageStats stats = player_.albumStats()->getImageStats(imageIndex);
    stats_->setRows({
        {Config::getText("ownedSince"), dateOr(stats.ownedSince(), "")},
        {Config::getText("lastPlayed"), dateOr(stats.lastPlayedAt(), Config::getText("notYet"))},
        {Config::getText("played"), times(stats.numSessions())},
        {Config::getText("failed"), times(stats.numGameOvers())},
        {Config::getText("differencesFound"), std::to_string(stats.numDiffsFound())},
        {Config::getText("wildcardsUsed"), std::to_string(stats.numWildcardsUsed())},
    });

    ImageCredits credits = player_.albumStore()->getImageCredits(imageIndex);
    photographer_->setText(Config::getText("photoByName", credits.authorName()));
    link_->setText(Config::getText("visitOnWebsite", credits.originName()));
    linkAddress_ = credits.authorProfileUrl();
    layoutCredits();
    requestPortrait(credits.authorProfileImageUrl());
}

// Runs after the number's text is set, since "#7" and "#120" leave the lines different room. At
// the smaller name size the two lines take 2 * 10.5 + 5 = 26 of the portrait's 32 points, which
// puts the first at 10 + 3 = 13.
void ImageInfoBox::layoutCredits()
{
    // kPortraitGap holds the gaps on both sides of the lines: they start 8 points after the number
    // and so end 8 points before the portrait.
    double lineWidth = width_ - 2 * padding_ - number_->width() - PORTRAIT_SIZE - kPortraitGap;
    double x = number_->x() + number_->width() + kCreditsGap;
    // The two lines together centred on the portrait.
    double top = padding_ + (PORTRAIT_SIZE - (2 * nameFontSize_ + kLineGap)) / 2;
    photographer_->setSize(lineWidth, nameFontSize_);
    photographer_->setPosition(x, top);
    link_->setSize(lineWidth, nameFontSize_);
    link_->setPosition(x, top + nameFontSize_ + kLineGap);
}

void ImageInfoBox::requestPortrait(const std::string& url)
{
    // Another image: its own photographer's face or the white square, never the last one's.
    setPortrait(nullptr);
    // Counted up before the load starts, so that a portrait delivered at once already matches. A
    // callback from request 4 that comes in after request 5 was made compares unequal and leaves
    // the portrait alone.
    int request = ++portraitRequest_;
    // Copied for the log line, because imageIndex_ may name another image by the time a load
    // fails.
    int imageIndex = imageIndex_;
    loader_.loadBitmapData(
        url,
        [this, request](platform::Bitmap picture) {
            if (request == portraitRequest_)
                setPortrait(display::Texture::fromBitmap(std::move(picture), 1, display::TextureSource::Retain::Yes));
        },
        [imageIndex](const std::string& message) {
            Helpers::logInfo("Could not load profile image #" + std::to_string(imageIndex) + ": " + message);
        });
}

void ImageInfoBox::setPortrait(const std::shared_ptr<display::Texture>& texture)
{
    hasPortrait_ = texture != nullptr;
    portrait_->setTexture(texture ? texture : Assets::getWhiteTexture());
    // Sized after each change of texture, so the white texture and a portrait of whatever pixel
    // size fill the same 32-point square.
    portrait_->resize(PORTRAIT_SIZE, PORTRAIT_SIZE);
}

void ImageInfoBox::openLink()
{
    Helpers::logEvent("UnsplashAuthorVisited");
    if (!linkAddress_.empty())
        platform::UrlOpener::open(linkAddress_, platform::UrlOpener::Schemes::Web);
}

void ImageInfoBox::dispose()
{
    // A portrait still on its way then matches no request, and can't put a texture back after the
    // next line has let the last one go.
    ++portraitRequest_;
    setPortrait(nullptr);
    Container::dispose();
}

} // namespace game
