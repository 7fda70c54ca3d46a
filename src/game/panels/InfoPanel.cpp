/*
 * Stacks the rows of the information page: starfish, credits, a line, links and footer, then the
 * back button. The links are plain functions that log the tap and then call a platform service, so
 * they need nothing from the panel. The footer is laid out in its own container, measured from the
 * bottom of one logo, and shifted down as a whole before it becomes a row.
 */
#include "game/panels/InfoPanel.h"

#include "game/base/Helpers.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/ServiceSettings.h"
#include "game/kit/CreditBuilder.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/scene/Image.h"
#include "platform/runtime/UrlOpener.h"
#include "platform/services/AppRatingService.h"
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {
constexpr double kStarfishInset = 5;
constexpr double kSpaceBeforeLine = 12;
// The footer, measured from the bottom of the platform's mark at its left.
constexpr double kLogoOverhang = 1;
constexpr double kMakerLogoRaise = 11;
constexpr double kLineRaise = 4;
constexpr double kVersionGap = 10;
constexpr double kVersionRaise = 17;

void logInfoButton(const char* type)
{
    Helpers::logEvent("InfoButtonTriggered", nlohmann::json{{"type", type}});
}

void rateApp()
{
    logInfoButton("rate");
    // Without a rating service the tap is still logged, but nothing opens.
    if (platform::AppRatingService* rating = platform::AppRatingService::shared())
        rating->rate();
}

void sendFeedback()
{
    logInfoButton("feedback");
    // The feedback link begins with "mailto:", so mail has to be among the permitted schemes; the
    // privacy page below needs only the web.
    platform::UrlOpener::open(InfoPanel::feedbackLink(ServiceSettings::feedbackAddress()),
                              platform::UrlOpener::Schemes::WebAndMail);
}

void viewPrivacyPolicy()
{
    logInfoButton("privacy");
    platform::UrlOpener::open(ServiceSettings::privacyPage(), platform::UrlOpener::Schemes::Web);
}

// The button starts with width 0 and grows to fit its text, while its height stays at LINK_HEIGHT.
// The action is a plain function pointer, so the listener holds no reference to the panel.
std::shared_ptr<TextButton> makeLink(const char* textID, void (*onTriggered)())
{
    TextFormat format = Config::TEXT_FORMAT_TINY_REGULAR;
    format.color = Config::LINK_COLOR;
    auto button = std::make_shared<TextButton>(0, InfoPanel::LINK_HEIGHT, Config::getText(textID), format);
    button->setWordWrap(false);
    button->setAutoSize(display::TextAutoSize::Horizontal);
    button->addEventListener(display::Event::TRIGGERED, [onTriggered](display::Event&) { onTriggered(); });
    return button;
}

std::shared_ptr<display::Image> makeImage(const char* textureName)
{
    return std::make_shared<display::Image>(Assets::getTexture(textureName));
}
} // namespace

InfoPanel::InfoPanel(Player* player) : Panel(player, WIDTH)
{
    auto starfish = makeImage("starfish");
    // Stands 5 to the left of the margin; KeepX makes the row keep this x.
    starfish->setX(OUTER_MARGIN - kStarfishInset);
    addRow(starfish, RowAlign::KeepX);

    credits_ = std::make_shared<CreditBuilder>(innerWidth());
    credits_->addEntry(Config::getText("development"), Config::getText("creditsDevelopment"));
    credits_->addEntry(Config::getText("photoEditing"), Config::getText("creditsPhotoEditing"));
    credits_->addEntry(Config::getText("music"), Config::getText("creditsMusic"));
    credits_->addEntry(Config::getText("poweredBy"), Config::getText("creditsPoweredBy"));
    addRow(credits_);

    addVerticalSpace(kSpaceBeforeLine);
    addRow(KitHelpers::createLine(innerWidth(), "3pt", display::Color::WHITE));

    // Links that do not fit the inner width flow on to a further row, so longer translations need
    // no change here.
    auto links = std::make_shared<ui::LayoutGroup>(ui::LayoutOptions{.direction = ui::LayoutDirection::Flow,
                                                                     .gap = LINK_GAP,
                                                                     .rowGap = LINK_ROW_GAP,
                                                                     .align = ui::LayoutAlign::Center,
                                                                     .width = innerWidth()});
    links->add(makeLink("rateApp", rateApp));
    links->add(makeLink("sendFeedback", sendFeedback));
    links->add(makeLink("viewPrivacyPolicy", viewPrivacyPolicy));
    links_ = links;
    links_->setX(OUTER_MARGIN);
    addRow(links_, RowAlign::KeepX);

    addFooter();
    addBackButton();

    // Added as a plain child, not as a row, so it takes no height from the column. Its x depends
    // on its own width, which is why it is created before it is placed.
    brand_ = addChild(makeImage("sunprism"));
    brand_->setPosition(panelWidth() - OUTER_MARGIN - brand_->width(), OUTER_MARGIN);
}

// Places everything relative to the bottom of the platform's mark, where y may go negative, and
// then moves all children down together. With a mark 30 high and a maker's logo 40 high, the logo
// lands at 30 - 11 - 40 = -21; after the shift the logo is at 0, the mark at 21 and the line at 26
// + 21 = 47.
void InfoPanel::addFooter()
{
    footer_ = std::make_shared<display::Container>();
    auto platformMark = footer_->addChild(makeImage("framework-logo"));
    platformMark->setX(-kLogoOverhang);
    const double bottom = platformMark->height();

    auto makerLogo = footer_->addChild(makeImage("orvane"));
    // The right edge passes the inner width by the same overhang that the mark has at the left.
    makerLogo->setPosition(innerWidth() + kLogoOverhang - makerLogo->width(), bottom - kMakerLogoRaise - makerLogo->height());

    auto line = footer_->addChild(KitHelpers::createLine(innerWidth(), "3pt", display::Color::WHITE));
    line->setY(bottom - kLineRaise);

    TextFormat versionFormat = Config::TEXT_FORMAT_TINY_REGULAR;
    versionFormat.size = VERSION_FONT_SIZE;
    versionFormat.horizontalAlign = display::HorizontalAlign::Left;
    // Starts at size 0 by 0 and takes both dimensions from the text once the automatic size is on.
    auto version = footer_->addChild(std::make_shared<TextFieldEx>(0, 0, "version " + Config::appVersion(), versionFormat));
    version->setWordWrap(false);
    version->setAutoSize(display::TextAutoSize::Both);
    // The height is taken from the line's y, so the line must have its place first.
    version->setPosition(platformMark->x() + platformMark->width() + kVersionGap, line->y() - kVersionRaise);

    // The maker's logo stands higher than the mark: the row begins at its top, so
    // nothing of it reaches into the links above.
    double top = std::numeric_limits<double>::max();
    // The highest edge has to be known before anything moves; shifting within this loop would mix
    // old and new positions.
    for (const auto& child : footer_->children())
        top = std::min(top, child->boundsInParent().y);
    for (const auto& child : footer_->children())
        child->setY(child->y() - top);
    footer_->setX(OUTER_MARGIN);
    addRow(footer_, RowAlign::KeepX);
}

std::string InfoPanel::feedbackLink(const std::string& address)
{
    std::string subject;
    // Turns "Quibly: Feedback" into "Quibly:%20Feedback"; characters other than blanks pass
    // unchanged.
    for (char c : std::string(FEEDBACK_SUBJECT))
        subject += c == ' ' ? std::string("%20") : std::string(1, c);
    return "mailto:" + address + "?subject=" + subject;
}

} // namespace game
