#include "game/modals/WaitModal.h"

#include "game/kit/ProgressIndicator.h"

namespace game {

WaitModal::WaitModal(std::optional<std::string> text) : text_(std::move(text)) {}

std::shared_ptr<display::DisplayObject> WaitModal::createContents(double width)
{
    return std::make_shared<ProgressIndicator>(width, INDICATOR_HEIGHT, text_);
}

} // namespace game
