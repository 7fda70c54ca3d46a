#pragma once

#include "game/modals/Modal.h"

#include <string>
#include <vector>

// A modal with a row of named buttons under its contents, right-aligned, the last one
// highlighted. A button's name is also the text ID of its label ("ok", "cancel",
// "retry"); pressing one closes the dialog, which then dispatches "modalClosed" with
// the button's name. While on the stage it takes the system back key ahead of
// everything else (priority 10) and consumes it: with a single button it presses that
// one, otherwise the key does nothing.

namespace game {

class Dialog : public Modal {
public:
    static constexpr const char* BUTTON_OK = "ok";
    static constexpr const char* BUTTON_CANCEL = "cancel";
    static constexpr const char* BUTTON_RETRY = "retry";
    static constexpr int BACK_KEY_PRIORITY = 10;

    explicit Dialog(std::vector<std::string> buttonNames);

    const std::vector<std::string>& buttonNames() const { return buttonNames_; }
    // Closes the dialog as the button of that name does.
    void pressButton(const std::string& name);

protected:
    void init(double width, double height) override;
    std::shared_ptr<display::DisplayObject> createContents(double width) override;
    // Above the line; empty here.
    virtual std::shared_ptr<display::DisplayObject> createTopArea(double width);
    virtual std::shared_ptr<display::DisplayObject> createBottomArea(double width);

private:
    std::vector<std::string> buttonNames_;
    bool closing_ = false;
};

} // namespace game
