/*
 * Places the exit button at the top left, the ring counter at the top right and the continue
 * button at the bottom right, and centres a contents container between the two buttons' heights.
 * Presses leave the board as events, held back while positionLocked_ is set. Title, level, score
 * and button texts pass straight to the child that shows them. Delayed callbacks wait on clock_,
 * which advanceTime moves, so the board's owner has to drive it.
 */
#include "game/components/PauseBoard.h"

#include "game/components/RingCounter.h"
#include "game/components/SummaryBox.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/utils/BackButton.h"
#include "game/utils/DirectionalButton.h"
#include "game/utils/DisplayText.h"
#include "game/utils/Helpers.h"
#include "platform/display/Event.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

namespace game {

namespace {
// Buttons and the ring counter keep this far from the board's edges.
constexpr double kEdgeMargin = 15;
constexpr double kExitButtonX = 7.5;
constexpr double kTitleHeight = 28;
constexpr double kTitleLineGap = 4;
} // namespace

PauseBoard::PauseBoard(GameMode& gameMode, double width, double height, int numPlayableImages, int numOwnedRings)
    : gameMode_(gameMode), width_(width), height_(height), contentWidth_(width - 2 * PADDING),
      numPlayableImages_(numPlayableImages), numOwnedRings_(numOwnedRings)
{
    TextFormat buttonFormat = Config::TEXT_FORMAT_SMALL_REGULAR;

    exitButton_ = std::make_shared<BackButton>(Config::getText("exitToMenu"));
    exitButton_->setFormat(buttonFormat);
    exitButton_->setColor(Config::LINK_COLOR);
    exitButton_->setPosition(kExitButtonX, kEdgeMargin);
    listeners_ += exitButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { onExit(); });
    addChild(exitButton_);

    continueButton_ = std::make_shared<DirectionalButton>(Config::getText("continueGame"), DirectionalButton::RIGHT);
    continueButton_->setFormat(buttonFormat);
    continueButton_->setColor(Config::LINK_COLOR);
    listeners_ +=
        continueButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { onContinue(); });
    addChild(continueButton_);
    // The button's place depends on its width and height, so text and format have to be set first.
    placeContinueButton();

    ringCounter_ = std::make_shared<RingCounter>(numOwnedRings_);
    ringCounter_->setPosition(width_ - kEdgeMargin - ringCounter_->rightWidth(), kEdgeMargin);
    ringCounter_->setTouchable(false);
    addChild(ringCounter_);

    contents_ = std::make_shared<display::Container>();
    contents_->setX(PADDING);
    addChild(contents_);

    title_ = makeTextField(contentWidth_, kTitleHeight, "Title", Config::TEXT_FORMAT_BIG_REGULAR,
                           display::HorizontalAlign::Left);
    title_->setTouchable(false);
    contents_->addChild(title_);

    titleLine_ = Helpers::createLine(contentWidth_, LINE_TYPE);
    titleLine_->setY(kTitleHeight + kTitleLineGap);
    contents_->addChild(titleLine_);

    summaryBox_ = std::make_shared<SummaryBox>(contentWidth_, gameMode_.canFail(), gameMode_.hasScores());
    summaryBox_->setY(kTitleHeight + VERTICAL_SPACING);
    contents_->addChild(summaryBox_);

    scoreInfo_ = std::make_shared<display::Container>();
    // The negative x cancels the contents' own inset, so the score info starts at the board's left
    // edge and can span its full width.
    scoreInfo_->setPosition(-PADDING, summaryBox_->y() + summaryBox_->height() + PADDING);
    contents_->addChild(scoreInfo_);

    // Rings fly above the title line only: the mask's bottom edge is the line.
    ringLayer_ = std::make_shared<display::Container>();
    ringLayer_->setY(titleLine_->y());
    ringLayer_->setTouchable(false);
    auto ringMask = Helpers::createQuad(width_ - PADDING + 40, height_ / 2);
    // For a board 400 high the mask covers y from -200 to 0.
    ringMask->setY(-height_ / 2);
    ringLayer_->setMask(ringMask);
    contents_->addChild(ringLayer_);

    // Comes last, since it reads the places and heights of the buttons and boxes made above.
    updateContents();
}

