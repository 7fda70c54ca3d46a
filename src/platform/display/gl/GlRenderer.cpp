/*
 * Draws a frame's render list with OpenGL ES 3. A frame first deletes released GL objects and
 * uploads the shared vertices and indices, then walks the passes: each binds its framebuffer and
 * projection, and its commands set program, style, texture, blending and stencil before drawing
 * either a range of the shared buffers or a mesh from its own cached ones. The bound... members
 * mirror GL's state so that repeated settings are skipped; code that changes GL directly must
 * update them as well. GL names carry the generation of their context, and a name of another
 * generation is made anew instead of used.
 */
#include "platform/display/gl/GlRenderer.h"

#include "platform/display/gl/GlShaders.h"
#include "platform/display/scene/Mesh.h"
#include "platform/display/styles/BlurStyle.h"
#include "platform/display/styles/DistanceFieldStyle.h"
#include "platform/display/styles/LightStyle.h"
#include "platform/display/styles/MaskStyle.h"
#include "platform/display/styles/ShadowStyle.h"
#include "platform/display/textures/Texture.h"
#include "platform/runtime/Log.h"

#include <cstdio>
#include <cstring>

namespace display::gl {

namespace {
// The pass's space to clip space: (0, 0) at the top left, (width, height) at the bottom
// right, and the perspective of 3D containers seen from the pass's centre at the focal
// length (w = 1 + z / f). Render targets are drawn with y upwards, so their first row
// is the picture's top.
Matrix3D projectionFor(const RenderPass& pass)
{
    // A pass without a size counts as 1 x 1, which keeps the divisions below finite.
    double w = pass.width > 0 ? pass.width : 1, h = pass.height > 0 ? pass.height : 1;
    double flip = pass.target ? -1 : 1;
    Matrix3D p;
    // For a width of 800, x = 0 gives -1 and x = 800 gives 1. In a window y = 0 gives 1, the top
    // of clip space; in a render target the sign flips and y = 0 gives -1, the first row.
    p(0, 0) = 2 / w;
    p(0, 3) = -1;
    p(1, 1) = -2 * flip / h;
    p(1, 3) = flip;
    // All points get clip depth 0, so none with a positive w is cut off by the near or far plane.
    // Depth testing is off, and the order of drawing decides what covers what.
    p(2, 2) = 0;
    // With a focal length of 1000, a point at z = 1000 gets w = 2 and appears at half its distance
    // from the centre. Without a focal length w stays 1 and there is no perspective.
    p(3, 2) = pass.focalLength > 0 ? 1 / pass.focalLength : 0;
    return p;
}

// The pointers record the buffer bound to GL_ARRAY_BUFFER at the time of the call and are stored
// in the bound vertex array, so both must be bound first. Colour bytes are normalised: 255 reaches
// the shader as 1.0.
void setVertexLayout()
{
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex),
                          reinterpret_cast<const void*>(offsetof(BatchVertex, color)));
}
} // namespace

// Hands a style's parameters to the bound program.
class GlRenderer::Uniforms : public UniformWriter {
public:
    Uniforms(GlRenderer& renderer, GlProgram& program) : renderer_(renderer), program_(program) {}
    void setFloat(std::string_view name, float value) override { glUniform1f(program_.uniform(name), value); }
    void setVec4(std::string_view name, float x, float y, float z, float w) override
    {
        glUniform4f(program_.uniform(name), x, y, z, w);
    }
    void setFloatArray(std::string_view name, const float* values, int count) override
    {
        glUniform1fv(program_.uniform(name), count, values);
    }
    void setTexture(std::string_view name, int unit, const Texture* texture) override
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        if (texture) {
            TextureSource* source = texture->sourcePtr();
            renderer_.bindTexture(source);
        } else {
            glBindTexture(GL_TEXTURE_2D, renderer_.whiteTexture_);
        }
        // Units above 0 have no sampler of their own: smooth, clamped.
        glBindSampler(GLuint(unit), renderer_.samplers_[2]);
        glUniform1i(program_.uniform(name), unit);
        // The rest of the renderer binds its textures without choosing a unit and relies on unit 0
        // being active.
        glActiveTexture(GL_TEXTURE0);
        renderer_.boundTexture_ = 0;  // unit 0 may have been disturbed by the upload
    }

