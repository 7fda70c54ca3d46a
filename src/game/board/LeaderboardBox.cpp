/*
 * Shows a window of a ranked list as two overlaid text fields, names to the left and scores to the
 * right. The constructor fixes which entries are visible; redraw then rebuilds both texts from the
 * entries and runs again after a change of the highlight or of its name. The fields stay level
 * because each visible entry adds exactly one line to both texts. redraw also records the area of
 * the edit mark, which onTouch later tests, so drawing and touch handling share that rectangle.
 */
#include "game/board/LeaderboardBox.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/LeaderboardEntry.h"
#include "game/kit/DisplayText.h"
#include "platform/display/input/TouchEvent.h"
#include "platform/display/text/HtmlText.h"
#include "platform/display/text/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
// Between a name and its score.
constexpr double kNameScoreGap = 10;
constexpr const char* kPlaceholderName = "  ...";

display::TextFormat leaderboardFormat(display::HorizontalAlign align)
{
    return displayFormat(Config::TEXT_FORMAT_LEADERBOARD, align, display::VerticalAlign::Top);
}

std::shared_ptr<display::TextField> makeListField(double width, double height, display::HorizontalAlign align)
{
    // HTML is on for the markup redraw builds. Wrapping is off because a wrapped name would push
    // the names below it out of line with their scores.
    auto field = std::make_shared<display::TextField>(width, height, "", leaderboardFormat(align));
    field->setHtmlText(true);
    field->setWordWrap(false);
    field->setTouchable(false);
    return field;
}

// The width of a name's line as drawn: the average letter width misjudges names of
// wide letters ("WWWW"), which would run into their scores.
double measuredWidth(const std::u32string& text, bool bold)
{
    display::TextFormat format = leaderboardFormat(display::HorizontalAlign::Left);
    format.bold = bold;
    // The field is far larger than a line, so its bounds give the text's own width.
    display::TextField field(10000, 1000, display::HtmlText::encodeUtf8(text), format);
    field.setWordWrap(false);
    return field.textBounds().width;
}

std::string linkColor()
{
    // Room for "#", six hex digits and the closing zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(Config::LINK_COLOR));
    return text;
}
} // namespace

double LeaderboardBox::calcLineHeight(const display::TextFormat& format)
{
    // Ten lines are measured and averaged, which gives the distance from line to line, not the
    // height of a single one.
    std::string sample = "Ag";
    for (int i = 1; i < 10; ++i)
        sample += "\nAg";
    display::TextField field(10000, 10000, sample, format);
    field.setWordWrap(false);
    return field.textBounds().height / 10;
}

