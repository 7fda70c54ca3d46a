/*
 * Builds the icon and optional text as one centred block and turns the icon according to the time
 * it has been given. Arriving on the stage puts a Ticker on the framework's juggler, which hands
 * each clock advance to advanceTime(). Leaving the stage detaches it again, and so does the
 * destructor, because the Ticker holds a plain pointer that must not outlive the indicator.
 */
#include "game/kit/ProgressIndicator.h"

#include "game/data/Config.h"
#include "game/data/Assets.h"
#include "game/kit/TextFieldEx.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/scene/Image.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {
constexpr double kTextInset = 15;  // on either side of the text
}

// What the main clock holds: it never keeps the indicator alive and finishes once the
// indicator is gone.
class ProgressIndicator::Ticker : public display::Animatable {
public:
    explicit Ticker(ProgressIndicator* owner) : owner_(owner) {}
    void advanceTime(double passedSeconds) override
    {
        if (owner_)
            owner_->advanceTime(passedSeconds);
    }
    bool isFinished() const override { return owner_ == nullptr; }
    void detach() { owner_ = nullptr; }

private:
    ProgressIndicator* owner_;
};

ProgressIndicator::ProgressIndicator(double width, double height, std::optional<std::string> text)
{
    auto texture = Assets::getTexture("progress-indicator");
    icon_ = addChild(std::make_shared<display::Image>(texture));
    icon_->alignPivot();
    width_ = width < 0 ? icon_->width() : width;
    height_ = height < 0 ? icon_->height() : height;

    double blockHeight = icon_->height();
    if (text) {
        // Starts with height 0 and grows with its text, so its height may be read only after
        // setAutoSize().
        text_ = addChild(std::make_shared<TextFieldEx>(width_ - 2 * kTextInset, 0, std::move(*text),
                                                       Config::TEXT_FORMAT_SMALL_LIGHT));
        text_->setAutoSize(display::TextAutoSize::Vertical);
        text_->setX(kTextInset);
        blockHeight += TEXT_GAP + text_->height();
    }
    // With a height of 200, an icon 40 high and a text 20 high, the block is 40 + 30 + 20 = 90 and
    // top is 55: the icon's centre lands at 75, the text at 125.
    double top = (height_ - blockHeight) / 2;
    icon_->setPosition(width_ / 2, top + icon_->height() / 2);
    if (text_)
        text_->setY(top + icon_->height() + TEXT_GAP);

    addEventListener(display::Event::ADDED_TO_STAGE, [this](display::Event&) { startTicking(); });
    addEventListener(display::Event::REMOVED_FROM_STAGE, [this](display::Event&) { stopTicking(); });
}

ProgressIndicator::~ProgressIndicator()
{
    stopTicking();
}

void ProgressIndicator::startTicking()
{
    auto* framework = display::Framework::current();
    // One Ticker at a time, or time would count double. Without a framework the icon stands still
    // unless someone calls advanceTime().
    if (ticker_ || !framework)
        return;
    ticker_ = std::make_shared<Ticker>(this);
    framework->juggler().add(ticker_);
}

void ProgressIndicator::stopTicking()
{
    if (!ticker_)
        return;
    ticker_->detach();  // the clock drops it at its next advance
    ticker_.reset();
}

void ProgressIndicator::advanceTime(double passedSeconds)
{
    elapsed_ += passedSeconds;
    // A hair of tolerance, so that 0.3 s summed from frames counts three steps.
    int step = int(std::floor(elapsed_ / STEP_TIME + 1e-9)) % NUM_STEPS;
    // At 1.5 s the step is 15 % 12 = 3, a rotation of pi / 2.
    icon_->setRotation(step * 2 * std::numbers::pi / NUM_STEPS);
}

display::Rectangle ProgressIndicator::bounds(const display::DisplayObject* targetSpace) const
{
    return transformationMatrixTo(targetSpace).transformRect({0, 0, width_, height_});
}

} // namespace game
