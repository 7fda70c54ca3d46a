#pragma once

#include <concepts>
#include <string>
#include <string_view>

// One argument of a text with placeholders ("Image #{0}"): its text form. Numbers are
// written in their shortest decimal form (3, 2.5, 0.1), Booleans as true and false, so
// a text reads the same whatever type the caller passed.

namespace game {

class TextArg {
public:
    TextArg(std::string_view text) : text_(text) {}
    TextArg(const std::string& text) : text_(text) {}
    TextArg(const char* text) : text_(text ? text : "") {}
    TextArg(bool value) : text_(value ? "true" : "false") {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    TextArg(T value) : text_(std::to_string(value))
    {
    }
    template <std::floating_point T>
    TextArg(T value) : text_(numberText(double(value)))
    {
    }

    const std::string& text() const { return text_; }

    static std::string numberText(double value);

private:
    std::string text_;
};

} // namespace game
