#pragma once

#include "platform/display/text/FontFace.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A font as text formats name it ("Ubuntu-R"): a regular face and, optionally, a bold
// one. Bold text in a font without a bold face is drawn with a thickened outline.
//
// The registry is class-level: the asset loader registers the faces it finds, tests
// register their own; reset() empties it. A text format naming an unknown font uses
// the first registered one (and the log says so once per name). Loop thread only.

namespace display {

class Font {
public:
    Font(std::string name, std::shared_ptr<FontFace> regular, std::shared_ptr<FontFace> bold = nullptr);

    const std::string& name() const { return name_; }
    FontFace& face(bool bold) const { return bold && bold_ ? *bold_ : *regular_; }
    // For fonts made of other fonts' faces ("Ubuntu-TTF": the light face, bold the bold).
    const std::shared_ptr<FontFace>& regularFace() const { return regular_; }
    const std::shared_ptr<FontFace>& boldFace() const { return bold_; }
    bool isSyntheticBold(bool bold) const { return bold && !bold_; }

    static void registerFont(std::shared_ptr<Font> font);
    // Reads the files; throws FontError.
    static std::shared_ptr<Font> registerFont(const std::string& name, const std::filesystem::path& regular,
                                              const std::filesystem::path& bold = {});
    static std::shared_ptr<Font> find(std::string_view name);
    // The named font, or the first registered; nullptr when none is registered.
    static std::shared_ptr<Font> findOrDefault(std::string_view name);
    static std::vector<std::string> names();
    static void reset();

private:
    std::string name_;
    std::shared_ptr<FontFace> regular_;
    std::shared_ptr<FontFace> bold_;
};

} // namespace display
