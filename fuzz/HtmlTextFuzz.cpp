// Marked-up text ("<b>", "<br>"): the texts of other languages and whatever a player's
// name brings into a text, laid out as runs.

#include "FuzzInput.h"

#include "platform/display/text/HtmlText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    display::TextFormat base;
    base.font = "Ubuntu-TTF";
    base.size = 18;
    (void)display::HtmlText::parse(fuzz::textOf(data, size), base);
    (void)display::HtmlText::plain(fuzz::textOf(data, size), base);
    return 0;
}