private:
    GlRenderer& renderer_;
    GlProgram& program_;
};

GlRenderer::GlRenderer() : generation_(GpuResources::newGeneration())
{
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    const char* vs = GlShaders::STANDARD_VERTEX;
    registerProgram(std::string(MeshStyle::DEFAULT_PROGRAM), vs, GlShaders::STANDARD_FRAGMENT);
    registerProgram(std::string(BlurStyle::PROGRAM), vs, GlShaders::BLUR_FRAGMENT);
    registerProgram(std::string(ShadowStyle::PROGRAM), vs, GlShaders::SHADOW_FRAGMENT);
    registerProgram(std::string(DistanceFieldStyle::PROGRAM), vs, GlShaders::DISTANCE_FIELD_FRAGMENT);
    registerProgram(std::string(MaskStyle::PROGRAM), vs, GlShaders::MASK_FRAGMENT);
    registerProgram(std::string(LightStyle::PROGRAM), GlShaders::LIGHT_VERTEX, GlShaders::LIGHT_FRAGMENT);
    defaultProgram_ = programs_.find(MeshStyle::DEFAULT_PROGRAM)->second.get();

    glGenVertexArrays(1, &frameVao_);
    glGenBuffers(1, &frameVbo_);
    glGenBuffers(1, &frameIbo_);
    // The element buffer binding belongs to the vertex array, so the array is bound before the
    // buffers. Binding frameVao_ later brings back the index buffer and the layout together.
    glBindVertexArray(frameVao_);
    glBindBuffer(GL_ARRAY_BUFFER, frameVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIbo_);
    setVertexLayout();
    glGenVertexArrays(1, &meshVao_);
    glBindVertexArray(0);

    // Takes the place of a missing texture, so commands without one go through the same binding
    // code and shaders.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glGenSamplers(4, samplers_);
    for (int smooth = 0; smooth < 2; ++smooth)
        for (int repeat = 0; repeat < 2; ++repeat) {
            // The index is smooth * 2 + repeat: 0 nearest and clamped, 1 nearest and repeating, 2
            // linear and clamped, 3 linear and repeating. bindState and setTexture choose by the
            // same numbering.
            GLuint s = samplers_[smooth * 2 + repeat];
            GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
            GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
        }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glDisable(GL_DEPTH_TEST);
    // A mirrored object, with a negative scale, has its triangles wound the other way round;
    // culling would make it vanish.
    glDisable(GL_CULL_FACE);
}

GlRenderer::~GlRenderer()
{
    // The programs delete their GL objects in their destructors, so they go while the context is
    // still current.
    programs_.clear();
    glDeleteVertexArrays(1, &frameVao_);
    glDeleteVertexArrays(1, &meshVao_);
    glDeleteBuffers(1, &frameVbo_);
    glDeleteBuffers(1, &frameIbo_);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteSamplers(4, samplers_);
    deleteReleased();
    // Names still held by textures die with the context; their releases are dropped.
    GpuResources::endGeneration(generation_);
}

const char* GlRenderer::standardVertexShader()
{
    return GlShaders::STANDARD_VERTEX;
}

void GlRenderer::registerProgram(const std::string& name, const std::string& vertexSource,
                                 const std::string& fragmentSource)
{
    // The new program is built before the map is touched, so a shader that fails to build leaves
    // an earlier program of that name in place.
    programs_[name] = std::make_unique<GlProgram>(vertexSource, fragmentSource);
    // The program just replaced may have been the bound one. bindState compares addresses, so a
    // stale pointer could match a later program and skip its setup.
    boundProgram_ = nullptr;
}

void GlRenderer::setFramebufferSize(int width, int height)
{
    framebufferWidth_ = width;
    framebufferHeight_ = height;
}

