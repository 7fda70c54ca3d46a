#pragma once

#include "platform/display/events/EventDispatcher.h"

#include <memory>

namespace display {
class Container;
}

// Keeps the one open dialog of the application: shows a modal on top of a layer (the
// application root), removes and disposes it once it has dispatched "modalClosed", and
// advances it each frame. Showing a modal while another is open removes and disposes
// the old one at once, without its closing event. Listeners that the caller added to
// the modal before showing it hear "modalClosed" first, so they can still read the
// modal and may show the next one at once.
//
// The most recently made host is current() until it goes: showModal goes there. Owned by the root, which lives for the run; loop thread only.

namespace game {

class Modal;

class ModalHost {
public:
    explicit ModalHost(display::Container& layer);
    ~ModalHost();
    ModalHost(const ModalHost&) = delete;
    ModalHost& operator=(const ModalHost&) = delete;

    static ModalHost* current();
    // Shows the dialog on top of everything, through the current host (the root's); one
    // at a time, so one still open is replaced. Without a host it is not shown.
    static void showModal(std::shared_ptr<Modal> modal);

    void show(std::shared_ptr<Modal> modal);
    // Null when no modal is open.
    Modal* modal() const { return modal_.get(); }
    // Advances the open modal; false when there is none (the caller then advances the
    // rest of the application).
    bool advanceTime(double passedSeconds);
    // The stage changed size: the open modal lays itself out again.
    void layOut(double stageWidth, double stageHeight);

private:
    void onClosed(Modal* modal);

    display::Container& layer_;
    std::shared_ptr<Modal> modal_;
    display::ScopedListener closedListener_;
};

} // namespace game
