/*
 * Shows rows of titles and values as two multi-line text columns side by side. addRow and reset
 * change the two texts together with numRows_, and both end in layout, which hands the texts to
 * the fields and places them.
 */
#include "game/components/ImageStatsBox.h"

#include "game/data/Config.h"
#include "game/utils/TextFieldEx.h"

namespace game {

namespace {
std::shared_ptr<TextFieldEx> makeColumn(TextFormat format, display::HorizontalAlign align)
{
    format.horizontalAlign = align;
    format.verticalAlign = display::VerticalAlign::Top;
    auto column = std::make_shared<TextFieldEx>(0, 0, "", format);
    column->setWordWrap(false);
    column->setAutoSize(display::TextAutoSize::Both);
    return column;
}
} // namespace

ImageStatsBox::ImageStatsBox(double width, double height)
    : width_(width), height_(height),
      titles_(makeColumn(Config::TEXT_FORMAT_TINY_REGULAR, display::HorizontalAlign::Right)),
      values_(makeColumn(Config::TEXT_FORMAT_TINY_LIGHT, display::HorizontalAlign::Left))
{
    addChild(titles_);
    addChild(values_);
}

void ImageStatsBox::addRow(const std::string& title, const std::string& value)
{
    // The line break goes before each row but the first, so neither column ends in an empty line.
    const char* separator = numRows_ ? "\n" : "";
    titleText_ += separator + title + ":";
    valueText_ += separator + value;
    ++numRows_;
    layout();
}

void ImageStatsBox::reset()
{
    numRows_ = 0;
    titleText_.clear();
    valueText_.clear();
    layout();
}

void ImageStatsBox::layout()
{
    titles_->setText(titleText_);
    values_->setText(valueText_);
    // Read after the texts are set, because the auto-sized columns change width with them.
    double t = titles_->width(), c = values_->width();
    titles_->setX((width_ - t - c - 2 * COLUMN_GAP) / 2);
    values_->setX(titles_->x() + t + COLUMN_GAP);
}

display::Rectangle ImageStatsBox::bounds(const display::DisplayObject* targetSpace) const
{
    // Reports the fixed box, so the size stays the same with no rows or many.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

} // namespace game
