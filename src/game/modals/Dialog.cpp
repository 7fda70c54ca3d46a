#include "game/modals/Dialog.h"

#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/utils/Helpers.h"
#include "platform/display/Image.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"

namespace game {

namespace {

constexpr double kLabelHeight = 20;
constexpr double kButtonGap = 25;

// A text label that triggers when a touch that began on it ends on it; it dims while
// pressed.
std::shared_ptr<display::TextField> makeTextButton(const std::string& label, const TextFormat& format,
                                                   std::function<void()> onTriggered)
{
    display::TextFormat look{.font = format.font, .size = format.size, .color = Config::LINK_COLOR};
    auto button = std::make_shared<display::TextField>(0, kLabelHeight, label, look);
    button->setWordWrap(false);
    button->setAutoSize(display::TextAutoSize::Horizontal);
    display::TextField* self = button.get();
    button->addEventListener(display::Event::TOUCH, [self, onTriggered](display::Event& e) {
        auto& touchEvent = static_cast<display::TouchEvent&>(e);
        display::Touch* touch = touchEvent.getTouch(self);
        if (!touch)
            return self->setAlpha(1);
        if (touch->phase() == display::TouchPhase::Began)
            self->setAlpha(Config::BUTTON_ALPHA_WHEN_DOWN);
        if (touch->phase() != display::TouchPhase::Ended)
            return;
        self->setAlpha(1);
        display::Point at = touch->location(self);
        if (!touch->cancelled() && self->hitTest(at))
            onTriggered();
    });
    return button;
}

} // namespace

Dialog::Dialog(std::vector<std::string> buttonNames) : buttonNames_(std::move(buttonNames)) {}

void Dialog::pressButton(const std::string& name)
{
    if (closing_)
        return;
    closing_ = true;
    close([this, name] { dispatchEventWith(CLOSED, false, name); });
}

void Dialog::init(double width, double height)
{
    Modal::init(width, height);
    Helpers::onSystemBackButton(
        self(),
        [this](display::KeyboardEvent& key) {
            key.stopImmediatePropagation();
            key.preventDefault();
            if (buttonNames_.size() == 1)
                pressButton(buttonNames_.front());
        },
        BACK_KEY_PRIORITY);
}

std::shared_ptr<display::DisplayObject> Dialog::createContents(double width)
{
    auto contents = std::make_shared<display::Container>();
    double y = 0;
    if (auto top = createTopArea(width)) {
        contents->addChild(top);
        y = top->height();
    }
    auto line = std::make_shared<display::Image>(Assets::getTexture("line1.5pt"));
    if (!line->texture())
        line->setTexture(Assets::getWhiteTexture());
    line->setWidth(width);
    line->setHeight(1.5);
    line->setColor(display::Color::BLACK);
    line->setAlpha(0.1);
    line->setY(y + 20);
    contents->addChild(line);
    if (auto bottom = createBottomArea(width)) {
        bottom->setY(line->y() + line->height() + 15);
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
    auto row = std::make_shared<display::Container>();
    double x = 0;
    for (std::size_t i = 0; i < buttonNames_.size(); ++i) {
        const std::string& name = buttonNames_[i];
        bool highlighted = i + 1 == buttonNames_.size();
        auto button = makeTextButton(Config::getText(name),
                                     highlighted ? Config::TEXT_FORMAT_SMALL_REGULAR : Config::TEXT_FORMAT_SMALL_LIGHT,
                                     [this, name] { pressButton(name); });
        button->setName(name);
        button->setX(x);
        x += button->width() + kButtonGap;
        row->addChild(button);
    }
    row->setX(width - row->width());
    return row;
}

} // namespace game
