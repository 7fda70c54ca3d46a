/*
 * Shows a mode's local scores at once and its worldwide scores when they arrive, both in one
 * scrolling group under a tab bar. A new tab or scope rebuilds that group with a spinner in the
 * worldwide place; an online list, an error text or a sign-in hint then replaces the spinner. The
 * group also serves as the mark of a request: an answer counts only while the group it was asked
 * for is still the one shown. A resize rebuilds the rows around the group, and the group itself
 * only if the width changes.
 */
#include "game/panels/LeaderboardPanel.h"

#include "game/base/Helpers.h"
#include "game/board/LeaderboardBox.h"
#include "game/data/AlbumStats.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/data/GameKit.h"
#include "game/data/GameMode.h"
#include "game/data/ListOfScores.h"
#include "game/data/Player.h"
#include "game/data/SocialScope.h"
#include "game/data/TimeScope.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/ProgressIndicator.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TabBar.h"
#include "game/kit/TextFieldEx.h"
#include "game/kit/VerticalGroup.h"
#include "game/menu/Menu.h"
#include "game/modals/ModalHost.h"
#include "game/modals/PickerDialog.h"
#include "platform/display/scene/Image.h"
#include "platform/runtime/Device.h"
#include "platform/ui/ScrollContainer.h"

#include <algorithm>
#include <numbers>

