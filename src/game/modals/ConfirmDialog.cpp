#include "game/modals/ConfirmDialog.h"

#include "game/data/Config.h"
#include "platform/display/text/TextField.h"

#include <algorithm>

namespace game {

namespace {
// Code points of UTF-8 text: every byte that does not continue a character.
std::size_t characterCount(const std::string& text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
} // namespace

ConfirmDialog::ConfirmDialog(std::string text, std::vector<std::string> buttonNames)
    : Dialog(std::move(buttonNames)), text_(std::move(text))
{
}

std::shared_ptr<display::DisplayObject> ConfirmDialog::createTopArea(double width)
{
    TextFormat format = Config::TEXT_FORMAT_SMALL_LIGHT;
    if (characterCount(text_) > LONG_TEXT)
        format.size *= LONG_TEXT_SCALE;
    return createFittedText(width, text_, format);
}

} // namespace game
