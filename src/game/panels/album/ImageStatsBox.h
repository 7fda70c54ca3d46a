#pragma once

#include "platform/display/scene/Container.h"

#include <memory>
#include <string>
#include <vector>

namespace game {
class TextFieldEx;
}

// The image viewer's table of one image's statistics: a right-aligned column of titles
// (each followed by ":") and, 6 points after it, a left-aligned column of values, the
// two as wide as their longest lines and centred together in the box's width.
// Rows are lines of the two columns, so they stay in step whatever the fonts; their
// spacing is the formats' leading, less where the rows would otherwise run out of the
// box's height.
//
// A plain view of its owner (the information box); loop thread only.

namespace game {

class ImageStatsBox : public display::Container {
public:
    static constexpr double COLUMN_GAP = 6;

    ImageStatsBox(double width, double height);

    struct Row {
        std::string title;
        std::string value;
    };

    // Replaces every row; the columns are laid out once for all of them.
    void setRows(const std::vector<Row>& rows);
    int numRows() const { return numRows_; }

    const TextFieldEx& titleColumn() const { return *titles_; }
    const TextFieldEx& valueColumn() const { return *values_; }

    // The box's own size, whatever its columns cover.
    display::Rectangle bounds(const display::DisplayObject* targetSpace) const override;

private:
    void layout(const std::string& titleText, const std::string& valueText);

    double width_;
    double height_;
    int numRows_ = 0;
    std::shared_ptr<TextFieldEx> titles_;
    std::shared_ptr<TextFieldEx> values_;
};

} // namespace game
