// The board's lists and panels on their own: the leaderboard box (window, cut and
// escaped names, highlight and edit mark, its touch), the summary rows and the score
// info with its details toggle.

#include "BoardTest.h"

#include "game/board/LeaderboardBox.h"
#include "game/board/ScoreInfo.h"
#include "game/data/LeaderboardEntry.h"
#include "game/kit/TextButton.h"
#include "platform/display/text/HtmlText.h"
#include "platform/display/text/TextField.h"

using game::GameMode;
using game::LeaderboardBox;
using game::LeaderboardEntry;
using game::ScoreInfo;

namespace {

// Entry i gets the name P plus i and the score 1000 - i, so the list is already in falling order
// of score. The entries are shared pointers: a test that keeps the list can change an entry, or
// see what the box wrote to it.
LeaderboardBox::Entries makeEntries(int count)
{
    LeaderboardBox::Entries entries;
    for (int i = 0; i < count; ++i) {
        std::string name = "P";
        name += std::to_string(i);  // not "P" + ...: GCC 12 warns falsely about that form
        entries.push_back(std::make_shared<LeaderboardEntry>("local", name, 1000 - i, i));
    }
    return entries;
}

class ListsTest : public testsupport::BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        stage();
    }
    // Splits the field's markup at its br tags. The result has one line more than there are tags,
    // so an empty text still gives one empty line.
    static std::vector<std::string> lines(const display::TextField& field)
    {
        std::vector<std::string> out;
        std::string text = field.text();
        for (std::size_t at = 0;;) {
            std::size_t next = text.find("<br>", at);
            out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos)
                return out;
            at = next + 4;
        }
    }
};

TEST_F(ListsTest, TheWindowKeepsTheFocusNearTheMiddle)
{
    ASSERT_GT(LeaderboardBox::lineHeight(), 10);
    // Half a line more than five: the part line must not count as visible, and the result does not
    // hang on rounding at an exact multiple.
    double fiveLines = 5.5 * LeaderboardBox::lineHeight();
    struct Case {
        int focusRank;
        int first;
    };
    // Five of 25 lines: the focus index less 2.5, kept in 0..20, cut to a whole number.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{3, 0}, Case{12, 9}, Case{24, 20}, Case{40, 0}}) {
        SCOPED_TRACE(c.focusRank);
        LeaderboardBox box(makeEntries(25), 280, fiveLines, c.focusRank);
        EXPECT_EQ(box.numVisibleLines(), 5);
        EXPECT_EQ(box.firstVisibleIndex(), c.first);
        EXPECT_EQ(lines(box.namesField()).size(), 5u);
        // With focus rank 0 the top line is the highlighted one and starts with a bold tag, which
        // has to go before the number can be compared.
        std::string top = lines(box.namesField()).front();
        if (top.rfind("<b>", 0) == 0)
            top.erase(0, 3);
        // The number shown is the index plus one: a first index of 9 has to read "10. P9".
        EXPECT_EQ(top.find(std::to_string(c.first + 1) + ". P"), 0u) << top;
    }
    // Without a height the box holds every entry.
    LeaderboardBox all(makeEntries(7), 280);
    EXPECT_EQ(all.numVisibleLines(), 7);
    EXPECT_DOUBLE_EQ(all.boxHeight(), 7 * LeaderboardBox::lineHeight());
}

TEST_F(ListsTest, NamesShowLiterallyAndLongOnesAreCut)
{
    auto entries = makeEntries(4);
    entries[0]->playerName = "<b>Bo</b> & Co";
    entries[1]->playerName = std::string(60, 'W');
    entries[2] = std::make_shared<LeaderboardEntry>(LeaderboardEntry::createPlaceholder());
    entries[3]->playerName = "Zoë";
    // A height of -1 makes room for the whole list. The fifth argument allows the highlight on
    // index 3, and the last one leaves out the edit mark.
    LeaderboardBox box(entries, 240, -1, 3, true, false);
    std::vector<std::string> names = lines(box.namesField());
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0], "1. &lt;b&gt;Bo&lt;/b&gt; &amp; Co");
    // What the field draws: the name as typed, in the regular weight.
    std::vector<display::TextRun> runs = display::HtmlText::parse(names[0], box.namesField().format());
    // Had the typed tags reached the parser unescaped, the text would have split into a regular, a
    // bold and another regular run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(display::HtmlText::encodeUtf8(runs[0].text), "1. <b>Bo</b> & Co");
    EXPECT_FALSE(runs[0].format.bold);
    EXPECT_EQ(names[1].substr(names[1].size() - 3), "...");
    EXPECT_LT(names[1].size(), 40u);
    // The placeholder shows neither rank nor score, but it still takes up an empty line among the
    // scores, which keeps the two columns level.
    EXPECT_EQ(names[2], "  ...");
    EXPECT_EQ(names[3], "<b>4. Zoë</b>");
    EXPECT_EQ(lines(box.scoresField()), (std::vector<std::string>{"1000", "999", "", "<b>997</b>"}));
    // The cut name and its score fit the line side by side.
    display::TextField cut(1000, 100, names[1], box.namesField().format());
    cut.setWordWrap(false);
    display::TextField score(1000, 100, "999", box.scoresField().format());
    EXPECT_LE(cut.textBounds().width + score.textBounds().width, 240);
    // The leaderboard panel's boxes have no edit mark and no edit area.
    EXPECT_TRUE(box.editArea().isEmpty());
    EXPECT_EQ(box.namesField().text().find("edit"), std::string::npos);
}

