#pragma once

#include "platform/display/text/TextFormat.h"

#include <string>
#include <string_view>
#include <vector>

// The simple HTML of the game's marked-up text fields, turned into runs of text that
// share a format: <b> (and <strong>), <br> (and <br/>), <font color="#RRGGBB"
// size="20" face="Ubuntu-B">, the entities &amp; &lt; &gt; &quot; &apos; &nbsp; and
// numeric &#NN; / &#xHH;. Unknown tags are dropped with their markup, text stays; a '<'
// that starts no tag is text. Text comes from outside (player names in leaderboards),
// so nothing here can fail: the worst input is shown as text.
//
// Text is UTF-8; runs hold code points. A line break is the character '\n'.

namespace display {

struct TextRun {
    std::u32string text;
    TextFormat format;
};

class HtmlText {
public:
    static std::vector<TextRun> parse(std::string_view html, const TextFormat& base);
    // Plain text as one run.
    static std::vector<TextRun> plain(std::string_view text, const TextFormat& base);
    // UTF-8 to code points; broken sequences become U+FFFD.
    static std::u32string decodeUtf8(std::string_view text);
    static std::string encodeUtf8(std::u32string_view characters);
};

} // namespace display
