#pragma once

#include "platform/display/Container.h"

// The base of every menu panel: a column of rows, as tall as the rows added to it. Its
// outer margin is the space between a panel's edge and its rows: 15 points, 25 on
// stages of at least 768 x 1024 points (the application root decides at start).

namespace game {

class Panel : public display::Container {
public:
    static inline double OUTER_MARGIN = 15;
};

} // namespace game
