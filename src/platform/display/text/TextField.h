#pragma once

#include "platform/display/scene/DisplayObject.h"
#include "platform/display/scene/Mesh.h"
#include "platform/display/text/TextFormat.h"
#include "platform/display/text/TextLayout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A box of text: the text (plain, or the simple HTML of HtmlText), a format, and how
// the box treats it: word wrap, auto size (the box grows to the text horizontally,
// vertically or both) and auto scale (the text shrinks to fit the box).
//
// The box is the field's size and its hit area: setWidth and setHeight change the box,
// not the scale (for fields that auto-size, the box follows the text). textBounds()
// gives where the text actually lies in it.
//
// Glyphs come from the shared glyph atlas, drawn at the screen's pixel density, so a
// screen of text takes a draw call per atlas page. Short texts (under 32 characters)
// batch with their neighbours; longer ones keep their quads on the GPU and are drawn
// on their own, which costs a draw call but no per-frame work. setBatchable overrides
// that choice.
//
// Layout is done when something asks for it (bounds, drawing), once per change.

namespace display {

enum class TextAutoSize { None, Horizontal, Vertical, Both };

class TextField : public DisplayObject {
public:
    static constexpr std::size_t BATCHABLE_BELOW = 32;  // characters

    TextField(double width, double height, std::string text = {}, TextFormat format = {});
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& format);
    bool isHtmlText() const { return html_; }
    void setHtmlText(bool html);

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);
    TextAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextAutoSize autoSize);
    bool autoScale() const { return autoScale_; }
    void setAutoScale(bool autoScale);

    // The box, in the field's own space.
    double boxWidth() const;
    double boxHeight() const;
    void setWidth(double value) override;
    void setHeight(double value) override;
    void setSize(double width, double height);

    // Where the text lies, in the field's own space.
    Rectangle textBounds() const;
    int lineCount() const;
    // The size factor auto scale applied (1 when the text fitted).
    double textScale() const;
    // Where a text cursor before character index (markup excluded; the character count
    // for the end) stands, in the field's space, and the character boundary nearest to
    // a point: for text inputs.
    double caretX(std::size_t index) const;
    std::size_t characterIndexAt(double x, double y) const;
    std::size_t characterCount() const;

    // Unset: batch when the text has fewer than BATCHABLE_BELOW characters.
    void setBatchable(std::optional<bool> batchable);
    bool isBatchable() const;

    Rectangle bounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(const Point& localPoint) override;
    void render(Painter& painter) override;
    void dispose() override;

private:
    void invalidate();
    void ensureLayout() const;
    void buildMeshes(double contentScale);

    std::string text_;
    TextFormat format_;
    bool html_ = false;
    bool wordWrap_ = true;
    bool autoScale_ = false;
    TextAutoSize autoSize_ = TextAutoSize::None;
    double width_;
    double height_;
    std::optional<bool> batchable_;

    mutable bool layoutValid_ = false;
    mutable TextLayoutResult layout_;
    mutable double boxW_ = 0, boxH_ = 0;
    mutable std::size_t characterCount_ = 0;  // shown characters, markup excluded

    // One mesh per glyph atlas page the text uses.
    std::vector<std::unique_ptr<Mesh>> meshes_;
    bool meshesValid_ = false;
    double meshScale_ = 0;
    std::uint64_t meshAtlasVersion_ = 0;
};

} // namespace display
