/*
 * Fills a modal with a progress indicator and lets the back key close it only if it was made with
 * BackKey::GivesUp.
 */
#include "game/modals/WaitModal.h"

#include "game/kit/ProgressIndicator.h"

namespace game {

WaitModal::WaitModal(std::optional<std::string> text, BackKey backKey) : text_(std::move(text)), backKey_(backKey) {}

std::shared_ptr<display::DisplayObject> WaitModal::createContents(double width)
{
    return std::make_shared<ProgressIndicator>(width, INDICATOR_HEIGHT, text_);
}

void WaitModal::onBackKey()
{
    // The event is sent from the callback given to close(), not ahead of the closing.
    if (backKey_ == BackKey::GivesUp)
        close([this] { dispatchEventWith(CLOSED, display::Bubbles::No, std::string(CANCELLED)); });
}

} // namespace game