void GlRenderer::deleteReleased()
{
    GpuResources::drain(generation_, released_);
    for (auto& r : released_) {
        switch (r.kind) {
        case GpuResources::Kind::Texture:
            // GL may hand out a deleted name again. If the old one stayed recorded here,
            // bindTexture would take a new texture with that number for already bound.
            if (boundTexture_ == r.name.id)
                boundTexture_ = 0;
            glDeleteTextures(1, &r.name.id);
            break;
        case GpuResources::Kind::Buffer: glDeleteBuffers(1, &r.name.id); break;
        case GpuResources::Kind::Framebuffer: glDeleteFramebuffers(1, &r.name.id); break;
        case GpuResources::Kind::Renderbuffer: glDeleteRenderbuffers(1, &r.name.id); break;
        }
    }
}

GlProgram& GlRenderer::programFor(const MeshStyle* style)
{
    if (!style)
        return *defaultProgram_;
    auto it = programs_.find(style->programName());
    if (it == programs_.end()) {
        // Shared by all styles and renderers: only the first missing program is logged, not one
        // line per command and frame.
        static bool warned = false;
        if (!warned) {
            platform::Log::write("[Warning] No GPU program for the style '" + std::string(style->programName()) + "'");
            warned = true;
        }
        return *defaultProgram_;
    }
    return *it->second;
}

void GlRenderer::upload(TextureSource& source)
{
    if (source.isRenderTarget()) {
        ensureTarget(source);
        return;
    }
    GpuName name = source.gpuName();
    // The generation has to be compared as well as the id, because a new context can give the same
    // number to another texture.
    bool fresh = !name.isValid() || name.generation != generation_;
    if (fresh) {
        glGenTextures(1, &name.id);
        name.generation = generation_;
    }
    glBindTexture(GL_TEXTURE_2D, name.id);
    boundTexture_ = name.id;
    const platform::Bitmap& pixels = source.pixels();
    if (pixels.isEmpty()) {
        // Nothing to upload from (a lost context without a restorer): a clear texture.
        std::vector<std::uint8_t> clear(std::size_t(source.width()) * std::size_t(source.height()) * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source.width(), source.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     clear.data());
    } else if (fresh || source.needsFullUpload()) {
        // Allocates the storage anew, which also covers a bitmap whose size has changed.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.pixels.data());
    } else if (const auto& dirty = source.dirtyRegion()) {
        int x = int(dirty->x), y = int(dirty->y), w = int(dirty->width), h = int(dirty->height);
        // The region's rows lie a whole bitmap row apart. For a bitmap 1024 pixels wide, GL steps
        // 4096 bytes from one row to the next even if the region is only 100 wide. The value must
        // return to 0, since the other uploads pass tightly packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.pixel(x, y));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    source.markUploaded(name);
}

GpuName GlRenderer::createTexture(int width, int height)
{
    GpuName name{0, generation_};
    glGenTextures(1, &name.id);
    glBindTexture(GL_TEXTURE_2D, name.id);
    boundTexture_ = name.id;
    // Only storage is reserved: the contents are undefined until uploadRows has filled them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return name;
}

void GlRenderer::uploadRows(GpuName texture, int width, int y, int rows, const std::uint8_t* pixels)
{
    if (texture.generation != generation_)
        return;  // made in a context that is gone
    glBindTexture(GL_TEXTURE_2D, texture.id);
    boundTexture_ = texture.id;
    // Expects rows * width * 4 bytes without padding between rows, and a range that lies inside
    // the texture's height.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void GlRenderer::ensureTarget(TextureSource& target)
{
    GpuName fb = target.framebufferName();
    if (fb.isValid() && fb.generation == generation_)
        return;
    // A target can be created in the middle of a pass, when a command samples one that does not
    // exist yet (bindTexture, then upload). The pass's framebuffer is therefore remembered and
    // bound again at the end.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GpuName texture{0, generation_}, framebuffer{0, generation_}, stencil{0, generation_};
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    boundTexture_ = texture.id;
    // A kept copy (a render texture after a lost context) comes back as it was.
    const platform::Bitmap& copy = target.pixels();
    bool restored = copy.width == target.width() && copy.height == target.height();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width(), target.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 restored ? copy.pixels.data() : nullptr);
    glGenRenderbuffers(1, &stencil.id);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil.id);
    // Masks need the stencil part, whose 8 bits allow values up to 255. The depth part comes with
    // the packed format and is not used for testing.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.width(), target.height());
    glGenFramebuffers(1, &framebuffer.id);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil.id);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        static bool warned = false;
        if (!warned) {
            platform::Log::write("[Warning] A render target of " + std::to_string(target.width()) + " x " +
                                 std::to_string(target.height()) + " pixels cannot be drawn into");
            warned = true;
        }
    }
    if (!restored) {
        // glClear obeys the colour mask, and a mask being drawn may have switched colour writes
        // off. colorWrites_ records the change, so the next setStencil switches them off again if
        // its command needs that.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        colorWrites_ = true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    target.markTargetCreated(texture, framebuffer, stencil);
}

