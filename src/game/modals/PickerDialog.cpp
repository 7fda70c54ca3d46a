/*
 * Turns a list of strings into rows of text buttons and closes with the index of the one
 * triggered. It replaces createContents as a whole, so Dialog's top area, line and button row are
 * not made. The rows sit in a container with its own hit test, which settles touches between
 * neighbours.
 */
#include "game/modals/PickerDialog.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/TextButton.h"
#include "platform/display/scene/Image.h"

namespace game {

namespace {
// Rows are 34 points high, buttons take touches 44 points high: near a row's edge the
// neighbour's widened area would win. The row a point visibly lies in comes first.
class OptionList : public display::Container {
public:
    display::DisplayObject* hitTest(const display::Point& localPoint) override
    {
        if (!canBeHitAt(localPoint))
            return nullptr;
        // Takes the point into each child's own coordinates and tests the plain bounds. With rows
        // of 34, a touch at 33 goes to row 0 although row 1's widened area overlaps there. The
        // bands are untouchable and so are passed over.
        for (const auto& child : children()) {
            display::Point inChild = child->transformationMatrix().inverted().transformPoint(localPoint);
            if (child->touchable() && child->bounds(child.get()).contains(inChild))
                if (display::DisplayObject* hit = child->hitTest(inChild))
                    return hit;
        }
        // A point in no row, such as one just below the last, still gets the usual test with the
        // widened areas.
        return Container::hitTest(localPoint);
    }
};
} // namespace

PickerDialog::PickerDialog(std::vector<std::string> options) : Dialog({}), options_(std::move(options)) {}

std::shared_ptr<display::DisplayObject> PickerDialog::createContents(double width)
{
    TextFormat format = Config::TEXT_FORMAT_SMALL_LIGHT;
    format.color = Config::LINK_COLOR;
    const double rowHeight = format.size + ROW_PADDING;
    auto list = std::make_shared<OptionList>();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        double y = double(i) * rowHeight;
        // Rows 0, 2, 4 and so on get a band, added before the button so that it lies behind the
        // text.
        if (i % 2 == 0) {
            auto band = list->addChild(KitHelpers::createQuad(width, rowHeight, display::Color::WHITE));
            band->setAlpha(BAND_ALPHA);
            band->setTouchable(false);
            band->setY(y);
        }
        auto option = list->addChild(std::make_shared<TextButton>(width, rowHeight, options_[i], format));
        option->setName(std::to_string(i));
        // Keeps a long option on a single line, scaled down to fit, because the row height is
        // fixed.
        option->setWordWrap(false);
        option->setAutoScale(true);
        option->setY(y);
        // The index is captured by value, so each row keeps its own after the loop has moved on.
        option->addEventListener(display::Event::TRIGGERED, [this, i](display::Event&) { closeWith(int(i)); });
    }
    return list;
}

} // namespace game
