/*
 * Checks text layout by measuring it: alignment, wrapping, automatic sizing and scaling, leading,
 * and the parsing of simple HTML into formatted runs. The suite registers its fonts once from
 * files on disk, and the tests build fields from a common 20 point format and compare their text
 * bounds, line counts and box sizes. Most limits are relative to the box or to a second field, so
 * few of them depend on exact glyph widths. The markup tests also call the parser directly and
 * look at its runs.
 */
#include "platform/display/text/Font.h"
#include "platform/display/text/HtmlText.h"
#include "platform/display/text/TextField.h"
#include "platform/display/text/TextLayout.h"

#include <gtest/gtest.h>

using namespace display;

namespace {
// These files must be installed on the machine that runs the tests.
const char* kFonts = "/usr/share/fonts/truetype/open-sans/";

struct TextFixture : ::testing::Test {
    static void SetUpTestSuite()
    {
        std::string dir = kFonts;
        // The family names are just keys here; the glyphs come from the Open Sans files. This one
        // is registered first, which makes it the fallback for unknown names, and its second file
        // serves bold text.
        Font::registerFont("Ubuntu-R", dir + "OpenSans-Regular.ttf", dir + "OpenSans-Bold.ttf");
        Font::registerFont("Ubuntu-L", dir + "OpenSans-Light.ttf");
    }
    static void TearDownTestSuite() { Font::reset(); }

    static TextFormat format(HorizontalAlign h = HorizontalAlign::Left, VerticalAlign v = VerticalAlign::Top)
    {
        TextFormat f;
        f.font = "Ubuntu-R";
        f.size = 20;
        f.horizontalAlign = h;
        f.verticalAlign = v;
        return f;
    }
};
} // namespace

TEST_F(TextFixture, AlignmentPlacesTheTextInItsBox)
{
    struct Case {
        HorizontalAlign h;
        VerticalAlign v;
        // With a text 100 wide in the box of 300, a share of 0.5 puts its left edge at (300 - 100)
        // * 0.5 = 100.
        double xShare, yShare;  // of the free space, left and above the text
    };
    const Case cases[] = {{HorizontalAlign::Left, VerticalAlign::Top, 0, 0},
                          {HorizontalAlign::Center, VerticalAlign::Center, 0.5, 0.5},
                          {HorizontalAlign::Right, VerticalAlign::Bottom, 1, 1}};
    for (const auto& c : cases) {
        TextField field(300, 100, "Image #12", format(c.h, c.v));
        Rectangle b = field.textBounds();
        EXPECT_GT(b.width, 50);
        EXPECT_LT(b.width, 150);
        EXPECT_NEAR(b.x, (300 - b.width) * c.xShare, 1e-6);
        EXPECT_NEAR(b.y, (100 - b.height) * c.yShare, 1e-6);
        // The line is a font size and a bit high (ascent plus descent).
        EXPECT_NEAR(b.height, 20 * 1.36, 1.0);
    }
}

TEST_F(TextFixture, WordWrapBreaksAtSpacesAndLongWordsBetweenLetters)
{
    TextField field(120, 200, "Find five differences before the time runs out", format());
    EXPECT_GT(field.lineCount(), 2);
    EXPECT_LE(field.textBounds().width, 120);
    // The same field must be laid out anew when a setting changes, without its text being set
    // again.
    field.setWordWrap(false);
    EXPECT_EQ(field.lineCount(), 1);
    EXPECT_GT(field.textBounds().width, 120);

    // There is no space to break at, so the layout has to split the word itself to stay within 40.
    TextField word(40, 200, "Supercalifragilistic", format());
    EXPECT_GT(word.lineCount(), 2);
    EXPECT_LE(word.textBounds().width, 40);
}

TEST_F(TextFixture, AutoSizeFitsTheBoxToTheText)
{
    TextField wide(10, 10, "Score: 1000", format());
    wide.setAutoSize(TextAutoSize::Horizontal);
    EXPECT_NEAR(wide.boxWidth(), wide.textBounds().width, 1e-6);
    // The direction that was not asked for keeps the size given to the constructor.
    EXPECT_DOUBLE_EQ(wide.boxHeight(), 10);
    EXPECT_NEAR(wide.width(), wide.textBounds().width, 1e-6);

    TextField tall(100, 10, "one two three four five six", format());
    tall.setAutoSize(TextAutoSize::Vertical);
    EXPECT_DOUBLE_EQ(tall.boxWidth(), 100);
    EXPECT_NEAR(tall.boxHeight(), tall.textBounds().height, 1e-6);
    EXPECT_GT(tall.lineCount(), 1);

    // Starts far too small, so the box has to grow both ways. Once it is as wide as its widest
    // line, centering leaves no free space, hence the left edge at 0.
    TextField both(1, 1, "a\nbb", format(HorizontalAlign::Center));
    both.setAutoSize(TextAutoSize::Both);
    EXPECT_EQ(both.lineCount(), 2);
    EXPECT_NEAR(both.textBounds().x, 0, 1e-6);
    EXPECT_NEAR(both.boxHeight(), both.textBounds().height, 1e-6);
}

