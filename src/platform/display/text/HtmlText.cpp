/*
 * Turns marked-up or plain UTF-8 into runs of code points with a format each, and code points back
 * into UTF-8. parse() makes one pass over the bytes, collecting plain text until an entity or a
 * tag interrupts it, and keeps a stack of open tags to restore formats. The helpers for
 * attributes, colours, sizes and entities return nothing when they cannot read their input, and
 * parse() then keeps the current format or leaves the characters as text.
 */
#include "platform/display/text/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace display {

namespace {

// Works byte by byte and keeps the length, so offsets found in the result also fit the original;
// attribute() relies on that.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value of name="..." (or '...', or bare) in a tag's attribute text.
std::optional<std::string> attribute(std::string_view attrs, std::string_view name)
{
    // The lowercase copy is only searched. Values are cut from attrs, so a face name keeps its
    // capitals.
    std::string text = lower(attrs);
    std::size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos) {
        bool startsWord = at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1]));
        std::size_t p = at + name.size();
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        // A hit counts only as a whole name followed by '=': looking for "color" passes over
        // "bgcolor=..." and goes on searching behind it.
        if (!startsWord || p >= text.size() || text[p] != '=') {
            at += name.size();
            continue;
        }
        ++p;
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
            char quote = text[p];
            std::size_t end = text.find(quote, p + 1);
            // A missing end quote takes the rest of the tag as the value.
            if (end == std::string::npos)
                end = text.size();
            return std::string(attrs.substr(p + 1, end - p - 1));
        }
        std::size_t end = p;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        return std::string(attrs.substr(p, end - p));
    }
    return std::nullopt;
}

// Reads hexadecimal digits after an optional '#' or 0x, which from_chars would not accept itself.
// Every remaining character must be a digit and the number must fit an unsigned, otherwise there
// is no colour. Bits above the lowest 24 are masked off, so "80FF8000" gives FF8000.
std::optional<Rgb> parseColor(std::string value)
{
    std::string_view v = value;
    if (!v.empty() && v[0] == '#')
        v.remove_prefix(1);
    else if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
        v.remove_prefix(2);
    unsigned result = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result, 16);
    if (ec != std::errc() || end != v.data() + v.size() || v.empty())
        return std::nullopt;
    return Rgb(result & 0xFFFFFF);
}

// A leading sign makes the size relative to the current one: with 20 current, "+4" gives 24, and
// "-30" gives 1, the lower limit. Reading stops at the first character that is not part of the
// number, so "20px" counts as 20. Zero, negative numbers and numbers above 1000 are refused.
std::optional<double> parseSize(const std::string& value, double current)
{
    std::string_view v = value;
    int sign = 0;
    if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
        sign = v[0] == '+' ? 1 : -1;
        v.remove_prefix(1);
    }
    double result = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), result);
    if (ec != std::errc() || v.empty() || result <= 0 || result > 1000)
        return std::nullopt;
    return sign ? std::max(1.0, current + sign * result) : result;
}

void appendUtf8Decoded(std::u32string& out, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow and holds the top bits; each
        // continuation byte adds six more. E2 82 AC starts with 2, becomes 82 and ends as U+20AC.
        // A stray continuation byte matches no case, leaves extra at 0 and is treated as broken.
        int extra = 0;
        char32_t cp = 0;
        if ((c & 0xE0) == 0xC0)
            extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, cp = c & 0x07;
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            std::size_t at = i + std::size_t(k);
            // Past the end a 0 stands in, which fails the continuation test, so a cut-off sequence
            // counts as broken.
            unsigned char cc = at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so good text behind a broken lead byte survives: E2 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
}

// &...; at text[at] (text[at] == '&'): the character and the length, or nothing.
std::optional<std::pair<char32_t, std::size_t>> entity(std::string_view text, std::size_t at)
{
    std::size_t end = text.find(';', at);
    // Limits how far the ';' may be from the '&', so a bare ampersand in a sentence does not pair
    // with a distant semicolon. The longest useful form, "&#x10FFFF;", has a distance of 9.
    if (end == std::string_view::npos || end - at > 10)
        return std::nullopt;
    std::string_view name = text.substr(at + 1, end - at - 1);
    std::size_t length = end - at + 1;
    static const std::pair<std::string_view, char32_t> named[] = {
        {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}, {"nbsp", U'\u00A0'}};
    for (auto& [n, c] : named)
        if (name == n)
            return std::make_pair(c, length);
    if (name.size() > 1 && name[0] == '#') {
        std::string_view digits = name.substr(1);
        int base = 10;
        if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) {
            base = 16;
            digits.remove_prefix(1);
        }
        unsigned long value = 0;
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        // All digits must be used and the value must lie between 1 and 10FFFF hexadecimal;
        // otherwise the entity stays in the text as written. "&#65;" gives 'A' with length 5.
        if (ec == std::errc() && p == digits.data() + digits.size() && !digits.empty() && value > 0 &&
            value <= 0x10FFFF)
            return std::make_pair(char32_t(value), length);
    }
    return std::nullopt;
}

} // namespace

