#pragma once

#include <string>
#include <variant>

// The one value an event carries: nothing, a Boolean, a whole number, a real number or
// a text ("ringsEarned" 1, "levelDecided" true, "navigateTo" "Album"). The readers
// convert between the numeric kinds, so a listener that reads a number need not know
// whether the sender passed an int or a double; reading the wrong kind otherwise gives
// the kind's zero value.

namespace display {

class EventData {
public:
    EventData() = default;
    EventData(bool value) : value_(value) {}
    EventData(int value) : value_(value) {}
    EventData(double value) : value_(value) {}
    EventData(const char* value) : value_(std::string(value)) {}
    EventData(std::string value) : value_(std::move(value)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isNumber() const { return std::holds_alternative<int>(value_) || std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }

    bool toBool() const;
    int toInt() const;
    double toNumber() const;
    const std::string& toString() const;  // empty unless the data is a text

    bool operator==(const EventData& other) const = default;

private:
    std::variant<std::monostate, bool, int, double, std::string> value_;
};

} // namespace display