TEST_F(TextFixture, AutoScaleShrinksUntilTheTextFits)
{
    // One line of 20 points is about 27 high and fits into 30 from the start, so it is the width
    // that forces the scaling.
    TextField field(100, 30, "No time limit at all", format());
    field.setWordWrap(false);
    EXPECT_GT(field.textBounds().width, 100);
    field.setAutoScale(true);
    EXPECT_LT(field.textScale(), 1);
    EXPECT_LE(field.textBounds().width, 100.01);
    EXPECT_LE(field.textBounds().height, 30.01);
    // One point at a time: one point more would not fit.
    double size = 20 * field.textScale();
    EXPECT_DOUBLE_EQ(size, std::round(size));
    // Sets the text one point above the size that was found. If that fitted too, the scaling would
    // have stopped too low.
    TextField bigger(100, 30, "No time limit at all", format());
    TextFormat f = format();
    f.size = size + 1;
    bigger.setFormat(f);
    bigger.setWordWrap(false);
    EXPECT_GT(bigger.textBounds().width, 100);
}

TEST_F(TextFixture, HtmlBoldBreaksFontsAndEntities)
{
    TextField plain(400, 100, "Hello", format());
    TextField bold(400, 100, "<b>Hello</b>", format());
    bold.setHtmlText(true);
    EXPECT_GT(bold.textBounds().width, plain.textBounds().width);
    EXPECT_EQ(bold.lineCount(), 1);

    TextField lines(400, 100, "first<br>second<br/>third", format());
    lines.setHtmlText(true);
    EXPECT_EQ(lines.lineCount(), 3);
    lines.setHtmlText(false);  // the same text, shown as it is
    EXPECT_EQ(lines.lineCount(), 1);

    // Gives four runs: "a ", "red ", "bold" and the rest. The bold run keeps the color of the font
    // tag around it, and the last run is back at the base format. Its decoded &lt;b&gt; stays text
    // and is not taken for a tag, and &#65; and &#x42; are A and B.
    auto runs = HtmlText::parse("a <font color=\"#FF0000\" size=\"30\">red <b>bold</b></font> &lt;b&gt;&amp;&#65;&#x42;", format());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, U"a ");
    EXPECT_EQ(runs[1].format.color, 0xFF0000u);
    EXPECT_DOUBLE_EQ(runs[1].format.size, 30);
    EXPECT_TRUE(runs[2].format.bold);
    EXPECT_EQ(runs[2].format.color, 0xFF0000u);
    EXPECT_FALSE(runs[3].format.bold);
    EXPECT_EQ(runs[3].text, U" <b>&AB");
}

TEST_F(TextFixture, BrokenMarkupIsShownAsText)
{
    // Joins the runs, so these checks do not depend on where the parser splits them.
    auto text = [](const std::vector<TextRun>& runs) {
        std::u32string all;
        for (auto& r : runs)
            all += r.text;
        return all;
    };
    EXPECT_EQ(text(HtmlText::parse("1 < 2 & 3 > 2", format())), U"1 < 2 & 3 > 2");
    // Unknown tags and a closing tag without its opening one disappear, while the text between
    // them stays.
    EXPECT_EQ(text(HtmlText::parse("<unknown>x</unknown></b>y", format())), U"xy");
    // Bad attribute values and a missing closing tag must not cost any text.
    EXPECT_EQ(text(HtmlText::parse("<font color='nonsense' size='-x'>z", format())), U"z");
    // Zero and values above 0x10FFFF are no characters, so those references stay as they were
    // written, like the unknown name.
    EXPECT_EQ(text(HtmlText::parse("&bogus; &#0; &#x110000;", format())), U"&bogus; &#0; &#x110000;");
    // Each bad byte becomes one U+FFFD: one for 0xFF and two for the cut-off sequence at the end.
    // The literal is split before the "a" because that is a hex digit and would be read as part of
    // the escape.
    EXPECT_EQ(HtmlText::decodeUtf8("\xC3\xA9\xFF" "a\xE2\x82"), U"\u00E9\uFFFDa\uFFFD\uFFFD");
}

TEST_F(TextFixture, LeadingAndUnknownFonts)
{
    TextFormat f = format();
    TextField tight(400, 200, "one\ntwo", f);
    // The first field must keep the format it was built with, or both would have the same height.
    // Two lines have one gap, so the difference is 10 and not 20.
    f.leading = 10;
    TextField loose(400, 200, "one\ntwo", f);
    EXPECT_NEAR(loose.textBounds().height - tight.textBounds().height, 10, 1e-6);

    f.font = "No-Such-Font";  // falls back to the first registered font
    TextField fallback(400, 200, "one", f);
    EXPECT_GT(fallback.textBounds().width, 0);
}

TEST_F(TextFixture, ShortTextsBatchLongOnesDoNot)
{
    // The limit lies between these two: 31 characters still batch by default, 32 do not.
    TextField shortText(100, 20, std::string(31, 'x'), format());
    TextField longText(100, 20, std::string(32, 'x'), format());
    EXPECT_TRUE(shortText.isBatchable());
    EXPECT_FALSE(longText.isBatchable());
    TextField marked(100, 20, "<b>" + std::string(20, 'x') + "</b>", format());
    marked.setHtmlText(true);
    EXPECT_TRUE(marked.isBatchable());  // markup does not count
    // An explicit choice overrides the rule about length.
    longText.setBatchable(true);
    EXPECT_TRUE(longText.isBatchable());
}