TEST_F(ListsTest, TheHighlightedNameIsReadAndWrittenThroughTheStoredEntry)
{
    auto entries = makeEntries(3);
    LeaderboardBox box(entries, 280, -1, 1);
    EXPECT_EQ(box.highlightedName(), "P1");
    // The name goes as typed into the entry that the test still shares; escaping happens just for
    // the field's markup.
    box.setHighlightedName("A & B");
    EXPECT_EQ(entries[1]->playerName, "A & B");
    EXPECT_NE(box.namesField().text().find("<b>2. A &amp; B</b>&nbsp;<font"), std::string::npos);
    EXPECT_DOUBLE_EQ(box.editArea().y, LeaderboardBox::lineHeight());

    // With the fifth argument false the highlight is off although a rank is given: the rank reads
    // -1, the name is empty, and setting a name leaves the entry alone.
    LeaderboardBox plain(entries, 280, -1, 1, false);
    EXPECT_EQ(plain.highlightedRank(), -1);
    EXPECT_EQ(plain.highlightedName(), "");
    plain.setHighlightedName("X");
    EXPECT_EQ(entries[1]->playerName, "A & B");
    // Rank 9 is past the three entries, which must behave like no highlight rather than read
    // beyond the list.
    LeaderboardBox absent(entries, 280, -1, 9);
    EXPECT_EQ(absent.highlightedName(), "");
    EXPECT_FALSE(absent.hasHighlightedEntry());
}

TEST_F(ListsTest, ATouchThatBeganOnTheEditLineRequestsAnEditWhereverItEnds)
{
    auto holder = std::make_shared<display::Container>();
    auto box = holder->addChild(std::make_shared<LeaderboardBox>(makeEntries(5), 280, -1, 2));
    int requests = 0;
    // The listener is on the parent, so the request has to bubble up from the box to be counted.
    holder->addEventListener(LeaderboardBox::EDIT_REQUESTED, [&](display::Event&) { ++requests; });
    stage().layer().addChild(holder);
    double lineY = box->editArea().y + box->editArea().height / 2;
    stage().down(100, lineY);
    // The touch leaves the edit line before it ends; where it began decides.
    stage().move(100, 400);
    stage().up(100, 400);
    EXPECT_EQ(requests, 1);
    stage().tap(100, lineY - box->editArea().height);  // another line
    EXPECT_EQ(requests, 1);
    // Cancelling between press and release drops the pending request, even though the finger comes
    // up on the edit line itself.
    stage().down(100, lineY);
    box->cancelInputAttempts();
    stage().up(100, lineY);
    EXPECT_EQ(requests, 1);
    holder->removeFromParent(display::Dispose::Yes);
}

TEST_F(ListsTest, ScoreInfoTogglesToTheFormulasAndShrinksToFit)
{
    GameMode::classic();
    auto classic = std::dynamic_pointer_cast<ScoreInfo>(ScoreInfo::create(GameMode::classic(), 300, 30, 20));
    ASSERT_NE(classic, nullptr);
    // Both values follow from the formulas below with 20 images: 200 + 1 * 20 = 220 and 400 + 2 *
    // 20 = 440.
    EXPECT_EQ(classic->differenceValue().text(), "220 points");
    EXPECT_EQ(classic->restTimeValue().text(), "up to 440 points");
    ASSERT_NE(classic->detailsButton(), nullptr);
    EXPECT_EQ(classic->detailsButton()->text(), "Show details");
    classic->toggleDetails();
    EXPECT_EQ(classic->differenceValue().text(), "200 + 1 per image");
    EXPECT_EQ(classic->restTimeValue().text(), "400 + 2 per image");
    EXPECT_EQ(classic->detailsButton()->text(), "Hide details");
    classic->toggleDetails();
    EXPECT_EQ(classic->differenceValue().text(), "220 points");
    EXPECT_DOUBLE_EQ(classic->width(), 300);

    auto bonus = std::dynamic_pointer_cast<ScoreInfo>(ScoreInfo::create(GameMode::bonus(), 300, 30, 20));
    ASSERT_NE(bonus, nullptr);
    // The bonus mode's points are flat amounts, so there is no formula to switch to and no button.
    EXPECT_EQ(bonus->detailsButton(), nullptr);
    EXPECT_EQ(bonus->differenceValue().text(), "500 points");
    EXPECT_EQ(bonus->restTimeValue().text(), "up to 1000 points");
    // A mode without scores gets an empty object, not null, so a caller can place the result
    // without a check.
    EXPECT_EQ(ScoreInfo::create(GameMode::zen(), 300, 30, 20)->numChildren(), 0);

    // A narrow panel: smaller texts, every line fitting with 8 points to spare.
    auto narrow = std::make_shared<ScoreInfo>(150, 10, "H", "1234567 points", "", "up to 7654321 points", "");
    auto& info = *narrow;
    EXPECT_LT(info.differenceLabel().format().size, 14);
    // Label and value shrink together; a smaller size for just one of them would make the row
    // uneven.
    EXPECT_EQ(info.differenceValue().format().size, info.differenceLabel().format().size);
    // The inner width is 150 less a margin of 10 on both sides, which is 130; the gap of 8 leaves
    // 122 for the two texts.
    EXPECT_LE(info.differenceLabel().textBounds().width + info.differenceValue().textBounds().width, 130 - 8);
}

} // namespace
