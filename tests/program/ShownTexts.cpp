/*
 * Turns a text dump of the screen back into boxes and strings, kept in the order of the file's
 * lines, for tests to search or compare.
 */
#include "ShownTexts.h"

#include "platform/fs/FileSystem.h"

#include <sstream>
#include <stdexcept>

namespace testsupport {

std::vector<ShownText> readTexts(const std::filesystem::path& file)
{
    std::vector<ShownText> texts;
    std::istringstream lines(platform::FileSystem::readTextFile(file));
    for (std::string line; std::getline(lines, line);) {
        // Only the first tab splits the line: "10 20 30 40", a tab and "Start Game" give x 10, y
        // 20, width 30, height 40 and that text.
        std::size_t tab = line.find('\t');
        ShownText shown;
        std::istringstream(line.substr(0, tab)) >> shown.x >> shown.y >> shown.width >> shown.height;
        shown.text = line.substr(tab + 1);
        texts.push_back(shown);
    }
    return texts;
}

std::vector<std::string> textsOf(const std::vector<ShownText>& texts)
{
    std::vector<std::string> result;
    for (const ShownText& shown : texts)
        result.push_back(shown.text);
    return result;
}

// The result refers into the caller's vector, which must outlive it.
const ShownText& find(const std::vector<ShownText>& texts, const std::string& text)
{
    for (const ShownText& shown : texts)
        if (shown.text == text)
            return shown;
    throw std::runtime_error("not on the screen: " + text);
}

} // namespace testsupport