PauseBoard::~PauseBoard() = default;

void PauseBoard::dispose()
{
    // Pending calls and listeners may refer to this board, so both go before the base class takes
    // the container down.
    clock_.purge();
    listeners_.clear();
    Container::dispose();
}

void PauseBoard::advanceTime(double passedSeconds) { clock_.advanceTime(passedSeconds); }

void PauseBoard::cancelAllButtons()
{
    exitButton_->setIsDown(false);
    continueButton_->setIsDown(false);
}

void PauseBoard::concludeSession(int /*score*/, int numFoundRings) { setNumRingsAnimated(numFoundRings); }

// numRings is the session's total, not an increment. With 10 owned and 2 found, a call with 5 adds
// 3: 13 owned, 5 found. An equal or lower total changes nothing, but onComplete still follows.
void PauseBoard::setNumRingsAnimated(int numRings, std::function<void()> onComplete)
{
    int added = numRings - numFoundRings_;
    if (added > 0) {
        numOwnedRings_ += added;
        setNumFoundRings(numRings);
        ringCounter_->setNumRings(numOwnedRings_);
    }
    // The callback runs from a later advanceTime, not inside this call; dispose drops it if it is
    // still waiting.
    if (onComplete)
        clock_.delayedCall(0.01, std::move(onComplete));
}

void PauseBoard::removeLeaderboard() {}

const std::string& PauseBoard::title() const { return title_->text(); }
void PauseBoard::setTitle(const std::string& value) { title_->setText(value); }
int PauseBoard::level() const { return summaryBox_->level(); }
void PauseBoard::setLevel(int value) { summaryBox_->setLevel(value); }
int PauseBoard::score() const { return summaryBox_->score(); }
void PauseBoard::setScore(int value) { summaryBox_->setScore(value); }

// Leaves numOwnedRings_ and the ring counter alone; setNumRingsAnimated raises those as well.
void PauseBoard::setNumFoundRings(int value)
{
    numFoundRings_ = value;
    summaryBox_->setNumRings(value);
}

const std::string& PauseBoard::exitButtonText() const { return exitButton_->text(); }
void PauseBoard::setExitButtonText(std::string value) { exitButton_->setText(std::move(value)); }
const std::string& PauseBoard::continueButtonText() const { return continueButton_->text(); }

void PauseBoard::setContinueButtonText(std::string value)
{
    continueButton_->setText(std::move(value));
    // A new text can change the width, so the place is worked out again to keep the right edge
    // where it was.
    placeContinueButton();
}

void PauseBoard::setShowScoreInfo(bool value)
{
    showScoreInfo_ = value;
    scoreInfo_->setVisible(value);
    updateContents();
}

void PauseBoard::setShowTradeInfo(bool value)
{
    showTradeInfo_ = value;
    updateContents();
}

void PauseBoard::placeContinueButton()
{
    continueButton_->setPosition(width_ - PADDING - continueButton_->width(),
                                 height_ - kEdgeMargin - continueButton_->height());
}

// Centres the contents between the exit button's lower edge and the continue button's upper edge.
// With edges at 45 and 355 and contents 200 high, y becomes 200 - 100 = 100. The score info counts
// only while it is shown.
void PauseBoard::updateContents()
{
    double top = exitButton_->y() + exitButton_->height();
    double bottom = continueButton_->y();
    double contentHeight = summaryBox_->y() + summaryBox_->height();
    if (showScoreInfo_)
        contentHeight = scoreInfo_->y() + scoreInfo_->height();
    contents_->setY((top + bottom) / 2 - contentHeight / 2);
}

void PauseBoard::onExit()
{
    // Unlike onContinue, this also needs the board to be visible and on a stage.
    if (!positionLocked_ && visible() && stage())
        dispatchEventWith(EXIT_TRIGGERED);
}

void PauseBoard::onContinue()
{
    if (!positionLocked_)
        dispatchEventWith(CONTINUE_TRIGGERED);
}

void PauseBoard::onAlbumLink()
{
    // The same event as from onExit, told apart by the text sent along with it.
    if (!positionLocked_)
        dispatchEventWith(EXIT_TRIGGERED, false, std::string(EXIT_TO_ALBUM));
}

} // namespace game
