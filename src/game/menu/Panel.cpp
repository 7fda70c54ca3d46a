/*
 * Builds a panel as a column: each row goes in at currentY_, which then moves down by the row's
 * height and the spacing. The addRow variants differ only in what they build and all end in
 * addRow, so rows appear in call order. The same running y serves as the panel's height in bounds,
 * which ties the glass's size to the rows.
 */
#include "game/menu/Panel.h"

#include "game/kit/KitHelpers.h"
#include "game/menu/Menu.h"
#include "game/data/Config.h"
#include "game/data/Player.h"
#include "game/kit/ToggleSwitch.h"
#include "game/kit/BackButton.h"
#include "game/base/Helpers.h"
#include "game/kit/RoundButton.h"
#include "game/kit/TextButton.h"
#include "game/kit/TextFieldEx.h"

#include <algorithm>

namespace game {

namespace {
constexpr double kSwitchLabelHeight = 20;
constexpr double kSwitchLabelGap = 10;

void listen(display::DisplayObject& button, std::function<void()> onTriggered)
{
    // Calling an empty std::function throws, so an empty one gets no listener.
    if (onTriggered)
        button.addEventListener(display::Event::TRIGGERED, [onTriggered](display::Event&) { onTriggered(); });
}
} // namespace

Panel::Panel(Player* player, double width)
    : player_(player), width_(width > 0 ? width : Helpers::isIPad() ? DEFAULT_WIDTH_IPAD : DEFAULT_WIDTH)
{
}

void Panel::advanceTime(double) {}

void Panel::onFadedIn() {}

void Panel::onMenuResized(const Menu&) {}

Menu* Panel::menu() const
{
    for (display::Container* above = parent(); above; above = above->parent())
        if (auto* found = dynamic_cast<Menu*>(above))
            return found;
    return nullptr;
}

AlbumStats* Panel::albumStats() const
{
    return player_ ? player_->albumStats() : nullptr;
}

AlbumContent* Panel::album() const
{
    return player_ ? player_->album() : nullptr;
}

display::Rectangle Panel::bounds(const display::DisplayObject* targetSpace) const
{
    // Width and running y decide the size, not the children. With a margin of 15 and spacing of 5,
    // a single row of 40 in a 260 point panel gives 260 x 60, the spacing after the row included.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, currentY_});
}

// contents needs its final size by now: a row that grows later runs into the next one.
void Panel::addRow(const std::shared_ptr<display::DisplayObject>& contents, RowAlign align)
{
    if (align == RowAlign::Centre)
        contents->setX((width_ - contents->width()) / 2);
    contents->setY(currentY_);
    addChild(contents);
    currentY_ += contents->height() + spacing_;
}

void Panel::addRowWithTwoObjects(const std::shared_ptr<display::DisplayObject>& left,
                                 const std::shared_ptr<display::DisplayObject>& right)
{
    auto row = std::make_shared<display::Container>();
    // Heights of 20 and 30 give a row of 30 with the shorter object at y = 5. Both x positions
    // count from the row's own left edge, which stands at the outer margin, hence KeepX.
    double height = std::max(left->height(), right->height());
    left->setPosition(0, (height - left->height()) / 2);
    right->setPosition(innerWidth() - right->width(), (height - right->height()) / 2);
    row->addChild(left);
    row->addChild(right);
    row->setX(OUTER_MARGIN);
    addRow(row, RowAlign::KeepX);
}

std::shared_ptr<TextButton> Panel::addRowWithTextButton(const std::string& text, std::function<void()> onTriggered)
{
    auto button = KitHelpers::createTextButton(innerWidth(), text, std::move(onTriggered));
    addRow(button);
    return button;
}

std::shared_ptr<RoundButton> Panel::addRowWithRoundButton(const std::string& text, std::function<void()> onTriggered)
{
    auto button = std::make_shared<RoundButton>(text);
    listen(*button, std::move(onTriggered));
    addRow(button);
    return button;
}

std::shared_ptr<ToggleSwitch> Panel::addRowWithSwitch(const std::string& label, std::function<void(bool)> onChanged)
{
    auto toggle = std::make_shared<ToggleSwitch>();
    if (onChanged)
        toggle->addEventListener(display::Event::CHANGE, [onChanged](display::Event& e) { onChanged(e.data().toBool()); });
    TextFormat format = Config::TEXT_FORMAT_SMALL_LIGHT;
    format.horizontalAlign = display::HorizontalAlign::Left;
    // The label gets what the switch leaves: beside a switch 50 wide in an inner width of 230 that
    // is 230 - 50 - 10 = 170. Longer text shrinks on its one line.
    auto field = std::make_shared<TextFieldEx>(innerWidth() - toggle->width() - kSwitchLabelGap, kSwitchLabelHeight,
                                               label, format);
    field->setWordWrap(false);
    field->setAutoScale(true);
    addRowWithTwoObjects(field, toggle);
    return toggle;
}

std::shared_ptr<BackButton> Panel::addBackButton(std::function<void()> onTriggered)
{
    TextFormat format = Config::TEXT_FORMAT_MEDIUM_LIGHT;
    auto button = std::make_shared<BackButton>(Config::getText("back"));
    button->setFormat(format);
    button->setColor(Config::LINK_COLOR);
    // The event has to bubble, because the menu that listens for it is an ancestor of the panel.
    if (!onTriggered)
        onTriggered = [this] { dispatchEventWith(Menu::NAVIGATE_BACK, display::Bubbles::Yes); };
    listen(*button, std::move(onTriggered));
    // A 24 point label gives (36 - 24) / 2 = 6 above and below; addRow still adds its spacing
    // after the button.
    double margin = (BACK_BUTTON_HEIGHT - format.size) / 2;
    addVerticalSpace(margin);
    addRow(button);
    addVerticalSpace(margin);
    return button;
}

std::shared_ptr<display::TextField> Panel::addRowWithText(const std::string& text)
{
    return addRowWithText(text, Config::TEXT_FORMAT_TINY_LIGHT);
}

std::shared_ptr<display::TextField> Panel::addRowWithText(const std::string& text, const TextFormat& format)
{
    auto field = std::make_shared<TextFieldEx>(innerWidth(), 0, text, format);
    // Must precede addRow, which reads the height; the field is made with height 0.
    field->setAutoSize(display::TextAutoSize::Vertical);
    addRow(field);
    return field;
}

void Panel::clearRows(double width)
{
    removeChildren(0, -1, display::Dispose::Yes);
    // Set before new rows arrive, because addRow centres by it. The spacing chosen earlier stays.
    width_ = width;
    currentY_ = OUTER_MARGIN;
}

void Panel::addVerticalSpace(double height)
{
    currentY_ += height;
}

} // namespace game
