/*
 * Stacks a top area, a separator line and a bottom area into a modal's contents, and turns a
 * button press into the closing event. Each part is placed from the measured bottom of the one
 * above, so a subclass can vary the height of its top area freely. A press goes through
 * pressButton and closeWith to Modal's close, which runs the callback once the fade-out has ended.
 */
#include "game/modals/Dialog.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/kit/KitHelpers.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

namespace game {

namespace {
constexpr double kLineGap = 20;   // top area to separator
constexpr double kButtonGap = 15;  // separator to buttons
constexpr double kLineAlpha = 0.1;
} // namespace

Dialog::Dialog(std::vector<std::string> buttonNames) : buttonNames_(std::move(buttonNames)) {}

void Dialog::onBackKey()
{
    if (buttonNames_.size() == 1)
        pressButton(buttonNames_.front());
}

std::shared_ptr<display::DisplayObject> Dialog::createContents(double width)
{
    auto contents = std::make_shared<display::Container>();
    double y = 0;
    // Without a top area y stays 0 and the line sits at 20; a top area ending at 50 puts it at 70.
    if (auto top = createTopArea(width)) {
        contents->addChild(top);
        y = top->bounds(contents.get()).bottom();
    }
    auto line = contents->addChild(KitHelpers::createLine(width, "1.5pt", display::Color::BLACK));
    line->setAlpha(kLineAlpha);
    line->setY(y + kLineGap);
    if (auto bottom = createBottomArea(width)) {
        bottom->setY(line->bounds(contents.get()).bottom() + kButtonGap);
        contents->addChild(bottom);
    }
    return contents;
}

std::shared_ptr<display::DisplayObject> Dialog::createTopArea(double)
{
    return nullptr;
}

std::shared_ptr<display::DisplayObject> Dialog::createBottomArea(double width)
{
    auto row = KitHelpers::createRowOfButtons(buttonNames_, [this](const std::string& name) { pressButton(name); });
    // A row 200 wide in contents 360 wide starts at 160.
    row->setX(width - row->width());
    return row;
}

void Dialog::pressButton(const std::string& name)
{
    closeWith(name);
}

void Dialog::closeWith(display::EventData data)
{
    // The callback owns the data, because the event goes out only after the fade, when the
    // parameter is gone. On a second call close returns early and that data is dropped.
    close([this, data = std::move(data)] { dispatchEventWith(CLOSED, display::Bubbles::No, data); });
}

} // namespace game

namespace game {

std::shared_ptr<display::TextField> Dialog::createFittedText(double width, const std::string& text,
                                                             const TextFormat& format)
{
    auto field = std::make_shared<display::TextField>(width, 0, text, format);
    field->setAutoSize(display::TextAutoSize::Vertical);
    return field;
}

} // namespace game
