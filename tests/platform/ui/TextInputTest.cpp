/*
 * Drives a text field with simulated touches, keys, typed text and input-method events, and checks
 * what it holds and reports. Two listeners attached before each test collect the texts carried by
 * ENTER and count the CHANGE events. Focus gates the input: a touch or a call gives it, and only
 * then does typed text reach the field; a touch elsewhere takes it away.
 */
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/text/Font.h"
#include "platform/ui/ControlFixture.h"
#include "platform/ui/TextInput.h"

using namespace display;

namespace {
struct InputFixture : testsupport::ControlFixture {
    std::shared_ptr<ui::TextInput> input;
    std::vector<std::string> entered;
    int changes = 0;

    void SetUp() override
    {
        ControlFixture::SetUp();
        Font::registerFont("Ubuntu-TTF", "/usr/share/fonts/truetype/open-sans/OpenSans-Light.ttf");
        input = stage().addChild(std::make_shared<ui::TextInput>(200, 30));
        input->setPosition(20, 100);
        TextFormat format;
        format.font = "Ubuntu-TTF";
        format.size = 16;
        input->setTextFormat(format);
        input->setPadding(10, 10);
        input->setMaxChars(14);
        input->addEventListener(ui::TextInput::ENTER, [this](Event& e) { entered.push_back(e.data().toString()); });
        input->addEventListener(Event::CHANGE, [this](Event&) { ++changes; });
    }
    // Fonts are registered through static calls and would outlive the test, so they are reset
    // after it.
    void TearDown() override { Font::reset(); }
    void key(int code, bool shift = false)
    {
        framework.dispatchKey(Event::KEY_DOWN, code, 0, {.shift = shift});
        framework.dispatchKey(Event::KEY_UP, code, 0, {.shift = shift});
    }
};
} // namespace

TEST_F(InputFixture, TypingAndEnterRaiseTheEventWithTheTextWithinTheMaximumLength)
{
    framework.dispatchTextInput("ignored");  // not focused yet
    EXPECT_EQ(input->text(), "");
    // The field covers x 20 to 220 and y 100 to 130, so this point lies inside it.
    touch(TouchPhase::Began, 60, 115);
    touch(TouchPhase::Ended, 60, 115);
    ASSERT_TRUE(input->hasFocus());
    EXPECT_TRUE(window.textInput);

    framework.dispatchTextInput("Anna");
    framework.dispatchTextInput(" Lindqvist-Öberg");  // 20 characters; 14 fit
    EXPECT_EQ(input->text(), "Anna Lindqvist");
    // Backspace leaves "Anna Lindqvis"; Left steps before the "s", and Shift+Left selects the "i",
    // which the "ü" then replaces.
    key(Keyboard::BACKSPACE);
    key(Keyboard::LEFT);
    key(Keyboard::LEFT, true);
    framework.dispatchTextInput("ü");
    EXPECT_EQ(input->text(), "Anna Lindqvüs");
    // Two insertions, the backspace and the replacement; the unfocused text and the cursor moves
    // count for nothing.
    EXPECT_EQ(changes, 4);
    key(Keyboard::ENTER);
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], "Anna Lindqvüs");

    // The cursor stands after the "ü" and blinks.
    Rectangle cursor = input->cursorRect();
    EXPECT_GT(cursor.x, 10 + 50);
    EXPECT_LT(cursor.right(), 200 - 10 + 1);
    bool seenOff = false;
    // A blink hides the cursor only at times, so one hidden frame among the 70 is enough.
    for (int i = 0; i < 70; ++i) {
        frames(1);
        seenOff = seenOff || !input->cursorShown();
    }
    EXPECT_TRUE(seenOff);

    // A touch elsewhere ends the focus and the text input.
    touch(TouchPhase::Began, 100, 300);
    touch(TouchPhase::Ended, 100, 300);
    EXPECT_FALSE(input->hasFocus());
    EXPECT_FALSE(window.textInput);
    framework.dispatchTextInput("x");
    EXPECT_EQ(input->text(), "Anna Lindqvüs");
}

TEST_F(InputFixture, AnInputMethodsCompositionShowsUntilItIsTyped)
{
    input->setText("ni");
    input->setFocus(true);
    framework.dispatchTextEditing("hao", 3, 0);
    EXPECT_EQ(input->composition(), "hao");
    EXPECT_EQ(input->text(), "ni");  // not typed yet
    framework.dispatchTextInput("你好");
    EXPECT_EQ(input->composition(), "");
    EXPECT_EQ(input->text(), "ni你好");
    // A double tap selects everything; typing replaces it.
    touch(TouchPhase::Began, 60, 115);
    touch(TouchPhase::Ended, 60, 115);
    touch(TouchPhase::Began, 60, 115);
    touch(TouchPhase::Ended, 60, 115);
    // Four characters, although the text takes eight bytes in UTF-8: the selection counts
    // characters.
    EXPECT_EQ(input->buffer().selectionEnd() - input->buffer().selectionStart(), 4u);
    framework.dispatchTextInput("ok");
    EXPECT_EQ(input->text(), "ok");
}
