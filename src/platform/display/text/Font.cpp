/*
 * Keeps a process-wide list of fonts by name, which text looks up with find or findOrDefault.
 * Registration order matters, since the first font in the list stands in for names that are not
 * found.
 */
#include "platform/display/text/Font.h"

#include "platform/runtime/Log.h"

#include <algorithm>
#include <set>

namespace display {

namespace {
struct Registry {
    std::vector<std::shared_ptr<Font>> fonts;
    std::set<std::string, std::less<>> warned;
};
Registry& registry()
{
    static Registry r;
    return r;
}
} // namespace

Font::Font(std::string name, std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold)
    : name_(std::move(name)), regular_(std::move(regular)), bold_(std::move(bold))
{
}

void Font::registerFont(std::shared_ptr<Font> font)
{
    auto& fonts = registry().fonts;
    // A name stays unique: the new font replaces its namesake but goes to the end. With A and B
    // registered, registering A again makes B the default.
    std::erase_if(fonts, [&](const auto& f) { return f->name() == font->name(); });
    fonts.push_back(std::move(font));
}

std::shared_ptr<Font> Font::registerFont(const std::string& name, const std::filesystem::path& regular,
                                         const std::filesystem::path& bold)
{
    // Without a bold path the bold face stays null.
    auto font = std::make_shared<Font>(name, FontFace::fromFile(regular), bold.empty() ? nullptr : FontFace::fromFile(bold));
    registerFont(font);
    return font;
}

std::shared_ptr<Font> Font::find(std::string_view name)
{
    for (auto& f : registry().fonts)
        if (f->name() == name)
            return f;
    return nullptr;
}

std::shared_ptr<Font> Font::findOrDefault(std::string_view name)
{
    if (auto f = find(name))
        return f;
    auto& r = registry();
    if (r.fonts.empty())
        return nullptr;
    // insert reports true only for a new name, so each missing name is logged once; an empty name
    // gets the default silently.
    if (!name.empty() && r.warned.insert(std::string(name)).second)
        platform::Log::write("[Warning] Font not registered: " + std::string(name) + "; using " + r.fonts.front()->name());
    return r.fonts.front();
}

std::vector<std::string> Font::names()
{
    std::vector<std::string> out;
    for (auto& f : registry().fonts)
        out.push_back(f->name());
    return out;
}

void Font::reset()
{
    // Fonts still held elsewhere through a shared_ptr outlive this.
    registry().fonts.clear();
    registry().warned.clear();
}

} // namespace display
