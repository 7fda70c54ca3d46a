#pragma once

#include "platform/display/events/EventDispatcher.h"
#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/Container.h"
#include "platform/display/text/TextFormat.h"

#include <memory>
#include <string>
#include <vector>

namespace display {
class TextField;
class TouchEvent;
}

// A list of leaderboard entries, "rank. name" at the left and the score at the right,
// in the leaderboard text style: the pause board's local board after a session and
// the leaderboard panel's lists. Only as many lines as fit the height show, chosen so
// that the focus rank sits near the middle; a placeholder entry shows as "  ...".
//
// Names come from other players: each is cut with "..." to what its line can hold and
// escaped before it goes into the fields' simple HTML, so "<" and "&" show as typed.
// The highlighted entry is bold and may carry a small "edit" mark; a touch that begins
// on its line and ends anywhere dispatches "editRequested" (bubbling) — unless
// cancelInputAttempts came first (a swipe took the finger).
//
// The line height and the average character width are measured once per run from the
// leaderboard style. The entries are shared with their board: renaming the highlighted
// one renames the stored entry. Loop thread only.

namespace game {

class LeaderboardEntry;

class LeaderboardBox : public display::Container {
public:
    static constexpr const char* EDIT_REQUESTED = "editRequested";
    static constexpr double EDIT_FONT_SIZE = 8;

    using Entries = std::vector<std::shared_ptr<LeaderboardEntry>>;

    // height < 0: as high as all entries; focusRank < 0: the first entry's rank.
    LeaderboardBox(Entries entries, double width, double height = -1, int focusRank = -1,
                   bool highlightFocusRank = true, bool showEditButtonOnFocusRank = true);
    ~LeaderboardBox() override;

    // The pitch of the leaderboard style's lines and its average letter width, measured
    // once per run.
    static double lineHeight();
    static double charWidth();
    static double calcLineHeight(const display::TextFormat& format);
    static double calcCharWidth(const display::TextFormat& format);

    int focusRank() const { return focusRank_; }
    int highlightedRank() const { return highlightedRank_; }
    void setHighlightedRank(int rank);
    // Whether the highlighted rank is one of the listed entries.
    bool hasHighlightedEntry() const { return highlightedEntry() != nullptr; }
    // The highlighted entry's player name; empty when nothing (listed) is highlighted.
    std::string highlightedName() const;
    // Renames the highlighted entry and redraws; without one it does nothing.
    void setHighlightedName(const std::string& name);
    void cancelInputAttempts() { editTouch_ = -1; }

    double boxWidth() const { return width_; }
    double boxHeight() const { return height_; }
    // The lines shown, top to bottom: [first, first + count) of the entries.
    int firstVisibleIndex() const { return first_; }
    int numVisibleLines() const { return numVisible_; }
    const display::TextField& namesField() const { return *names_; }
    const display::TextField& scoresField() const { return *scores_; }
    // Empty without a highlighted line that carries the edit mark.
    const display::Rectangle& editArea() const { return editArea_; }

    display::DisplayObject* hitTest(const display::Point& localPoint) override;

private:
    void redraw();
    void onTouch(display::TouchEvent& event);
    LeaderboardEntry* highlightedEntry() const;

    Entries entries_;
    double width_;
    double height_;
    int focusRank_;
    int highlightedRank_;
    bool showEditMark_;
    int first_ = 0;
    int numVisible_ = 0;
    std::shared_ptr<display::TextField> names_;
    std::shared_ptr<display::TextField> scores_;
    display::Rectangle editArea_;
    int editTouch_ = -1;
    display::ScopedListener touches_;
};

} // namespace game