void GlRenderer::bindTexture(TextureSource* source)
{
    GLuint id = whiteTexture_;
    if (source) {
        if (source->needsUpload() || source->gpuName().generation != generation_)
            upload(*source);
        // Read only after the upload, which may have given the source a new name. The upload also
        // records what it bound, so the comparison below usually spares a second bind.
        id = source->gpuName().id;
    }
    if (id != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, id);
        boundTexture_ = id;
    }
}

void GlRenderer::setBlendMode(BlendMode mode)
{
    if (mode == boundBlend_)
        return;
    // All factors expect premultiplied colours. Normal blending of half-transparent red (0.5, 0,
    // 0, 0.5) over opaque blue (0, 0, 1, 1) gives (0.5, 0, 0.5, 1). Erase adds no colour and only
    // scales what is there by one minus the source's alpha.
    boundBlend_ = mode;
    if (mode == BlendMode::None) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (mode) {
    case BlendMode::Add: glBlendFunc(GL_ONE, GL_ONE); break;
    case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Screen: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case BlendMode::Erase: glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA); break;
    default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    }
}

void GlRenderer::setStencil(const BatchState& state)
{
    StencilBinding want;
    // At level 0, with no mask being drawn, everything would pass, so the test is turned off. ref
    // and write then keep their defaults, which makes all disabled states compare equal.
    want.enabled = state.stencilRef > 0 || state.stencilWrite != StencilWrite::None;
    if (want.enabled) {
        want.ref = state.stencilRef;
        want.write = state.stencilWrite;
    }
    if (!(want == boundStencil_)) {
        if (!want.enabled) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
            // Drawing passes only where the stencil equals ref, which is how masks nest. An outer
            // mask drawn with ref 0 raises its pixels to 1; an inner one drawn with ref 1 raises
            // only those inside both to 2; content with ref 2 shows only there. Drawing a mask
            // again with Decrement and the raised value takes its level away.
            glStencilFunc(GL_EQUAL, want.ref, 0xFF);
            GLenum op = want.write == StencilWrite::Increment   ? GL_INCR
                        : want.write == StencilWrite::Decrement ? GL_DECR
                                                                : GL_KEEP;
            glStencilOp(GL_KEEP, GL_KEEP, op);
        }
        boundStencil_ = want;
    }
    // Mask geometry shapes the stencil only.
    bool colors = state.stencilWrite == StencilWrite::None;
    // Tracked apart from the stencil binding because clears change the colour mask too.
    if (colors != colorWrites_) {
        GLboolean c = colors ? GL_TRUE : GL_FALSE;
        glColorMask(c, c, c, c);
        colorWrites_ = colors;
    }
}

void GlRenderer::setLighting(GlProgram& program, const RenderPass& pass)
{
    // A program without uLit takes no lighting, and the rest is skipped. The program must already
    // be in use, since glUniform calls act on the current one.
    GLint lit = program.uniform("uLit");
    if (lit < 0)
        return;
    const Lighting& l = pass.lighting;
    glUniform1f(lit, l.present ? 1.0f : 0.0f);
    glUniform3fv(program.uniform("uAmbient"), 1, l.ambient);
    glUniform1f(program.uniform("uLightCount"), float(l.directionalCount));
    // The arrays are sent at full length whatever the number of lights; uLightCount tells how many
    // entries count.
    glUniform3fv(program.uniform("uLightDirections"), Lighting::MAX_DIRECTIONAL, &l.directions[0][0]);
    glUniform3fv(program.uniform("uLightColors"), Lighting::MAX_DIRECTIONAL, &l.colors[0][0]);
    // The eye stands before the centre of the pass at z = -focalLength, the very depth at which
    // the projection's w = 1 + z / f reaches 0.
    glUniform3f(program.uniform("uCamera"), float(pass.width / 2), float(pass.height / 2), float(-pass.focalLength));
}

