#include "game/modals/ConfirmDialog.h"

#include "game/data/Config.h"
#include "platform/display/TextField.h"

namespace game {

ConfirmDialog::ConfirmDialog(std::string text, std::vector<std::string> buttonNames)
    : Dialog(std::move(buttonNames)), text_(std::move(text))
{
}

std::shared_ptr<display::DisplayObject> ConfirmDialog::createTopArea(double width)
{
    const TextFormat& format = Config::TEXT_FORMAT_SMALL_LIGHT;
    double size = text_.size() > LONG_TEXT ? format.size * 0.6 : format.size;
    display::TextFormat look{.font = format.font, .size = size, .leading = format.leading};
    auto field = std::make_shared<display::TextField>(width, 0, text_, look);
    field->setAutoSize(display::TextAutoSize::Vertical);
    return field;
}

} // namespace game
