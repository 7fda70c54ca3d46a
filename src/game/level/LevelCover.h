#pragma once

#include "platform/display/anim/Juggler.h"
#include "platform/display/geom/Color.h"
#include "platform/display/scene/Container.h"
#include "platform/display/scene/Quad.h"
#include "platform/display/text/TextField.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

// The coloured card over a level's lower image before play and after it. At the start
// it reads the image title and the task (top left), the level (bottom left) and the
// time limit (bottom right); at the end the motivation text under the title and, bottom
// left, the result lines, newest on top, while each line's rings drop onto a stack in
// the bottom-right corner of the content area (the cover minus PADDING on every side).
// Result lines too wide for the room beside the stack, or too many for the room under
// the motivation text, are drawn smaller.
//
// Its six text fields are made on first use; reading one never set gives "". The
// cover's animations run on its own clock, which the level advances (faster while the
// player hurries the rings). Owned by the level; loop thread only.

namespace game {

class LevelCover : public display::Container {
public:
    static constexpr double PADDING = 20;
    static constexpr double RING_SPACING = 3;
    // Drops of more rings than this fall all at once, with one sound.
    static constexpr int MAX_RINGS_DROPPED_ONE_BY_ONE = 5;

    LevelCover(double width, double height, display::Rgb color);
    ~LevelCover() override;

    std::string title() const { return text(Title); }
    void setTitle(const std::string& value) { setText(Title, value); }
    std::string subTitle() const { return text(SubTitle); }
    void setSubTitle(const std::string& value) { setText(SubTitle, value); }
    std::string modeInfo() const { return text(ModeInfo); }
    void setModeInfo(const std::string& value) { setText(ModeInfo, value); }
    std::string levelInfo() const { return text(LevelInfo); }
    void setLevelInfo(const std::string& value) { setText(LevelInfo, value); }
    std::string bonusInfo() const { return text(BonusInfo); }
    void setBonusInfo(const std::string& value);
    std::string centerText() const { return text(CenterText); }
    void setCenterText(const std::string& value) { setText(CenterText, value); }

    // Puts the description on top of the result lines and drops numRings rings onto
    // the stack; onComplete runs 0.5 s after the last ring has settled.
    void dropRingsAnimated(const std::string& description, int numRings, std::function<void()> onComplete);
    int numRings() const { return numRings_; }
    // Rebuilds the stack at once, without animation.
    void setNumRings(int value);

    void advanceTime(double passedSeconds) { clock_.advanceTime(passedSeconds); }
    // The level changed size: the texts and the ring stack keep to their corners.
    void setSize(double width, double height);

    double coverWidth() const { return width_; }
    double coverHeight() const { return height_; }
    double contentWidth() const { return width_ - 2 * PADDING; }
    double contentHeight() const { return height_ - 2 * PADDING; }
    // The field, made if needed (tests and the level's hops).
    display::TextField& bonusInfoField() { return field(BonusInfo); }
    display::TextField& levelInfoField() { return field(LevelInfo); }
    // Null until the first ring; its origin is the centre of the lowest ring.
    const std::shared_ptr<display::Container>& ringStack() const { return ringStack_; }

    void dispose() override;

private:
    enum Slot { Title, SubTitle, ModeInfo, LevelInfo, BonusInfo, CenterText, NumSlots };

    std::string text(Slot slot) const;
    void setText(Slot slot, const std::string& value);
    display::TextField& field(Slot slot);
    void placeField(Slot slot);
    // The result lines shrink until each fits beside the ring stack and the block
    // keeps clear of the texts above it.
    void fitBonusInfo();
    // Where the result lines may begin: a leading below the title and subtitle.
    double resultLinesTop() const;
    display::Container& makeRingStack();
    void placeRingStack();
    void addRing(double y);

    double width_;
    double height_;
    display::Juggler clock_;
    std::shared_ptr<display::Quad> background_;
    std::array<std::shared_ptr<display::TextField>, NumSlots> fields_;
    std::shared_ptr<display::Container> ringStack_;
    std::shared_ptr<display::Quad> stackMask_;
    int numRings_ = 0;
};

} // namespace game