double LeaderboardBox::calcCharWidth(const display::TextFormat& format)
{
    display::TextField field(10000, 10000, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", format);
    field.setWordWrap(false);
    return field.textBounds().width / 52;
}

double LeaderboardBox::lineHeight()
{
    // Measured at the first call and then kept, so the leaderboard style must be ready to draw by
    // then.
    static const double value = calcLineHeight(leaderboardFormat(display::HorizontalAlign::Left));
    return value;
}

double LeaderboardBox::charWidth()
{
    static const double value = calcCharWidth(leaderboardFormat(display::HorizontalAlign::Left));
    return value;
}

// entries_ is declared before height_ and focusRank_ and so is initialized first; both are worked
// out from the member, as the parameter has been moved from.
LeaderboardBox::LeaderboardBox(Entries entries, double width, double height, int focusRank, bool highlightFocusRank,
                               bool showEditButtonOnFocusRank)
    : entries_(std::move(entries)), width_(width),
      height_(height >= 0 ? height : double(entries_.size()) * lineHeight()),
      // The highlight follows the rank asked for: with none, the list shows its top
      // without a highlight (a session that made no rank).
      focusRank_(focusRank < 0 && !entries_.empty() ? entries_.front()->rank : focusRank),
      highlightedRank_(highlightFocusRank ? focusRank : -1), showEditMark_(showEditButtonOnFocusRank)
{
    int n = int(entries_.size());
    // The small addition keeps a height made of whole lines from losing one to rounding, as when
    // the division gives 9.9999999999 instead of 10.
    numVisible_ = lineHeight() > 0 ? std::min(n, int(std::floor(height_ / lineHeight() + 1e-9))) : n;
    int focusIndex = -1;
    for (int i = 0; i < n; ++i)
        if (entries_[i]->rank == focusRank_) {
            focusIndex = i;
            break;
        }
    // With 20 entries, 7 lines and the focus at index 10, 10 - 3.5 = 6.5 makes index 6 the first
    // line. At index 19 the clamp gives 13, so the last line stays filled. A rank that is not
    // listed leaves -1, which clamps to the top.
    double first = std::clamp(focusIndex - numVisible_ / 2.0, 0.0, double(n - numVisible_));
    first_ = int(first);

    names_ = addChild(makeListField(width_, height_, display::HorizontalAlign::Left));
    scores_ = addChild(makeListField(width_, height_, display::HorizontalAlign::Right));
    touches_ = addEventListener(display::Event::TOUCH,
                                [this](display::Event& e) { onTouch(static_cast<display::TouchEvent&>(e)); });
    redraw();
}

LeaderboardBox::~LeaderboardBox() = default;

void LeaderboardBox::redraw()
{
    const double cw = charWidth();
    const std::size_t editLength = display::HtmlText::decodeUtf8(Config::getText("edit")).size();
    std::string names;
    std::string scores;
    // Cleared first, so that a redraw without a marked line leaves nothing to touch.
    editArea_ = {};
    for (int line = 0; line < numVisible_; ++line) {
        const LeaderboardEntry& entry = *entries_[first_ + line];
        if (line > 0) {
            names += "<br>";
            scores += "<br>";
        }
        if (entry.isPlaceholder()) {
            // The line break is already in both texts, so skipping the rest leaves an empty score
            // line and keeps the rows level.
            names += kPlaceholderName;
            continue;
        }
        bool highlighted = entry.rank == highlightedRank_;
        bool editMark = highlighted && showEditMark_;
        std::string score = std::to_string(entry.score);
        // What the name may take up: in a box 200 wide with letters 5 wide, the score 1234 leaves
        // 200 - 20 - 10 = 170.
        double room = width_ - double(score.size()) * cw - kNameScoreGap;
        if (editMark)
            room -= double(editLength) * EDIT_FONT_SIZE / Config::TEXT_FORMAT_LEADERBOARD.size * cw;
        // Ranks count from 0 and are shown from 1. Working on decoded characters keeps a cut from
        // splitting a UTF-8 sequence.
        std::u32string text = display::HtmlText::decodeUtf8(std::to_string(entry.rank + 1) + ". " + entry.playerName);
        // A first cut by average width spares measuring a very long name again for each character
        // dropped. With 170 of room and letters 5 wide, 34 characters fit, so a 40-character text
        // is cut to 33.
        std::size_t fit = cw > 0 ? std::size_t(std::max(0.0, std::floor(room / cw))) : text.size();
        bool cut = text.size() > fit;
        if (cut)
            text.resize(fit > 0 ? fit - 1 : 0);
        // Now the drawn width decides, in bold where the line will be bold. The first character
        // removed sets cut, so the following rounds measure with the dots included. If nothing
        // fits, only "..." remains.
        while (!text.empty() && measuredWidth(cut ? text + U"..." : text, highlighted) > room) {
            text.pop_back();
            cut = true;
        }
        if (cut)
            text += U"...";
        // Escaping comes after the cut, which could otherwise break an entity such as "&amp;" in
        // two.
        std::string name = Helpers::escapeHtml(display::HtmlText::encodeUtf8(text));
        if (highlighted) {
            name = "<b>" + name + "</b>";
            score = "<b>" + score + "</b>";
        }
        if (editMark) {
            name += "&nbsp;<font color=\"" + linkColor() + "\" size=\"" +
                    std::to_string(int(EDIT_FONT_SIZE)) + "\">" + Helpers::escapeHtml(Config::getText("edit")) +
                    "</font>";
            // The whole line takes the touch, not just the small word, in the box's own
            // coordinates.
            editArea_ = {0, line * lineHeight(), width_, lineHeight()};
        }
        names += name;
        scores += score;
    }
    names_->setText(names);
    scores_->setText(scores);
}

// Searches all entries, not only the visible ones, and passes over a placeholder even when its
// rank matches.
LeaderboardEntry* LeaderboardBox::highlightedEntry() const
{
    if (highlightedRank_ < 0)
        return nullptr;
    for (const auto& entry : entries_)
        if (entry->rank == highlightedRank_ && !entry->isPlaceholder())
            return entry.get();
    return nullptr;
}

// A negative rank removes the highlight. The visible window stays where it is, so a rank outside
// it is highlighted without being shown.
void LeaderboardBox::setHighlightedRank(int rank)
{
    highlightedRank_ = rank;
    redraw();
}

std::string LeaderboardBox::highlightedName() const
{
    const LeaderboardEntry* entry = highlightedEntry();
    return entry ? entry->playerName : std::string();
}

void LeaderboardBox::setHighlightedName(const std::string& name)
{
    LeaderboardEntry* entry = highlightedEntry();
    if (!entry)
        return;
    entry->playerName = name;
    redraw();
}

display::DisplayObject* LeaderboardBox::hitTest(const display::Point& localPoint)
{
    if (!canBeHitAt(localPoint))
        return nullptr;
    // The whole rectangle answers as the box itself, including the gaps between and below the
    // texts.
    return display::Rectangle{0, 0, width_, height_}.contains(localPoint) ? this : nullptr;
}

void LeaderboardBox::onTouch(display::TouchEvent& event)
{
    for (display::Touch* touch : event.getTouches(this)) {
        if (touch->phase() == display::TouchPhase::Began) {
            // Remembers the finger by its id, so that another finger lifted meanwhile does not
            // count as the end of this one.
            if (!editArea_.isEmpty() && editArea_.contains(touch->location(this)))
                editTouch_ = touch->id();
        } else if (touch->phase() == display::TouchPhase::Ended && touch->id() == editTouch_) {
            // Forgotten before the event goes out, and for a cancelled touch too, which ends the
            // attempt without a request.
            editTouch_ = -1;
            if (!touch->cancelled())
                dispatchEventWith(EDIT_REQUESTED, display::Bubbles::Yes);
        }
    }
}

} // namespace game
