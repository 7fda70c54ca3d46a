#pragma once

#include "platform/display/scene/Container.h"

#include <memory>

// A column that places each child as it is added: at the current y, which then moves
// past the child's height and the gap; addGap moves it further. Children keep their x.
// Where the leaderboard panel stacks its subtitles and lists.
//
// Loop thread only.

namespace game {

class VerticalGroup : public display::Container {
public:
    static constexpr double DEFAULT_GAP = 5;

    explicit VerticalGroup(double gap = DEFAULT_GAP);

    template <typename T>
    std::shared_ptr<T> add(std::shared_ptr<T> child)
    {
        place(*child);
        addChild(child);
        return child;
    }
    void addGap(double extra);

    double gap() const { return gap_; }
    // Where the next child goes.
    double currentY() const { return currentY_; }

private:
    void place(display::DisplayObject& child);

    double gap_;
    double currentY_ = 0;
};

} // namespace game
