#pragma once

#include "platform/display/scene/Container.h"

#include <memory>

// The pause board's three rows of a session: "Level:", "Rings:" and "Score:", each a
// label at the left and its value at the right of the box's width, 30 points apart.
// Without the level row the rings row comes first; without scores the score row stays
// in its place but is hidden. The values are whole numbers, so a tween on one counts
// it up (see TextFieldEx).

namespace game {

class TextFieldEx;

class SummaryBox : public display::Container {
public:
    static constexpr double ROW_HEIGHT = 20;
    static constexpr double ROW_SPACING = 1.5 * ROW_HEIGHT;

    explicit SummaryBox(double width, bool showLevel = true, bool showScore = true);

    int level() const;
    void setLevel(int value);
    int score() const;
    void setScore(int value);
    int numRings() const;
    void setNumRings(int value);
    // The board changed width: labels stay at the left, values at the right.
    void setRowWidth(double width);

    // The value fields, for tweens and tests.
    TextFieldEx& levelField() const { return *level_; }
    TextFieldEx& ringsField() const { return *rings_; }
    TextFieldEx& scoreField() const { return *score_; }

private:
    std::shared_ptr<TextFieldEx> addRow(double y, const char* labelID, bool visible);

    double width_;
    std::shared_ptr<TextFieldEx> level_;
    std::shared_ptr<TextFieldEx> rings_;
    std::shared_ptr<TextFieldEx> score_;
};

} // namespace game
