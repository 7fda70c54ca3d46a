/*
 * Holds at most one modal and ties it to the layer. show drops the one that is open, listens for
 * the new one's closing event and adds it to the layer, which sets off its building; onClosed lets
 * it go again.
 */
#include "game/modals/ModalHost.h"

#include "game/modals/Modal.h"

#include <utility>

namespace game {

namespace {
ModalHost*& currentHost()
{
    static ModalHost* host = nullptr;
    return host;
}
} // namespace

ModalHost::ModalHost(display::Container& layer) : layer_(layer)
{
    currentHost() = this;
}

ModalHost::~ModalHost()
{
    // A host made later may have taken over, and its entry must stay.
    if (currentHost() == this)
        currentHost() = nullptr;
    if (modal_)
        modal_->removeFromParent(display::Dispose::Yes);
}

ModalHost* ModalHost::current()
{
    return currentHost();
}

void ModalHost::showModal(std::shared_ptr<Modal> modal)
{
    if (ModalHost* host = currentHost())
        host->show(std::move(modal));
}

void ModalHost::show(std::shared_ptr<Modal> modal)
{
    // Showing the open modal again changes nothing; going on would dispose it and then add it
    // back.
    if (!modal || modal == modal_)
        return;
    if (modal_) {
        closedListener_.reset();
        std::exchange(modal_, nullptr)->removeFromParent(display::Dispose::Yes);
    }
    modal_ = std::move(modal);
    Modal* shown = modal_.get();
    closedListener_ = modal_->addEventListener(Modal::CLOSED, [this, shown](display::Event&) { onClosed(shown); });
    layer_.addChild(modal_);
}

void ModalHost::onClosed(Modal* modal)
{
    // A caller's listener may already have shown the next modal during this same event. modal_ is
    // then the new one, which must not be removed.
    if (modal != modal_.get())
        return;
    closedListener_.reset();
    std::exchange(modal_, nullptr)->removeFromParent(display::Dispose::Yes);
}

bool ModalHost::advanceTime(double passedSeconds)
{
    if (!modal_)
        return false;
    modal_->advanceTime(passedSeconds);
    return true;
}

void ModalHost::layOut(double stageWidth, double stageHeight)
{
    if (modal_)
        modal_->layOut(stageWidth, stageHeight);
}

} // namespace game
