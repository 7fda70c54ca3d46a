/*
 * Feeds the JSON reader documents at, just above and far above its nesting limit, and others that
 * are broken in different ways. Whatever is wrong, parse must throw the library's parse_error and
 * tryParse must return nothing, so callers handle a single kind of failure.
 */
#include "platform/runtime/JsonInput.h"

#include <gtest/gtest.h>

using platform::JsonInput;

namespace {

std::string nested(int depth, const std::string& open, const std::string& close, const std::string& inner = "1")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace

TEST(JsonInput, ReadsDocumentsUpToTheDepthLimit)
{
    EXPECT_EQ(JsonInput::parse(R"({"a": [1, {"b": "c"}]})")["a"][1]["b"], "c");
    EXPECT_EQ(JsonInput::parse(platform::toBytes("[true]")), nlohmann::json::array({true}));
    EXPECT_NO_THROW(JsonInput::parse(nested(JsonInput::MAX_DEPTH, "[", "]")));
    EXPECT_NO_THROW(JsonInput::parse(nested(JsonInput::MAX_DEPTH, R"({"k":)", "}")));
    // Brackets inside texts, also behind escaped quotes, are no nesting.
    std::string brackets(5000, '[');
    // 5000 brackets in a text are far above the limit, so a count that ignored quotes would refuse
    // this document.
    EXPECT_EQ(JsonInput::parse("[\"" + brackets + "\"]")[0], brackets);
    EXPECT_EQ(JsonInput::parse(R"(["\"[[[[", "\\", {"x": "]]]"}])").size(), 3u);
}

TEST(JsonInput, TooDeepOrBrokenDocumentsFailLikeSyntaxErrors)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // In "deep after a text" the first element is an escaped backslash, so the quote behind it
    // closes the text. Reading that quote as escaped would hide the brackets that follow: 64 of
    // them inside the outer one make 65 levels.
    const Case cases[] = {
        {"one level too deep", nested(JsonInput::MAX_DEPTH + 1, "[", "]")},
        {"objects one level too deep", nested(JsonInput::MAX_DEPTH + 1, R"({"k":)", "}")},
        // A few hundred kilobytes that would overflow any recursive walk.
        {"200,000 levels", nested(200000, "[", "]")},
        {"200,000 levels, never closed", std::string(200000, '[')},
        {"deep after a text", "[\"\\\\\"," + nested(JsonInput::MAX_DEPTH, "[", "]") + "]"},
        {"a number beyond any double", R"({"version": 7e828})"},
        {"not JSON", "abc"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(JsonInput::parse(c.text), nlohmann::json::parse_error) << c.what;
        EXPECT_FALSE(JsonInput::tryParse(c.text)) << c.what;
        EXPECT_FALSE(JsonInput::tryParse(platform::toBytes(c.text))) << c.what;
    }
    try {
        JsonInput::parse(nested(100, "[", "]"));
        FAIL();
    } catch (const nlohmann::json::parse_error& error) {
        EXPECT_NE(std::string(error.what()).find("nests deeper than 64 levels"), std::string::npos) << error.what();
        // The position counts from one and names the bracket that goes too deep, the 65th of 100.
        EXPECT_EQ(error.byte, 65u);
    }
}
