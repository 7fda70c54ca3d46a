/*
 * Shows rows of titles and values as two multi-line text fields side by side. setRows joins the
 * rows into one text per column, and layout sets both texts, tightens the line spacing if they are
 * too tall, and then places the columns by their measured widths.
 */
#include "game/panels/album/ImageStatsBox.h"

#include "game/data/Config.h"
#include "game/kit/TextFieldEx.h"

#include <algorithm>

namespace game {

namespace {
// The format comes in by value, so the shared Config format stays as it is. Top alignment starts
// both columns on the same line, and auto-size in both directions gives layout real widths and
// heights to measure.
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

void ImageStatsBox::setRows(const std::vector<Row>& rows)
{
    std::string titleText, valueText;
    for (const Row& row : rows) {
        // Tested on the titles because each adds at least ":", while a first value may be empty.
        // Rows ("A", "") and ("B", "2") give "A:\nB:" and "\n2", so the 2 still stands beside B.
        const char* separator = titleText.empty() ? "" : "\n";
        titleText += separator + row.title + ":";
        valueText += separator + row.value;
    }
    numRows_ = static_cast<int>(rows.size());
    layout(titleText, valueText);
}

void ImageStatsBox::layout(const std::string& titleText, const std::string& valueText)
{
    // The formats' own line spacing, unless the rows would then run out of the box (a
    // phone's): then as much of it as leaves them inside.
    TextFormat titleFormat = titles_->format(), valueFormat = values_->format();
    // An earlier call may have reduced the leading, so each layout starts from the full spacing
    // again and measures with that.
    titleFormat.leading = Config::TEXT_FORMAT_TINY_REGULAR.leading;
    valueFormat.leading = Config::TEXT_FORMAT_TINY_LIGHT.leading;
    titles_->setFormat(titleFormat);
    values_->setFormat(valueFormat);
    titles_->setText(titleText);
    values_->setText(valueText);
    double overflow = std::max(titles_->height(), values_->height()) - height_;
    if (overflow > 0 && numRows_ > 1) {
        // Shared among the gaps between rows: six rows that are 10 points too tall lose 2 in each
        // of their five gaps. The condition above keeps a single row from dividing by zero, and
        // the leading stops at 0 even if some overflow is left.
        double less = overflow / (numRows_ - 1);
        titleFormat.leading = std::max(0.0, titleFormat.leading - less);
        valueFormat.leading = std::max(0.0, valueFormat.leading - less);
        titles_->setFormat(titleFormat);
        values_->setFormat(valueFormat);
    }
    double t = titles_->width(), c = values_->width();
    titles_->setX((width_ - t - c - 2 * COLUMN_GAP) / 2);
    values_->setX(titles_->x() + t + COLUMN_GAP);
}

display::Rectangle ImageStatsBox::bounds(const display::DisplayObject* targetSpace) const
{
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

} // namespace game