namespace game {

namespace {
constexpr double kSpacerSize = 12;
constexpr double kGapAfterSubtitle = 6;
constexpr double kGapBeforeWorldwide = 12;
constexpr double kSpaceBelowSpinner = 5;
constexpr double kTextExtraHeight = 25;
constexpr double kSubtitleAlpha = 0.5;
constexpr double kSubtitleButtonGap = 5;
constexpr double kSubtitleDropGap = 10;
constexpr double kScopeIconScale = 0.7;
constexpr double kScopeIconPadding = 5;
constexpr double kScopeButtonScale = 0.6;
// The list's choices of highlight and edit mark, by name.
constexpr bool kHighlightFocus = true;
constexpr bool kNoHighlight = false;
constexpr bool kNoEditMark = false;
constexpr double kAllEntries = -1;
constexpr int kFocusOnTop = -1;

// Only a menu strictly wider than WIDE_WIDTH gets the wide panel; one of exactly that width, or no
// menu at all, gets the narrow one.
double widthFor(const Menu* menu)
{
    return menu && menu->menuWidth() > LeaderboardPanel::WIDE_WIDTH ? LeaderboardPanel::WIDE_WIDTH
                                                                     : LeaderboardPanel::NARROW_WIDTH;
}

// The room below the menu's logo, less a clearance, but at most MAX_HEIGHT.
double heightLimitFor(const Menu* menu)
{
    if (!menu)
        return LeaderboardPanel::MAX_HEIGHT;
    return std::min(LeaderboardPanel::MAX_HEIGHT,
                    menu->menuHeight() - menu->logoHeight() - LeaderboardPanel::LOGO_CLEARANCE);
}

// A stored scope the game does not know (a damaged settings file) counts as none.
template <std::size_t N>
std::string knownOr(const std::optional<std::string>& stored, const std::array<const char*, N>& known)
{
    // The stored value is a std::string, so this compares text and not pointers. The fallback is
    // the first entry of the list, which makes the order of the scope lists significant.
    if (stored && std::find(known.begin(), known.end(), *stored) != known.end())
        return *stored;
    return known.front();
}

// The text, dimmed, at the left; the buttons in a row at the right, centred on the
// text, or under it where the text would come closer than the gap between buttons.
std::shared_ptr<display::Container> createSubTitle(const std::string& text, double width,
                                                   const std::vector<std::shared_ptr<RoundButton>>& buttons)
{
    auto subtitle = std::make_shared<display::Container>();
    TextFormat format = Config::TEXT_FORMAT_TINY_REGULAR;
    format.horizontalAlign = display::HorizontalAlign::Left;
    format.verticalAlign = display::VerticalAlign::Bottom;
    auto label = subtitle->addChild(std::make_shared<TextFieldEx>(0, 0, text, format));
    label->setWordWrap(false);
    label->setAutoSize(display::TextAutoSize::Both);
    label->setAlpha(kSubtitleAlpha);
    if (buttons.empty())
        return subtitle;

    // The buttons go into a container of their own, because its width is needed to align them at
    // the right: they are all added before the row is placed.
    auto row = std::make_shared<display::Container>();
    double x = 0;
    for (const auto& button : buttons) {
        button->setX(x);
        row->addChild(button);
        x += button->width() + kSubtitleButtonGap;
    }
    row->setPosition(width - row->width(), label->y() + (label->height() - row->height()) / 2);
    // With a width of 300 and a row 120 wide, the row starts at 180. Text 175 wide just fits, as
    // 175 + 5 is not more than 180; text 178 wide reaches 183, so the row drops below it.
    if (label->x() + label->width() + kSubtitleButtonGap > row->x())
        row->setY(row->y() + label->height() + kSubtitleDropGap);
    subtitle->addChild(row);
    return subtitle;
}

// The service the hint names: the one the device has, else the platform's own.
std::string signInHint()
{
    std::optional<platform::GameServiceKind> kind = GameKit::serviceKind();
    bool gameCenter = kind ? *kind == platform::GameServiceKind::GameCenter : platform::Device::isIOS();
    return Config::getText(gameCenter ? "enableGameCenterForLeaderboards" : "enableGooglePlayForLeaderboards");
}
} // namespace

LeaderboardPanel::LeaderboardPanel(Player* player)
    : Panel(player, widthFor(Menu::current())),
      activeMode_(&Config::gameMode()),
      timeScope_(knownOr(Config::lastLeaderboardTimeScope(), TimeScope::ALL)),
      socialScope_(knownOr(Config::lastLeaderboardSocialScope(), SocialScope::ALL))
{
    std::vector<std::string> tabs = tabNames();
    // The chosen mode may have no tab, for lack of scores or of owned images. The first tab then
    // takes over, before layOut() reads the active mode for the bar and the lists.
    if (std::find(tabs.begin(), tabs.end(), activeMode_->id()) == tabs.end())
        activeMode_ = GameMode::fromID(tabs.front());
    layOut(heightLimitFor(Menu::current()), nullptr);
}

void LeaderboardPanel::onMenuResized(const Menu& menu)
{
    const double width = widthFor(&menu);
    const double heightLimit = heightLimitFor(&menu);
    // Exact comparison of doubles works here: the same functions computed the old values, so
    // unchanged input gives equal results.
    if (width == panelWidth() && heightLimit == heightLimit_)
        return;
    // Lists of the same width are kept, and with them what the services answered (or
    // will answer): a window dragged to a new height asks them nothing again.
    std::shared_ptr<VerticalGroup> kept;
    if (width == panelWidth()) {
        kept = group_;
        // Taken out of the old scroll container before the rows are cleared, so that clearing them
        // leaves the lists alone. The local pointer carries them over to the new layout.
        kept->removeFromParent();
    }
    clearRows(width);
    layOut(heightLimit, kept);
}

// Builds the rows for the current panel width. Passing a group puts it back into a new scroll
// container; passing null builds new lists, which for a signed-in player also starts a new
// request.
void LeaderboardPanel::layOut(double heightLimit, const std::shared_ptr<VerticalGroup>& lists)
{
    heightLimit_ = heightLimit;
    tabBar_ = std::make_shared<TabBar>(innerWidth(), tabNames());
    // Set before the listener is added, so the initial choice cannot reach onTabChanged() and
    // build the lists early.
    tabBar_->setActiveTabName(activeMode_->id());
    tabBar_->addEventListener(display::Event::CHANGE, [this](display::Event&) { onTabChanged(); });
    addRow(tabBar_);

    // What is left after the tab bar, two spacings and the back button. With a limit of 500, a
    // current y of 60, spacing 10 and a button 40 high, that is 500 - 60 - 20 - 40 = 380. A very
    // low window could make it negative, hence the floor of 0 below.
    double scrollHeight = heightLimit - currentY() - 2 * spacing() - BACK_BUTTON_HEIGHT;
    // Wider than the rows by the scroll bar, which innerListWidth() takes off again: the lists get
    // the inner width and the bar stands beside them.
    scroll_ = std::make_shared<ui::ScrollContainer>(innerWidth() + SCROLLBAR_WIDTH, std::max(0.0, scrollHeight));
    scroll_->setScrollBarFactory([] { return KitHelpers::createScrollbar(); });
    scroll_->setX(OUTER_MARGIN);
    addRow(scroll_, RowAlign::KeepX);

    if (lists) {
        // A spinner still waiting for its answer is refitted, because its height was worked out
        // from the previous viewport. The content is laid out after that, with the final sizes.
        scroll_->content().addChild(lists);
        if (spinner_)
            fitSpinner();
        scroll_->layoutContent();
    } else {
        buildLists();
    }
    addBackButton();
}

// A mode gets a tab if it keeps scores and the player owns an image in its range. Without album
// stats none qualifies, and the Classic fallback keeps the result from being empty, which the
// constructor relies on when it takes the first name.
std::vector<std::string> LeaderboardPanel::tabNames() const
{
    std::vector<std::string> names;
    const AlbumStats* stats = albumStats();
    for (GameMode* mode : GameMode::allModes())
        if (mode->hasScores() && stats && stats->ownsImageInRange(mode->imageRange()))
            names.push_back(mode->id());
    // Every player owns images of the standard range; a bar needs a tab all the same.
    if (names.empty())
        names.push_back(GameMode::classic().id());
    return names;
}

void LeaderboardPanel::onTabChanged()
{
    GameMode* mode = GameMode::fromID(tabBar_->activeTabName());
    // Choosing the active tab again must not discard the lists and ask the services once more.
    if (!mode || mode == activeMode_)
        return;
    activeMode_ = mode;
    tabBar_->setActiveTabName(mode->id());
    buildLists();
}

double LeaderboardPanel::innerListWidth() const
{
    return scroll_->viewportWidth() - SCROLLBAR_WIDTH;
}

// Starts over with a new group for the active mode and scopes. Local scores are filled in
// directly; the worldwide part begins as a spinner and is completed through replaceSpinner(). The
// new group also makes answers to earlier requests stale.
void LeaderboardPanel::buildLists()
{
    scroll_->content().removeChildren(0, -1, display::Dispose::Yes);
    // Cleared along with the disposed views, so that these members never refer to the previous
    // group.
    spinner_.reset();
    onlineList_.reset();
    onlineText_.reset();

    // No player counts as a guest: fewer or more local scores are chosen by this flag, and the
    // online request is made only if it is set.
    const bool signedIn = player() && !player()->isGuest();
    const double w = innerListWidth();
    group_ = std::make_shared<VerticalGroup>();
    // Hidden, yet still added to the group as an ordinary member, to keep some room above the
    // first title.
    auto spacer = group_->add(KitHelpers::createQuad(kSpacerSize, kSpacerSize));
    spacer->setVisible(false);
    group_->add(createSubTitle(Config::getText("thisDevice"), w, {}));
    group_->addGap(kGapAfterSubtitle);
    int numLocal = signedIn ? NUM_LOCAL_SCORES_SIGNED_IN : NUM_LOCAL_SCORES_GUEST;
    localList_ = group_->add(std::make_shared<LeaderboardBox>(activeMode_->localLeaderboard().getEntries(0, numLocal), w,
                                                              kAllEntries, kFocusOnTop, kNoHighlight, kNoEditMark));
    group_->addGap(kGapBeforeWorldwide);
    // Both buttons are made anew with the lists, which is how a newly picked scope gets into their
    // captions.
    socialButton_ = createScopeButton(SocialScope::textID(socialScope_), &LeaderboardPanel::openSocialPicker);
    timeButton_ = createScopeButton(TimeScope::textID(timeScope_), &LeaderboardPanel::openTimePicker);
    group_->add(createSubTitle(Config::getText("worldwide"), w, {socialButton_, timeButton_}));
    group_->addGap(kGapAfterSubtitle);
    // Comes last because its height depends on how far the titles and local scores have already
    // reached.
    spinner_ = group_->add(std::make_shared<ProgressIndicator>(w, spinnerHeightAt(group_->currentY())));
    scroll_->content().addChild(group_);
    scroll_->layoutContent();

    if (signedIn)
        loadOnlineScores(group_);
    else
        replaceSpinner(onlineText_ = createListText(signInHint()));
}

double LeaderboardPanel::spinnerHeightAt(double y) const
{
    // With a viewport 380 high and the spinner at 250, 380 - 250 - 5 leaves 125. Long local lists
    // can push y past the viewport, where the height stops at 0.
    return std::max(0.0, scroll_->viewportHeight() - y - kSpaceBelowSpinner);
}

// The spinner fills what the viewport leaves below the lists' titles.
void LeaderboardPanel::fitSpinner()
{
    auto fitted = std::make_shared<ProgressIndicator>(innerListWidth(), spinnerHeightAt(spinner_->y()));
    replaceSpinner(fitted);
    // replaceSpinner() clears spinner_, so the new one is stored only afterwards. Without this a
    // later answer would find no spinner to replace.
    spinner_ = fitted;
}

std::shared_ptr<RoundButton> LeaderboardPanel::createScopeButton(const std::string& textID,
                                                                 void (LeaderboardPanel::*openPicker)())
{
    auto button = std::make_shared<RoundButton>(Config::getText(textID));
    auto icon = std::make_shared<display::Image>(Assets::getTexture("back-icon"));
    icon->setColor(Config::LINK_COLOR);
    // The back arrow turned a quarter anticlockwise points down: a choice opens below.
    icon->setRotation(-std::numbers::pi / 2);
    icon->setScale(kScopeIconScale);
    button->setIcon(icon);
    button->setIconPadding(kScopeIconPadding);
    button->setScale(kScopeButtonScale);
    // The member function pointer lets the two scope buttons share this code and differ only in
    // the picker they open.
    button->addEventListener(display::Event::TRIGGERED, [this, openPicker](display::Event&) { (this->*openPicker)(); });
    return button;
}

void LeaderboardPanel::openSocialPicker()
{
    std::vector<std::string> options;
    for (const char* scope : SocialScope::ALL)
        options.push_back(Config::getText(SocialScope::textID(scope)));
    auto picker = std::make_shared<PickerDialog>(options);
    picker->addEventListener(Modal::CLOSED, lifetime_.guard([this](display::Event& e) {
                                 // The event carries the index of the chosen option. It fits
                                 // SocialScope::ALL because the options above were added in that
                                 // order; filtering or sorting them would break the match.
                                 std::string chosen = SocialScope::ALL.at(std::size_t(e.data().toInt()));
                                 if (chosen == socialScope_)
                                     return;
                                 // Stored before the rebuild, since buildLists() reads it for the
                                 // button's caption and for the request.
                                 socialScope_ = chosen;
                                 Config::setLastLeaderboardSocialScope(chosen);
                                 buildLists();
                             }));
    ModalHost::showModal(picker);
}

void LeaderboardPanel::openTimePicker()
{
    std::vector<std::string> options;
    for (const char* scope : TimeScope::ALL)
        options.push_back(Config::getText(TimeScope::textID(scope)));
    auto picker = std::make_shared<PickerDialog>(options);
    picker->addEventListener(Modal::CLOSED, lifetime_.guard([this](display::Event& e) {
                                 // Here too the index relies on the options having the order of
                                 // TimeScope::ALL.
                                 std::string chosen = TimeScope::ALL.at(std::size_t(e.data().toInt()));
                                 if (chosen == timeScope_)
                                     return;
                                 timeScope_ = chosen;
                                 Config::setLastLeaderboardTimeScope(chosen);
                                 buildLists();
                             }));
    ModalHost::showModal(picker);
}

// Asks for the top scores, then for those around the player, and merges the two for display. A
// failure of either request leads to the error text, even if the top scores have already arrived.
// The group is held weakly, so a pending request does not keep discarded lists alive.
void LeaderboardPanel::loadOnlineScores(const std::weak_ptr<VerticalGroup>& group)
{
    if (!GameKit::isSupported())
        return;
    // Club scores have a board of their own, so the request for them uses the public collection;
    // for the other scopes the global board is asked with the scope itself as the collection.
    const bool club = socialScope_ == SocialScope::CLUB_MEMBERS;
    const std::string board = club ? activeMode_->clubLeaderboardID() : activeMode_->globalLeaderboardID();
    const std::string collection = club ? SocialScope::PUBLIC : socialScope_;
    // Scope and player are copied, so the second request and the merge use the same values as the
    // first, whatever is picked in between.
    const std::string span = timeScope_;
    const std::string playerID = player()->id();
    auto onError = lifetime_.guard([this, group](const std::string& error) { showOnlineError(group, error); });
    GameKit::loadTopScores(
        board, NUM_GLOBAL_SCORES, span, collection,
        lifetime_.guard([this, group, board, span, collection, playerID, onError](std::vector<LeaderboardEntry> top) {
            GameKit::loadPlayerCenteredScores(
                board, NUM_SCORES_AROUND_PLAYER, span, collection,
                lifetime_.guard([this, group, top = std::move(top), playerID](std::vector<LeaderboardEntry> around) {
                    showOnlineScores(group, ListOfScores::merge(top, around, playerID));
                }),
                onError);
        }),
        onError);
}

void LeaderboardPanel::showOnlineScores(const std::weak_ptr<VerticalGroup>& group, const ListOfScores& scores)
{
    std::shared_ptr<VerticalGroup> shown = group.lock();
    // Three ways for an answer to be too late: the group is gone, another has replaced it, or it
    // is off the display. If the player goes from Classic to Zen while Classic loads, group_ is
    // already Zen's and the Classic scores are dropped.
    if (!shown || shown != group_ || !shown->isOnStage())
        return;
    // The focus is the player's rank, not the index: an entry at index 4 with rank 57 gives 57. A
    // negative index means the player is not in the list.
    int focusRank = scores.playerIndex >= 0 ? scores.entries[std::size_t(scores.playerIndex)]->rank : kFocusOnTop;
    replaceSpinner(onlineList_ = std::make_shared<LeaderboardBox>(scores.entries, innerListWidth(), kAllEntries, focusRank,
                                                                  kHighlightFocus, kNoEditMark));
}

void LeaderboardPanel::showOnlineError(const std::weak_ptr<VerticalGroup>& group, const std::string& error)
{
    std::shared_ptr<VerticalGroup> shown = group.lock();
    if (!shown || shown != group_ || !shown->isOnStage())
        return;
    // The details go to the log; the player sees a general message instead.
    Helpers::logInfo(REMOTE_SCORES_ERROR + error);
    replaceSpinner(onlineText_ = createListText(Config::getText("unableToConnectToServer")));
}

void LeaderboardPanel::replaceSpinner(const std::shared_ptr<display::DisplayObject>& replacement)
{
    // The spinner can be replaced once; after that, calls change nothing until a new one is set.
    if (!spinner_)
        return;
    // The replacement takes over the spinner's y, which must be read before the spinner is
    // disposed. The content is laid out again at the end, as its height may have changed.
    replacement->setY(spinner_->y());
    group_->addChild(replacement);
    group_->removeChild(spinner_, display::Dispose::Yes);
    spinner_.reset();
    scroll_->layoutContent();
}

std::shared_ptr<display::TextField> LeaderboardPanel::createListText(const std::string& text) const
{
    TextFormat format = Config::TEXT_FORMAT_TINY_LIGHT;
    auto field = std::make_shared<TextFieldEx>(innerListWidth(), 0, text, format);
    // Automatic height is used only to measure the wrapped text. It is then switched off, so that
    // the larger height set below stays: text 40 high ends in a field of 65.
    field->setAutoSize(display::TextAutoSize::Vertical);
    double height = field->height() + kTextExtraHeight;
    field->setAutoSize(display::TextAutoSize::None);
    field->setHeight(height);
    return field;
}

} // namespace game
