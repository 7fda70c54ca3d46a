/*
 * Draws a box of text: setters mark the layout and meshes stale, and both are rebuilt only when
 * asked for. ensureLayout() turns the text into runs and arranged glyphs, and the measuring
 * methods call it first. render() turns those glyphs into one mesh per atlas page through
 * buildMeshes(). Layout is in the field's own units and survives a change of drawing scale or
 * atlas; the meshes depend on both and are rebuilt when either moves.
 */
#include "platform/display/text/TextField.h"

#include "platform/display/scene/Painter.h"
#include "platform/display/scene/Stage.h"
#include "platform/display/text/GlyphAtlas.h"

#include <cmath>
#include <limits>

namespace display {

TextField::TextField(double width, double height, std::string text, TextFormat format)
    : text_(std::move(text)), format_(std::move(format)), width_(width), height_(height)
{
}

TextField::~TextField() = default;

// The common end of the setters that affect layout. They call it only on a real change, so setting
// the same value again costs no new layout or redraw.
void TextField::invalidate()
{
    layoutValid_ = false;
    meshesValid_ = false;
    setRequiresRedraw();
}

void TextField::setText(std::string text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    invalidate();
}

void TextField::setFormat(const TextFormat& format)
{
    if (format == format_)
        return;
    format_ = format;
    invalidate();
}

void TextField::setHtmlText(bool html)
{
    if (html != html_) {
        html_ = html;
        invalidate();
    }
}

void TextField::setWordWrap(bool wrap)
{
    if (wrap != wordWrap_) {
        wordWrap_ = wrap;
        invalidate();
    }
}

void TextField::setAutoSize(TextAutoSize autoSize)
{
    if (autoSize != autoSize_) {
        autoSize_ = autoSize;
        invalidate();
    }
}

void TextField::setAutoScale(bool autoScale)
{
    if (autoScale != autoScale_) {
        autoScale_ = autoScale;
        invalidate();
    }
}

void TextField::setSize(double width, double height)
{
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        invalidate();
    }
}

void TextField::setWidth(double value)
{
    // The value is a width after scaling, while the box is kept unscaled: 200 at a scale of 2 or
    // -2 stores 100. At scale 0 the value is stored as it is, to avoid dividing by zero.
    setSize(scaleX() != 0 ? value / std::abs(scaleX()) : value, height_);
}

void TextField::setHeight(double value)
{
    setSize(width_, scaleY() != 0 ? value / std::abs(scaleY()) : value);
}

double TextField::boxWidth() const
{
    ensureLayout();
    return boxW_;
}

double TextField::boxHeight() const
{
    ensureLayout();
    return boxH_;
}

void TextField::ensureLayout() const
{
    if (layoutValid_)
        return;
    // A direction that grows is first laid out without a limit, and the box then takes the text's
    // size. Word wrap is off when the width grows, since there is no edge to wrap at.
    bool growsWide = autoSize_ == TextAutoSize::Horizontal || autoSize_ == TextAutoSize::Both;
    bool growsTall = autoSize_ == TextAutoSize::Vertical || autoSize_ == TextAutoSize::Both;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    TextLayoutOptions options;
    options.width = growsWide ? unbounded : width_;
    options.height = growsTall ? unbounded : height_;
    options.wordWrap = wordWrap_ && !growsWide;
    options.autoScale = autoScale_ && !(growsWide && growsTall);
    options.horizontalAlign = format_.horizontalAlign;
    options.verticalAlign = format_.verticalAlign;
    auto runs = html_ ? HtmlText::parse(text_, format_) : HtmlText::plain(text_, format_);
    characterCount_ = 0;
    // Counts code points after parsing, so markup does not count, an entity counts as one and a
    // line break counts too.
    for (auto& run : runs)
        characterCount_ += run.text.size();
    layout_ = TextLayout::arrange(runs, options);
    boxW_ = growsWide ? layout_.textWidth : width_;
    boxH_ = growsTall ? layout_.textHeight : height_;
    if (growsWide || growsTall) {
        // The box now has the text's size: lay out in it, so alignment is exact.
        options.width = boxW_;
        options.height = boxH_;
        options.autoScale = false;
        layout_ = TextLayout::arrange(runs, options);
    }
    layoutValid_ = true;
}

Rectangle TextField::textBounds() const
{
    ensureLayout();
    return layout_.textBounds;
}

int TextField::lineCount() const
{
    ensureLayout();
    return layout_.lineCount;
}

double TextField::textScale() const
{
    ensureLayout();
    return layout_.scale;
}

double TextField::caretX(std::size_t index) const
{
    ensureLayout();
    if (layout_.carets.empty())
        return 0;
    // An index past the end gives the last caret.
    return layout_.carets[std::min(index, layout_.carets.size() - 1)];
}

std::size_t TextField::characterIndexAt(double x, double) const
{
    ensureLayout();
    std::size_t best = 0;
    // Picks the nearest caret by x alone. A tie keeps the lower index: with carets at 0 and 10, x
    // = 5 gives 0 and x = 6 gives 1. Without carets the result is 0.
    for (std::size_t i = 1; i < layout_.carets.size(); ++i)
        if (std::abs(layout_.carets[i] - x) < std::abs(layout_.carets[best] - x))
            best = i;
    return best;
}

std::size_t TextField::characterCount() const
{
    ensureLayout();
    return characterCount_;
}

void TextField::setBatchable(std::optional<bool> batchable)
{
    batchable_ = batchable;
    // The layout stays valid, as only the meshes carry this setting. An empty value goes back to
    // the choice by character count in isBatchable().
    meshesValid_ = false;
    setRequiresRedraw();
}

bool TextField::isBatchable() const
{
    ensureLayout();
    return batchable_.value_or(characterCount_ < BATCHABLE_BELOW);
}

