#include "game/modals/PickerDialog.h"

#include "game/data/Config.h"
#include "game/utils/Helpers.h"
#include "game/utils/TextButton.h"
#include "platform/display/Image.h"

namespace game {

PickerDialog::PickerDialog(std::vector<std::string> options) : Dialog({}), options_(std::move(options)) {}

std::shared_ptr<display::DisplayObject> PickerDialog::createContents(double width)
{
    TextFormat format = Config::TEXT_FORMAT_SMALL_LIGHT;
    format.color = Config::LINK_COLOR;
    const double rowHeight = format.size + ROW_PADDING;
    auto list = std::make_shared<display::Container>();
    for (std::size_t i = 0; i < options_.size(); ++i) {
        double y = double(i) * rowHeight;
        if (i % 2 == 0) {
            auto band = list->addChild(Helpers::createQuad(width, rowHeight, display::Color::WHITE));
            band->setAlpha(BAND_ALPHA);
            band->setY(y);
        }
        auto option = list->addChild(std::make_shared<TextButton>(width, rowHeight, options_[i], format));
        option->setName(std::to_string(i));
        option->setWordWrap(false);
        option->setAutoScale(true);
        option->setY(y);
        option->addEventListener(display::Event::TRIGGERED, [this, i](display::Event&) { closeWith(int(i)); });
    }
    return list;
}

} // namespace game
