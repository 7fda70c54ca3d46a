#pragma once

#include <string>

// One line of a decided level's result as the end cover shows it while its rings drop:
// the localised description and its rings. A bonus entry's rings are paid when the
// level is decided; the entry of the differences found only shows again the rings that
// were paid one by one during play.
//
// Immutable value.

namespace game {

class ResultEntry {
public:
    enum class Kind { Found, Bonus };

    ResultEntry(std::string description, int numRings, Kind kind)
        : description_(std::move(description)), numRings_(numRings), isBonus_(kind == Kind::Bonus)
    {
    }

    const std::string& description() const { return description_; }
    int numRings() const { return numRings_; }
    bool isBonus() const { return isBonus_; }

    bool operator==(const ResultEntry& other) const = default;

private:
    std::string description_;
    int numRings_;
    bool isBonus_;
};

} // namespace game
