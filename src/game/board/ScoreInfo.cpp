/*
 * Lays the panel out from top to bottom with a running y and adds the band last, since its height
 * comes from that sum. create either builds the panel from the mode's texts or hands back an empty
 * container. values_ and alternatives_ share one indexing, 0 for the difference line and 1 for the
 * rest time line, so toggleDetails switches both value fields by picking one array. fitLines
 * follows the construction and each switch, because both put new texts into the fields.
 */
#include "game/board/ScoreInfo.h"

#include "game/base/Helpers.h"
#include "game/data/Config.h"
#include "game/data/GameMode.h"
#include "game/kit/DisplayText.h"
#include "game/kit/KitHelpers.h"
#include "game/kit/TextButton.h"
#include "platform/display/events/Event.h"
#include "platform/display/scene/Image.h"
#include "platform/display/text/TextField.h"

namespace game {

namespace {
constexpr double kHeaderGap = 10 + 2;
constexpr double kLineGap = 10;
constexpr double kButtonGap = 15;
// A line's two texts keep this much room between them.
constexpr double kFitSlack = 8;
} // namespace

std::shared_ptr<display::Container> ScoreInfo::create(const GameMode& mode, double width, double padding,
                                                  int numPlayableImages)
{
    std::optional<GameMode::ScoreInfoTexts> texts = mode.scoreInfoTexts(numPlayableImages);
    if (!texts)
        return std::make_shared<display::Container>();
    return std::make_shared<ScoreInfo>(width, padding, texts->header, texts->differenceValue,
                                       texts->differenceAlternative, texts->restTimeValue, texts->restTimeAlternative);
}

ScoreInfo::ScoreInfo(double width, double padding, const std::string& header, std::string differenceValue,
                     std::string differenceAlternative, std::string restTimeValue, std::string restTimeAlternative)
    : width_(width), padding_(padding), values_{std::move(differenceValue), std::move(restTimeValue)},
      alternatives_{std::move(differenceAlternative), std::move(restTimeAlternative)}
{
    // A width of 300 with a padding of 20 leaves 260 for the texts and the button.
    double contentWidth = width_ - 2 * padding_;
    double y = padding_;

    auto headerField = makeTextField(contentWidth, 0, header, Config::TEXT_FORMAT_MICRO_LIGHT,
                                     display::HorizontalAlign::Left, display::VerticalAlign::Top);
    // Made with height 0, the field takes its height from the text; that height is read below to
    // place the first line.
    headerField->setAutoSize(display::TextAutoSize::Vertical);
    headerField->setPosition(padding_, y);
    headerField->setTouchable(false);
    addChild(headerField);
    y += headerField->height() + kHeaderGap;

    differenceLabel_ = addLineField(y, Config::getText("perDifference"), Column::Label);
    differenceValue_ = addLineField(y, values_[0], Column::Value);
    y += differenceLabel_->height() + kLineGap;
    restTimeLabel_ = addLineField(y, Config::getText("restTimeBonus"), Column::Label);
    restTimeValue_ = addLineField(y, values_[1], Column::Value);
    y += restTimeLabel_->height();

    // The button switches both lines at once, so one alternative alone is not enough: the other
    // line would go blank. Without the button detailsButton_ stays null, which toggleDetails
    // checks.
    if (!alternatives_[0].empty() && !alternatives_[1].empty()) {
        y += kButtonGap;
        TextFormat format = displayFormat(Config::TEXT_FORMAT_MICRO_REGULAR, display::HorizontalAlign::Center,
                                          display::VerticalAlign::Center, BUTTON_COLOR);
        detailsButton_ = std::make_shared<TextButton>(contentWidth, Config::TEXT_FORMAT_MICRO_REGULAR.size,
                                                      Config::getText("showDetails"), format);
        detailsButton_->setPosition(padding_, y);
        detailsButton_->addEventListener(display::Event::TRIGGERED, [this](display::Event&) { toggleDetails(); });
        addChild(detailsButton_);
        y += detailsButton_->height();
    }

    band_ = KitHelpers::createQuad(width_, y + padding_);
    band_->setAlpha(0.5);
    band_->setTouchable(false);
    // Index 0 puts the band behind the texts and the button, which were added before it.
    addChildAt(band_, 0);
    fitLines();
}

// Gives label and value the same y and the full content width; left and right alignment keep them
// apart, and fitLines sees to it that they do not meet.
std::shared_ptr<display::TextField> ScoreInfo::addLineField(double y, const std::string& text, Column column)
{
    const bool label = column == Column::Label;
    auto field = makeTextField(width_ - 2 * padding_, 0, text,
                               label ? Config::TEXT_FORMAT_MICRO_REGULAR : Config::TEXT_FORMAT_MICRO_LIGHT,
                               label ? display::HorizontalAlign::Left : display::HorizontalAlign::Right,
                               display::VerticalAlign::Top);
    // Without wrapping a long value stays on one line, so fitLines can compare its width with the
    // room.
    field->setWordWrap(false);
    field->setAutoSize(display::TextAutoSize::Vertical);
    field->setPosition(padding_, y);
    field->setTouchable(false);
    addChild(field);
    return field;
}

double ScoreInfo::panelHeight() const { return band_->height(); }

void ScoreInfo::toggleDetails()
{
    if (!detailsButton_)
        return;
    showsDetails_ = !showsDetails_;
    const std::string* shown = showsDetails_ ? alternatives_ : values_;
    differenceValue_->setText(shown[0]);
    restTimeValue_->setText(shown[1]);
    detailsButton_->setText(Config::getText(showsDetails_ ? "hideDetails" : "showDetails"));
    fitLines();
}

void ScoreInfo::fitLines()
{
    // Width 300, padding 20 and a slack of 8 leave 252 for a label and its value together.
    double room = width_ - 2 * padding_ - kFitSlack;
    auto tooWide = [room](const display::TextField& label, const display::TextField& value) {
        return label.textBounds().width + value.textBounds().width > room;
    };
    display::TextField* fields[] = {differenceLabel_.get(), differenceValue_.get(), restTimeLabel_.get(),
                                    restTimeValue_.get()};
    // Each round takes one point off all four fields, even if just one line is too wide. The first
    // label's size decides when to stop. Sizes are not raised again here, so a size reached for
    // the alternatives stays when the values return.
    while ((tooWide(*differenceLabel_, *differenceValue_) || tooWide(*restTimeLabel_, *restTimeValue_)) &&
           differenceLabel_->format().size > 1) {
        for (display::TextField* field : fields) {
            display::TextFormat format = field->format();
            format.size -= 1;
            field->setFormat(format);
        }
    }
}

} // namespace game
