#pragma once

#include "platform/display/scene/Container.h"

#include <string>

// The info panel's credits: entries stacked top to bottom, each a title with a colon
// (Ubuntu-R 16) over its content (Ubuntu-L 16, a few lines if need be), both at the
// left of the builder's width. Each entry after the first starts ENTRY_GAP below the
// one above it. As tall as its entries.
//
// Loop thread only.

namespace game {

class CreditBuilder : public display::Container {
public:
    static constexpr double TITLE_HEIGHT = 20;
    static constexpr double CONTENT_LEADING = 8;
    static constexpr double ENTRY_GAP = 10;

    explicit CreditBuilder(double width);

    void addEntry(const std::string& title, const std::string& content);

private:
    double width_;
    double bottom_ = 0;
    bool empty_ = true;
};

} // namespace game
