#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What a script's "texts" step wrote: one line per text field that shows, its box in
// stage points, a tab and its text (line breaks as "\n"). Program tests read the screen
// through it instead of through pixels.

namespace testsupport {

struct ShownText {
    double x = 0, y = 0, width = 0, height = 0;
    std::string text;
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

std::vector<ShownText> readTexts(const std::filesystem::path& file);
// The texts alone, in the order drawn.
std::vector<std::string> textsOf(const std::vector<ShownText>& texts);
// The first field showing exactly this text; throws std::runtime_error without one.
const ShownText& find(const std::vector<ShownText>& texts, const std::string& text);

} // namespace testsupport