Rectangle TextField::bounds(const DisplayObject* targetSpace) const
{
    ensureLayout();
    // Measures the box, not the drawn glyphs; textBounds() gives the text's own area.
    return transformationMatrixTo(targetSpace).transformRect({0, 0, boxW_, boxH_});
}

DisplayObject* TextField::hitTest(const Point& p)
{
    if (!canBeHitAt(p))
        return nullptr;
    ensureLayout();
    // The left and top edges belong to the box, the right and bottom ones do not, so two fields
    // side by side do not both claim the shared edge.
    return (p.x >= 0 && p.y >= 0 && p.x < boxW_ && p.y < boxH_) ? this : nullptr;
}

void TextField::buildMeshes(double contentScale)
{
    ensureLayout();
    GlyphAtlas& atlas = GlyphAtlas::shared();
    std::vector<VertexData> vertices;
    std::vector<IndexData> indices;
    // Rounds a position to the target's pixel grid: at scale 2, 10.3 becomes 20.6 pixels, rounds
    // to 21 and returns as 10.5.
    auto snap = [contentScale](double v) { return std::round(v * contentScale) / contentScale; };
    for (const PlacedGlyph& g : layout_.glyphs) {
        // The size in target pixels, at least 1: size 12 at scale 1.5 asks the atlas for 18.
        int pixelSize = std::max(1, int(std::lround(g.size * contentScale)));
        const GlyphAtlas::Entry& e = atlas.glyph(*g.face, g.glyphIndex, pixelSize, g.syntheticBold);
        if (e.width == 0)
            continue;
        std::size_t page = std::size_t(e.page);
        // Both vectors are indexed by atlas page and grow to the highest page used. A page that is
        // passed over keeps empty data.
        if (vertices.size() <= page) {
            vertices.resize(page + 1);
            indices.resize(page + 1);
        }
        // Bitmaps are drawn at whole pixels of the screen, so text stays sharp.
        double pixelsPerPoint = pixelSize / g.size;
        double x0 = snap(g.x) + e.left / pixelsPerPoint;
        double y0 = snap(g.baseline) - e.top / pixelsPerPoint;
        double x1 = x0 + e.width / pixelsPerPoint, y1 = y0 + e.height / pixelsPerPoint;
        VertexData& v = vertices[page];
        auto base = std::uint16_t(v.size());
        // Indices have 16 bits. Vertices come in fours, so the last accepted base is 65528 with
        // 65531 as its highest index; the count then stays at 65532 and the cast above cannot
        // wrap. That allows 16383 glyphs per page, and further ones are left out.
        if (base > 65531)
            continue;  // a field this long is not text anyone reads
        v.push_back({float(x0), float(y0), float(e.x), float(e.y), g.color, 1});
        v.push_back({float(x1), float(y0), float(e.x + e.width), float(e.y), g.color, 1});
        v.push_back({float(x0), float(y1), float(e.x), float(e.y + e.height), g.color, 1});
        v.push_back({float(x1), float(y1), float(e.x + e.width), float(e.y + e.height), g.color, 1});
        indices[page].addQuad(base, std::uint16_t(base + 1), std::uint16_t(base + 2), std::uint16_t(base + 3));
    }
    // Texture coordinates are pixels until the pages' final sizes are known: glyphs
    // added above may have grown a page.
    meshes_.resize(vertices.size());
    for (std::size_t page = 0; page < vertices.size(); ++page) {
        const auto& texture = atlas.pageTexture(int(page));
        double w = texture->source()->width(), h = texture->source()->height();
        for (std::size_t i = 0; i < vertices[page].size(); ++i) {
            Vertex& vx = vertices[page][i];
            // Divides by the page's size as it is now: x = 64 gives 0.25 on a page 256 wide and
            // 0.125 once it is 512.
            vx.u = float(vx.u / w);
            vx.v = float(vx.v / h);
        }
        if (!meshes_[page])
            meshes_[page] = std::make_unique<Mesh>(std::move(vertices[page]), std::move(indices[page]), texture);
        else {
            // An existing mesh is refilled instead of replaced. It needs the texture again as
            // well, because growing a page makes a new Texture.
            meshes_[page]->editVertexData() = std::move(vertices[page]);
            meshes_[page]->editIndexData() = std::move(indices[page]);
            meshes_[page]->setTexture(texture);
            meshes_[page]->setVertexDataChanged();
        }
        meshes_[page]->setBatchable(isBatchable());
    }
    meshesValid_ = true;
    meshScale_ = contentScale;
    // Read after the glyph calls, which may have raised the version themselves; an earlier value
    // would make the next render() build everything again.
    meshAtlasVersion_ = atlas.version();
}

void TextField::render(Painter& painter)
{
    // Glyphs are rendered for the pixels of the target they are drawn into (the screen,
    // a filter's or a render texture's).
    double contentScale = painter.pixelsPerPoint();
    // The painter gave no usable scale, so the stage's is used, or 1 for a field that is on no
    // stage.
    if (contentScale <= 0)
        contentScale = stage() ? stage()->contentScaleFactor() : 1;
    // The atlas version matters even if this field is unchanged, since another field's glyphs can
    // grow a page that this one draws from.
    if (!meshesValid_ || meshScale_ != contentScale || meshAtlasVersion_ != GlyphAtlas::shared().version())
        buildMeshes(contentScale);
    for (auto& mesh : meshes_)
        painter.drawMesh(*mesh);
}

void TextField::dispose()
{
    for (auto& mesh : meshes_)
        mesh->dispose();
    meshes_.clear();
    // With the meshes gone, a later render() has to build them again instead of drawing nothing.
    meshesValid_ = false;
    DisplayObject::dispose();
}

} // namespace display
