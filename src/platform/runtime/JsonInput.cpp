#include "platform/runtime/JsonInput.h"

#include <string>

namespace platform {

namespace {

// Counts brackets outside strings, by the same lexical rules as the parser, so whatever
// the parser would build is no deeper than what is counted here. Iterative, so it is
// safe on any input.
void checkDepth(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonInput::MAX_DEPTH)
                throw nlohmann::json::parse_error::create(
                    101, i + 1, "the document nests deeper than " + std::to_string(JsonInput::MAX_DEPTH) + " levels",
                    nullptr);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

} // namespace

nlohmann::json JsonInput::parse(std::string_view text)
{
    checkDepth(text);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::out_of_range& error) {
        // A number beyond any double ("7e828") is no document of ours either; the parser
        // reports it as another kind of error, which readers would not expect.
        throw nlohmann::json::parse_error::create(406, 0, error.what(), nullptr);
    }
}

nlohmann::json JsonInput::parse(const Bytes& bytes)
{
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<nlohmann::json> JsonInput::tryParse(std::string_view text)
{
    try {
        return parse(text);
    } catch (const nlohmann::json::parse_error&) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> JsonInput::tryParse(const Bytes& bytes)
{
    return tryParse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace platform
