#pragma once

#include "game/kit/Ring.h"

#include <string>

// The ring a level puts on a difference: gold where the player found it, light grey
// where a wildcard revealed it, orange where it was missed when the time ran out.

namespace game {

class DiffMarker : public Ring {
public:
    static constexpr const char* TYPE_FOUND = "markerFound";
    static constexpr const char* TYPE_WILDCARD = "markerWildcard";
    static constexpr const char* TYPE_MISSED = "markerMissed";

    explicit DiffMarker(std::string type);

    const std::string& type() const { return type_; }
    static display::Rgb colorFor(const std::string& type);

private:
    std::string type_;
};

} // namespace game
