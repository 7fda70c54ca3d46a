/*
 * Stacks the rows from the top with a running y. Each number lives in its value field: the getters
 * and setters read and write that field, and no second copy is kept here.
 */
#include "game/board/SummaryBox.h"

#include "game/data/Config.h"
#include "game/kit/DisplayText.h"
#include "game/kit/TextFieldEx.h"

namespace game {

SummaryBox::SummaryBox(double width, bool showLevel, bool showScore) : width_(width)
{
    // With a level row the rows lie at y 0, 30 and 60; without it rings and score move up to 0 and
    // 30.
    double y = 0;
    if (showLevel) {
        level_ = addRow(y, "level", true);
        y += ROW_SPACING;
    } else {
        // Kept off the display so that level() and setLevel() need no checks.
        level_ = std::make_shared<TextFieldEx>(width_, ROW_HEIGHT);
    }
    rings_ = addRow(y, "rings", true);
    y += ROW_SPACING;
    score_ = addRow(y, "score", showScore);
}

std::shared_ptr<TextFieldEx> SummaryBox::addRow(double y, const char* labelID, bool visible)
{
    const TextFormat& base = Config::TEXT_FORMAT_SMALL_LIGHT;
    auto label = std::make_shared<TextFieldEx>(
        width_, ROW_HEIGHT, Config::getText(labelID) + ":",
        displayFormat(base, display::HorizontalAlign::Left, display::VerticalAlign::Center));
    auto value = std::make_shared<TextFieldEx>(
        width_, ROW_HEIGHT, "0", displayFormat(base, display::HorizontalAlign::Right, display::VerticalAlign::Center));
    // Label and value cover the same full-width area, told apart by their alignment, so one loop
    // can place both.
    for (auto* field : {label.get(), value.get()}) {
        field->setY(y);
        field->setVisible(visible);
        field->setTouchable(false);
    }
    addChild(label);
    addChild(value);
    return value;
}

void SummaryBox::setRowWidth(double width)
{
    width_ = width;
    for (int i = 0; i < numChildren(); ++i)
        childAt(i)->setWidth(width);
    // Without a level row level_ is not among the children, so the loop misses it; otherwise this
    // repeats the same width.
    level_->setWidth(width);
}

int SummaryBox::level() const { return level_->intValue(); }
void SummaryBox::setLevel(int value) { level_->setIntValue(value); }
int SummaryBox::score() const { return score_->intValue(); }
void SummaryBox::setScore(int value) { score_->setIntValue(value); }
int SummaryBox::numRings() const { return rings_->intValue(); }
void SummaryBox::setNumRings(int value) { rings_->setIntValue(value); }

} // namespace game
