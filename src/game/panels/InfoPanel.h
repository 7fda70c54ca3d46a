#pragma once

#include "game/menu/Panel.h"

#include <memory>
#include <string>

// Who made the game and how to reach its makers: the starfish, the credits
// (development, photo editing, music, the libraries and fonts the game is built on),
// a line, the links "Rate App" (the store's page), "Send Feedback" (a mail to the
// feedback address) and "View Privacy Policy" (the privacy page), flowed and centred,
// and a footer with the platform's mark, the maker's logo and the version, then the
// back button. The maker's brand image stands at the top right, outside the rows.
//
// The feedback address and the privacy page are settings (ServiceSettings). Every link
// logs "InfoButtonTriggered" with its type before it hands its address to the system.
//
// Made on each visit; disposed when left.

namespace display {
class Container;
class Image;
}

namespace game {

class CreditBuilder;

class InfoPanel : public Panel {
public:
    static constexpr double WIDTH = 300;
    static constexpr double LINK_HEIGHT = 18;
    static constexpr double LINK_GAP = 20;
    static constexpr double LINK_ROW_GAP = 10;
    static constexpr double VERSION_FONT_SIZE = 10;
    static constexpr const char* FEEDBACK_SUBJECT = "Quibly: Feedback";

    explicit InfoPanel(Player* player);

    const CreditBuilder& credits() const { return *credits_; }
    const display::Container& links() const { return *links_; }
    const display::Container& footer() const { return *footer_; }
    const display::Image& brandImage() const { return *brand_; }

    // "mailto:" + the address + the subject, blanks encoded as a mail link needs them.
    static std::string feedbackLink(const std::string& address);

private:
    void addFooter();

    std::shared_ptr<CreditBuilder> credits_;
    std::shared_ptr<display::Container> links_;
    std::shared_ptr<display::Container> footer_;
    std::shared_ptr<display::Image> brand_;
};

} // namespace game
