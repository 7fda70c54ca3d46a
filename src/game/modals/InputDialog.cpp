/*
 * Builds a dialog whose text input appears later than its card. createTopArea reserves the space
 * with an invisible quad, fadeIn schedules the making of the input and then its focus on the
 * modal's clock, and createTextInput puts the input where the quad is. text() reads whichever of
 * input and default text applies, so it can be asked at any stage.
 */
#include "game/modals/InputDialog.h"

#include "game/base/Helpers.h"
#include "game/data/Assets.h"
#include "game/data/Config.h"
#include "game/kit/KitHelpers.h"
#include "platform/display/text/TextField.h"
#include "platform/ui/TextInput.h"

namespace game {

namespace {
// A function-local static, so the count outlives each dialog and fadeIn can tell the first one of
// the run.
int& shownCount()
{
    static int count = 0;
    return count;
}

std::string trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n\f\v";
    auto first = text.find_first_not_of(blanks);
    // Blanks only: first would be npos and substr would throw. Otherwise "  Bob " has its first
    // letter at 2 and its last at 4, which gives a length of 3.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string> buttonsFor(bool allowCancel)
{
    if (allowCancel)
        return {Dialog::BUTTON_CANCEL, Dialog::BUTTON_OK};
    return {Dialog::BUTTON_OK};
}
} // namespace

InputDialog::InputDialog(std::string description, std::string defaultText, bool allowCancel)
    : Dialog(buttonsFor(allowCancel)), description_(std::move(description)), defaultText_(std::move(defaultText))
{
}

int InputDialog::numShown()
{
    return shownCount();
}

void InputDialog::resetNumShown()
{
    shownCount() = 0;
}

std::string InputDialog::text() const
{
    return trimmed(input_ ? input_->text() : defaultText_);
}

void InputDialog::init(double width, double height)
{
    Dialog::init(width, height);
    // Must follow the base init, which makes the card and centres it. On a stage 480 high the
    // card's centre then moves from 240 up to 160.
    centreForegroundAt(width / 2, height / 3);
}

std::shared_ptr<display::DisplayObject> InputDialog::createTopArea(double width)
{
    auto area = std::make_shared<display::Container>();
    auto description = area->addChild(createFittedText(width, description_, Config::TEXT_FORMAT_SMALL_LIGHT));
    placeholder_ = area->addChild(KitHelpers::createQuad(width, INPUT_HEIGHT));
    placeholder_->setY(description->height() + INPUT_GAP);
    placeholder_->setVisible(false);
    return area;
}

void InputDialog::fadeIn(double animTime)
{
    Dialog::fadeIn(animTime);
    // The post-increment compares the count before this dialog, so only a count of 0 makes the
    // input wait out the fade.
    bool first = shownCount()++ == 0;
    juggler().delayedCall(first ? animTime : 0, [this] { createTextInput(); });
    juggler().delayedCall(animTime, [this] {
        if (input_ && !isClosing())
            input_->setFocus(true);
    });
}

void InputDialog::createTextInput()
{
    // Guards against a second input, and against making one for a dialog that began to close
    // before the delayed call came due.
    if (input_ || !placeholder_ || isClosing())
        return;
    input_ = std::make_shared<ui::TextInput>(placeholder_->width(), placeholder_->height());
    input_->setPosition(placeholder_->x(), placeholder_->y());
    input_->setMaxChars(MAX_CHARS);
    input_->setText(defaultText_);
    auto box = Assets::getTexture("input-box");
    input_->setBackground(box, box ? box->scale9Grid() : std::nullopt);
    input_->setPadding(INPUT_PADDING, INPUT_PADDING);
    TextFormat format{.font = Config::FONT_TRUE_TYPE,
                      .size = 16,
                      .color = display::Color::BLACK,
                      .horizontalAlign = display::HorizontalAlign::Left};
    input_->setTextFormat(format);
    input_->addEventListener(ui::TextInput::ENTER, [this](display::Event&) {
        if (text().empty())
            return;
        input_->setFocus(false);
        pressButton(BUTTON_OK);
    });
    // The input joins the quad's own parent because the position copied above is in that parent's
    // coordinates.
    placeholder_->parent()->addChild(input_);
}

} // namespace game