void GlRenderer::bindState(const RenderCommand& command, const RenderPass& pass)
{
    const BatchState& state = command.state;
    GlProgram& program = programFor(state.style);
    // Pass-wide uniforms are sent only when the program changes. beginPass clears boundProgram_,
    // so a program used in two passes gets the second pass's lighting as well.
    if (&program != boundProgram_) {
        glUseProgram(program.id());
        glUniform1i(program.uniform("uTexture"), 0);
        setLighting(program, pass);
        boundProgram_ = &program;
        // Uniform values belong to a program, so the matrices sent to the previous one do not
        // count for this one.
        matricesSetFor_ = nullptr;
    }
    // Written for each command even if the program stays: two styles can share a program and
    // differ in their parameters.
    if (state.style) {
        Uniforms uniforms(*this, program);
        state.style->writeUniforms(uniforms);
    }
    // Comes after the style, whose setTexture calls bind textures themselves and reset
    // boundTexture_.
    bindTexture(state.texture);
    GLuint sampler = samplers_[(state.smoothing == TextureSmoothing::Bilinear ? 2 : 0) + (state.repeat ? 1 : 0)];
    if (sampler != boundSampler_) {
        glBindSampler(0, sampler);
        boundSampler_ = sampler;
    }
    // Blending what has full alpha changes nothing but the cost of the fill.
    setBlendMode(command.opaque && state.blendMode == BlendMode::Normal ? BlendMode::None : state.blendMode);
    setStencil(state);
}

void GlRenderer::setMatrices(const Matrix3D& model, float alpha)
{
    float mvp[16], m[16];
    // The model transform applies first, then the projection. The order matters, because multiply
    // applies its second argument first.
    Matrix3D::multiply(projection_, model).toFloats(mvp);
    glUniformMatrix4fv(boundProgram_->uniform("uMvp"), 1, GL_FALSE, mvp);
    glUniform1f(boundProgram_->uniform("uAlpha"), alpha);
    if (GLint location = boundProgram_->uniform("uModel"); location >= 0) {
        model.toFloats(m);
        glUniformMatrix4fv(location, 1, GL_FALSE, m);
    }
}

void GlRenderer::uploadFrame(const RenderList& list)
{
    // Each frame orphans the buffers first: the driver hands out fresh storage instead
    // of waiting until the last frame's draws have read the old one.
    auto upload = [](GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
        glBindBuffer(target, buffer);
        // At least doubles when it must grow and never shrinks, so a slowly growing scene does not
        // resize in each frame. From 1000 bytes, a need of 1200 gives 2000, and a need of 5000
        // gives 5000.
        if (bytes > capacity)
            capacity = std::max(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        if (bytes)
            glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    };
    upload(GL_ARRAY_BUFFER, frameVbo_, frameVboCapacity_, list.vertices.data(),
           list.vertices.size() * sizeof(BatchVertex));
    // This binding is stored in the current vertex array, so frameVao_ must be bound when the
    // method runs; render sees to that.
    upload(GL_ELEMENT_ARRAY_BUFFER, frameIbo_, frameIboCapacity_, list.indices.data(),
           list.indices.size() * sizeof(std::uint32_t));
}

void GlRenderer::uploadMeshCache(const Mesh& mesh, TextureSource* texture)
{
    MeshGpuCache& cache = mesh.gpuCache();
    int tw = texture ? texture->width() : 0, th = texture ? texture->height() : 0;
    // The cached vertices contain texture coordinates already converted for the texture's source,
    // so another source or size makes them stale, just as an edited mesh or a new context does.
    // Position and alpha of the object are no part of the key: drawMesh sends them as uniforms.
    bool current = cache.vertexBuffer.isValid() && cache.vertexBuffer.generation == generation_ &&
                   cache.version == mesh.version() && cache.texture == texture && cache.textureWidth == tw &&
                   cache.textureHeight == th;
    if (current)
        return;
    if (!cache.vertexBuffer.isValid() || cache.vertexBuffer.generation != generation_) {
        cache.vertexBuffer = {0, generation_};
        cache.indexBuffer = {0, generation_};
        glGenBuffers(1, &cache.vertexBuffer.id);
        glGenBuffers(1, &cache.indexBuffer.id);
    }
    const VertexData& vertices = mesh.vertexData();
    meshScratch_.resize(vertices.size());
    const Texture* t = mesh.texture().get();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // Positions stay in the mesh's own space, so moving or fading a mesh costs no upload.
        meshScratch_[i] = {v.x, v.y, t ? t->sourceU(v.u) : 0, t ? t->sourceV(v.v) : 0,
                           Color::premultiplied(v.color, v.alpha)};
    }
    glBindBuffer(GL_ARRAY_BUFFER, cache.vertexBuffer.id);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(meshScratch_.size() * sizeof(BatchVertex)), meshScratch_.data(),
                 GL_STATIC_DRAW);
    // Changes the bound vertex array, so meshVao_ has to be bound by now; with frameVao_ bound,
    // the batches would lose their index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache.indexBuffer.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indexData().size() * sizeof(std::uint16_t)),
                 mesh.indexData().data(), GL_STATIC_DRAW);
    cache.version = mesh.version();
    cache.texture = texture;
    cache.textureWidth = tw;
    cache.textureHeight = th;
    cache.indexCount = int(mesh.indexData().size());
}

