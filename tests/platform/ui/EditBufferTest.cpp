/*
 * Checks the text, cursor and selection behind an input field, without any display. Positions and
 * the limit count characters, not UTF-8 bytes, and edits return whether they changed anything.
 */
#include "platform/ui/EditBuffer.h"

#include <gtest/gtest.h>

using ui::EditBuffer;
using Selection = ui::EditBuffer::Selection;

TEST(EditBuffer, TypingHonoursTheLimitInCharactersAndReplacesTheSelection)
{
    EditBuffer b(5);
    EXPECT_TRUE(b.insert("Zoë"));
    EXPECT_EQ(b.length(), 3u);       // "ë" is one character, two bytes
    EXPECT_TRUE(b.insert("λαβ"));    // only two more fit
    EXPECT_EQ(b.text(), "Zoëλα");
    EXPECT_FALSE(b.insert("x"));
    b.select(1, 3);
    // Replaces characters 1 and 2, "oë", with "ab", which leaves the cursor at 1 + 2 = 3.
    EXPECT_TRUE(b.insert("a\nb\t"));  // control characters never enter
    EXPECT_EQ(b.text(), "Zabλα");
    EXPECT_EQ(b.cursor(), 3u);
    b.setMaxChars(2);
    EXPECT_EQ(b.text(), "Za");
    EXPECT_EQ(b.cursor(), 2u);
    b.setText("too long for it");
    EXPECT_EQ(b.text(), "to");
}

TEST(EditBuffer, KeysMoveSelectAndDelete)
{
    EditBuffer b;
    b.setText("hello");
    b.moveLeft(Selection::Collapse);
    b.moveLeft(Selection::Extend);
    b.moveLeft(Selection::Extend);
    EXPECT_EQ(b.selectionStart(), 2u);
    EXPECT_EQ(b.selectionEnd(), 4u);
    b.moveRight(Selection::Collapse);  // collapses to the selection's end
    EXPECT_EQ(b.cursor(), 4u);
    // From cursor 4 in "hello" this removes the second "l"; the cursor moves to 3, so
    // deleteForward() then takes the "o".
    EXPECT_TRUE(b.backspace());
    EXPECT_EQ(b.text(), "helo");
    EXPECT_TRUE(b.deleteForward());
    EXPECT_EQ(b.text(), "hel");
    EXPECT_FALSE(b.deleteForward());
    b.home(Selection::Collapse);
    EXPECT_FALSE(b.backspace());
    b.end(Selection::Extend);
    EXPECT_EQ(b.selectionEnd() - b.selectionStart(), 3u);
    b.selectAll();
    EXPECT_TRUE(b.backspace());
    EXPECT_EQ(b.text(), "");
}
