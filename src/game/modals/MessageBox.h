#pragma once

#include "game/modals/Dialog.h"

#include <optional>
#include <string>

// A notice with an OK button: an optional title (Ubuntu-R 20, centred) over a body
// (Ubuntu-L 16, left-aligned). A body that holds a tag such as <b> is drawn as the
// simple HTML of the text fields, in the outline font "Ubuntu-TTF". "modalClosed"
// carries "ok"; the back key presses OK.

namespace game {

class MessageBox : public Dialog {
public:
    static constexpr double TITLE_GAP = 25;

    explicit MessageBox(std::string body, std::optional<std::string> title = std::nullopt);
    // Shows one through the current modal host (ModalHost::showModal).
    static void show(const std::string& body, const std::optional<std::string>& title = std::nullopt);

protected:
    std::shared_ptr<display::DisplayObject> createTopArea(double width) override;

private:
    std::string body_;
    std::optional<std::string> title_;
};

} // namespace game