void GlRenderer::drawMesh(const RenderCommand& command, const Matrix3D& space)
{
    glBindVertexArray(meshVao_);
    uploadMeshCache(*command.mesh, command.state.texture);
    const MeshGpuCache& cache = command.mesh->gpuCache();
    // Needed even after an upload was skipped: uploadMeshCache returns without binding anything
    // when the cache is current. The layout follows the buffers because its pointers record them,
    // and all cached meshes share one vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, cache.vertexBuffer.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache.indexBuffer.id);
    setVertexLayout();
    // A vertex goes through the mesh's modelview, then the 3D space, and finally the projection in
    // setMatrices.
    setMatrices(Matrix3D::multiply(space, Matrix3D::from2D(command.modelview)), command.alpha);
    // The program now holds this mesh's matrix and alpha, so the next batch must send its own.
    matricesSetFor_ = nullptr;
    glDrawElements(GL_TRIANGLES, cache.indexCount, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(frameVao_);
}

void GlRenderer::beginPass(const RenderPass& pass)
{
    if (pass.target) {
        // May create the target, so it runs before its framebuffer name is read. The viewport
        // needs no flip, as a target's first row is the picture's top.
        ensureTarget(*pass.target);
        glBindFramebuffer(GL_FRAMEBUFFER, pass.target->framebufferName().id);
        glViewport(GLint(pass.viewport.x), GLint(pass.viewport.y), GLsizei(pass.viewport.width),
                   GLsizei(pass.viewport.height));
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Viewports are given from the top; GL counts from the bottom.
        GLint vy = GLint(framebufferHeight_ - (pass.viewport.y + pass.viewport.height));
        // In a framebuffer 600 high, a viewport at y = 50 with a height of 400 starts 600 - 450 =
        // 150 rows from the bottom.
        glViewport(GLint(pass.viewport.x), vy, GLsizei(pass.viewport.width), GLsizei(pass.viewport.height));
    }
    if (pass.clear) {
        // A pass may follow one that ended while drawing a mask, with colour writes off; the clear
        // would then leave the colours untouched.
        if (!colorWrites_) {
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            colorWrites_ = true;
        }
        float a = float(pass.clearAlpha);
        // Premultiplied like the vertices: red at alpha 0.5 clears to (0.5, 0, 0, 0.5). The clear
        // covers the whole framebuffer, because glClear ignores the viewport.
        glClearColor(Color::red(pass.clearColor) / 255.0f * a, Color::green(pass.clearColor) / 255.0f * a,
                     Color::blue(pass.clearColor) / 255.0f * a, a);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    projection_ = projectionFor(pass);
    // Uniforms depend on the pass: programs get them again.
    boundProgram_ = nullptr;
    matricesSetFor_ = nullptr;
}

void GlRenderer::readBack(TextureSource& target)
{
    platform::Bitmap copy(target.width(), target.height());
    // Reads whichever framebuffer is bound, so it must run before the next pass begins. The rows
    // need no turning: a target's first row is the top one, and ensureTarget uploads the copy in
    // the same order.
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, copy.pixels.data());
    target.storeCopy(std::move(copy));
}

void GlRenderer::render(const RenderList& list)
{
    deleteReleased();
    // Nothing else draws with this context, but a frame starts from known state anyway.
    boundProgram_ = nullptr;
    // 0 is never the name of a generated texture or sampler, so the first bind of the frame always
    // reaches GL.
    boundTexture_ = 0;
    boundSampler_ = 0;
    boundBlend_ = BlendMode::Auto;
    boundStencil_ = {};
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    colorWrites_ = true;
    glBindVertexArray(frameVao_);
    uploadFrame(list);
    glActiveTexture(GL_TEXTURE0);
    // The identity, for commands outside any 3D space, whose space index is negative.
    const Matrix3D plane;
    for (const RenderPass& pass : list.passes) {
        beginPass(pass);
        for (std::uint32_t i = pass.firstCommand; i < pass.firstCommand + pass.commandCount; ++i) {
            const RenderCommand& command = list.commands[i];
            bindState(command, pass);
            const Matrix3D& space =
                command.state.space >= 0 ? list.spaces[std::size_t(command.state.space)] : plane;
            if (command.kind == RenderCommandKind::DrawMesh) {
                drawMesh(command, space);
                continue;
            }
            // Consecutive batches in the same program and space share their matrices. A new pass,
            // another program or a cached mesh in between clears matricesSetFor_ and forces them
            // to be sent again.
            if (matricesSetFor_ != boundProgram_ || matricesSpace_ != command.state.space) {
                setMatrices(space, 1);
                matricesSetFor_ = boundProgram_;
                matricesSpace_ = command.state.space;
            }
            // With an index buffer bound, the last argument is an offset in bytes: firstIndex 300
            // becomes 1200.
            glDrawElements(GL_TRIANGLES, GLsizei(command.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::uintptr_t(command.firstIndex) * sizeof(std::uint32_t)));
        }
        if (pass.readBack && pass.target)
            readBack(*pass.target);
    }
    // Leaves no vertex array bound, so an index buffer bound outside a frame cannot replace the
    // one stored in frameVao_.
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
#ifndef NDEBUG
    // A GL error is a bug of ours; say so once, with the code, rather than draw wrongly in silence.
    if (GLenum error = glGetError(); error != GL_NO_ERROR) {
        static bool reported = false;
        if (!reported) {
            char code[16];
            std::snprintf(code, sizeof(code), "0x%04X", error);
            platform::Log::write(std::string("[Warning] GL error ") + code + " while drawing a frame");
            reported = true;
        }
    }
#endif
    // Hands the frame to the driver now. A window's swap would, but a headless pbuffer's
    // swap does nothing, and llvmpipe keeps every orphaned buffer of the frames it has
    // not been given: hundreds of megabytes over a long automated run.
    glFlush();
}

platform::Bitmap GlRenderer::readPixels()
{
    // Takes the size last given to setFramebufferSize; without a size there is nothing to read and
    // the empty bitmap is returned.
    platform::Bitmap bitmap(framebufferWidth_, framebufferHeight_);
    if (bitmap.isEmpty())
        return bitmap;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, framebufferWidth_, framebufferHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.pixels.data());
    // GL's first row is the bottom one.
    std::size_t rowBytes = std::size_t(framebufferWidth_) * 4;
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from the outside inwards. Of 5 rows, 0 changes with 4 and 1 with 3, while the
    // middle row stays; going over the full height would swap everything back.
    for (int y = 0; y < framebufferHeight_ / 2; ++y) {
        std::uint8_t* top = bitmap.pixel(0, y);
        std::uint8_t* bottom = bitmap.pixel(0, framebufferHeight_ - 1 - y);
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    return bitmap;
}

} // namespace display::gl
