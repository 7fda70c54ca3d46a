/*
 * Fills a dialog's top area with an optional title and a body, under which OK is the only button.
 * The body's own text decides whether it is drawn as HTML.
 */
#include "game/modals/MessageBox.h"

#include "game/data/Config.h"
#include "game/modals/ModalHost.h"
#include "platform/display/text/TextField.h"

#include <regex>

namespace game {

namespace {
bool containsTag(const std::string& text)
{
    // Finds an opening tag without attributes: "<b>" counts, while "</b>" or "<br/>" alone does
    // not. Being static, the pattern is compiled only once.
    static const std::regex tag("<\\w+>");
    return std::regex_search(text, tag);
}
} // namespace

MessageBox::MessageBox(std::string body, std::optional<std::string> title)
    : Dialog({BUTTON_OK}), body_(std::move(body)), title_(std::move(title))
{
}

void MessageBox::show(const std::string& body, const std::optional<std::string>& title)
{
    ModalHost::showModal(std::make_shared<MessageBox>(body, title));
}

std::shared_ptr<display::DisplayObject> MessageBox::createTopArea(double width)
{
    auto area = std::make_shared<display::Container>();
    double y = 0;
    if (title_) {
        auto title = area->addChild(createFittedText(width, *title_, Config::TEXT_FORMAT_SMALL_REGULAR));
        // A title 24 high puts the body at 49; without a title it starts at 0.
        y = title->height() + TITLE_GAP;
    }
    if (!body_.empty()) {
        TextFormat format = Config::TEXT_FORMAT_TINY_LIGHT;
        format.horizontalAlign = display::HorizontalAlign::Left;
        bool html = containsTag(body_);
        if (html)
            format.font = Config::FONT_TRUE_TYPE;
        auto body = area->addChild(createFittedText(width, body_, format));
        body->setHtmlText(html);
        body->setY(y);
    }
    return area;
}

} // namespace game