std::u32string HtmlText::decodeUtf8(std::string_view text)
{
    std::u32string out;
    // Enough for any input: each code point uses up at least one byte.
    out.reserve(text.size());
    appendUtf8Decoded(out, text);
    return out;
}

std::vector<TextRun> HtmlText::plain(std::string_view text, const TextFormat& base)
{
    // Gives one run even for empty text, whereas parse() gives no runs for empty input.
    return {TextRun{decodeUtf8(text), base}};
}

std::vector<TextRun> HtmlText::parse(std::string_view html, const TextFormat& base)
{
    std::vector<TextRun> runs;
    // Each open tag that changes the format pushes it; closing pops to the format
    // before the matching tag.
    struct Open {
        std::string tag;
        TextFormat before;
    };
    std::vector<Open> open;
    TextFormat current = base;

    auto append = [&](std::string_view text) {
        if (text.empty())
            return;
        // A new run starts only when the format really differs, so "a<b></b>c" stays a single run.
        if (runs.empty() || !(runs.back().format == current))
            runs.push_back({{}, current});
        appendUtf8Decoded(runs.back().text, text);
    };
    auto appendChar = [&](char32_t c) {
        if (runs.empty() || !(runs.back().format == current))
            runs.push_back({{}, current});
        runs.back().text.push_back(c);
    };

    // textStart marks the first byte not yet appended. It moves only past a recognised entity or
    // tag, so whatever is not recognised simply remains in the pending text.
    std::size_t i = 0, textStart = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '&') {
            if (auto e = entity(html, i)) {
                // Pending text must go out before the character, or the order would be reversed.
                append(html.substr(textStart, i - textStart));
                appendChar(e->first);
                i += e->second;
                textStart = i;
                continue;
            }
            ++i;
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        std::size_t close = html.find('>', i);
        bool looksLikeTag = close != std::string_view::npos && i + 1 < html.size() &&
                            (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/');
        if (!looksLikeTag) {
            ++i;  // a lone '<' is text
            continue;
        }
        append(html.substr(textStart, i - textStart));
        std::string_view inner = html.substr(i + 1, close - i - 1);
        bool closing = !inner.empty() && inner[0] == '/';
        if (closing)
            inner.remove_prefix(1);
        std::size_t nameEnd = 0;
        while (nameEnd < inner.size() && std::isalnum(static_cast<unsigned char>(inner[nameEnd])))
            ++nameEnd;
        std::string name = lower(inner.substr(0, nameEnd));
        std::string_view attrs = inner.substr(nameEnd);

        // Tested before closing tags, so <br>, <br/> and </br> each give a line break.
        if (name == "br") {
            appendChar(U'\n');
        } else if (closing) {
            // Searches from the innermost tag outwards. Tags opened inside the match are closed
            // with it: after "<b><font size=30>x</b>" the text is plain again, and a later </font>
            // finds nothing and is ignored.
            auto it = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.tag == name; });
            if (it != open.rend()) {
                current = it->before;
                // std::next(it).base() is the forward iterator to the very element it refers to,
                // so the match is erased too.
                open.erase(std::next(it).base(), open.end());
            }
        } else if (name == "b" || name == "strong" || name == "font") {
            // Pushed before the format changes, and also when no attribute proves readable, so
            // that the closing tag finds its own partner.
            open.push_back({name, current});
            if (name == "font") {
                if (auto color = attribute(attrs, "color"))
                    if (auto rgb = parseColor(*color))
                        current.color = *rgb;
                if (auto size = attribute(attrs, "size"))
                    if (auto points = parseSize(*size, current.size))
                        current.size = *points;
                if (auto face = attribute(attrs, "face"))
                    current.font = *face;
            } else {
                current.bold = true;
            }
        }
        i = close + 1;
        textStart = i;
    }
    append(html.substr(textStart));
    return runs;
}

std::string HtmlText::encodeUtf8(std::u32string_view characters)
{
    std::string out;
    out.reserve(characters.size());
    // Picks the shortest form by value and splits the bits into groups of six from the top: U+20AC
    // becomes E2 82 AC.
    for (char32_t c : characters) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace display
