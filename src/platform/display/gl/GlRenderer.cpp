#include "platform/display/gl/GlRenderer.h"

#include "platform/display/Mesh.h"
#include "platform/display/Texture.h"
#include "platform/runtime/Log.h"

#include <cstdio>
#include <cstring>

namespace display::gl {

namespace {
const char* kVertexShader = R"(#version 300 es
uniform mat3 uMvp;
uniform float uAlpha;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoords;
layout(location = 2) in vec4 aColor;
out vec2 vTexCoords;
out vec4 vColor;
void main() {
    vec3 p = uMvp * vec3(aPosition, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    vTexCoords = aTexCoords;
    vColor = aColor * uAlpha;
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vTexCoords;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vTexCoords) * vColor;
}
)";

// Column-major 3x3 matrices, as GL takes them.
void projectionFor(const RenderPass& pass, float* out)
{
    float w = float(pass.width > 0 ? pass.width : 1), h = float(pass.height > 0 ? pass.height : 1);
    float m[9] = {2 / w, 0, 0, 0, -2 / h, 0, -1, 1, 1};
    std::memcpy(out, m, sizeof(m));
}

void multiply(const float* projection, const Matrix& modelview, float* out)
{
    float mv[9] = {float(modelview.a), float(modelview.b), 0, float(modelview.c), float(modelview.d), 0,
                   float(modelview.tx), float(modelview.ty), 1};
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += projection[k * 3 + row] * mv[col * 3 + k];
            out[col * 3 + row] = sum;
        }
}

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
    void setTexture(std::string_view name, int unit, const Texture* texture) override
    {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        if (texture) {
            TextureSource* source = texture->sourcePtr();
            if (source->needsUpload() || !source->gpuName().isValid())
                renderer_.upload(*source);
            glBindTexture(GL_TEXTURE_2D, source->gpuName().id);
        } else {
            glBindTexture(GL_TEXTURE_2D, renderer_.whiteTexture_);
        }
        glUniform1i(program_.uniform(name), unit);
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
    registerProgram(std::string(MeshStyle::DEFAULT_PROGRAM), kVertexShader, kFragmentShader);
    defaultProgram_ = programs_.find(MeshStyle::DEFAULT_PROGRAM)->second.get();

    glGenVertexArrays(1, &frameVao_);
    glGenBuffers(1, &frameVbo_);
    glGenBuffers(1, &frameIbo_);
    glBindVertexArray(frameVao_);
    glBindBuffer(GL_ARRAY_BUFFER, frameVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIbo_);
    setVertexLayout();
    glGenVertexArrays(1, &meshVao_);
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glGenSamplers(4, samplers_);
    for (int smooth = 0; smooth < 2; ++smooth)
        for (int repeat = 0; repeat < 2; ++repeat) {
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
    glDisable(GL_CULL_FACE);
}

GlRenderer::~GlRenderer()
{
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
    return kVertexShader;
}

void GlRenderer::registerProgram(const std::string& name, const std::string& vertexSource,
                                 const std::string& fragmentSource)
{
    programs_[name] = std::make_unique<GlProgram>(vertexSource, fragmentSource);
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
        if (r.kind == GpuResources::Kind::Texture) {
            if (boundTexture_ == r.name.id)
                boundTexture_ = 0;
            glDeleteTextures(1, &r.name.id);
        } else {
            glDeleteBuffers(1, &r.name.id);
        }
    }
}

GlProgram& GlRenderer::programFor(const MeshStyle* style)
{
    if (!style)
        return *defaultProgram_;
    auto it = programs_.find(style->programName());
    if (it == programs_.end()) {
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
    GpuName name = source.gpuName();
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
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.pixels.data());
    } else if (const auto& dirty = source.dirtyRegion()) {
        int x = int(dirty->x), y = int(dirty->y), w = int(dirty->width), h = int(dirty->height);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pixels.width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.pixel(x, y));
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    source.markUploaded(name);
}

void GlRenderer::bindTexture(TextureSource* source)
{
    GLuint id = whiteTexture_;
    if (source) {
        if (source->needsUpload() || source->gpuName().generation != generation_)
            upload(*source);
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

void GlRenderer::bindState(const BatchState& state)
{
    GlProgram& program = programFor(state.style);
    if (&program != boundProgram_) {
        glUseProgram(program.id());
        glUniform1i(program.uniform("uTexture"), 0);
        boundProgram_ = &program;
    }
    if (state.style) {
        Uniforms uniforms(*this, program);
        state.style->writeUniforms(uniforms);
    }
    bindTexture(state.texture);
    GLuint sampler = samplers_[(state.smoothing == TextureSmoothing::Bilinear ? 2 : 0) + (state.repeat ? 1 : 0)];
    if (sampler != boundSampler_) {
        glBindSampler(0, sampler);
        boundSampler_ = sampler;
    }
    setBlendMode(state.blendMode);
}

void GlRenderer::setMatrix(GlProgram& program, const float* mat3, float alpha)
{
    glUniformMatrix3fv(program.uniform("uMvp"), 1, GL_FALSE, mat3);
    glUniform1f(program.uniform("uAlpha"), alpha);
}

void GlRenderer::uploadFrame(const RenderList& list)
{
    // Each frame orphans the buffers first: the driver hands out fresh storage instead
    // of waiting until the last frame's draws have read the old one.
    auto upload = [](GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
        glBindBuffer(target, buffer);
        if (bytes > capacity)
            capacity = std::max(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
        if (bytes)
            glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    };
    upload(GL_ARRAY_BUFFER, frameVbo_, frameVboCapacity_, list.vertices.data(),
           list.vertices.size() * sizeof(BatchVertex));
    upload(GL_ELEMENT_ARRAY_BUFFER, frameIbo_, frameIboCapacity_, list.indices.data(),
           list.indices.size() * sizeof(std::uint32_t));
}

void GlRenderer::uploadMeshCache(const Mesh& mesh, TextureSource* texture)
{
    MeshGpuCache& cache = mesh.gpuCache();
    int tw = texture ? texture->width() : 0, th = texture ? texture->height() : 0;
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
        meshScratch_[i] = {v.x, v.y, t ? t->sourceU(v.u) : 0, t ? t->sourceV(v.v) : 0,
                           Color::premultiplied(v.color, v.alpha)};
    }
    glBindBuffer(GL_ARRAY_BUFFER, cache.vertexBuffer.id);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(meshScratch_.size() * sizeof(BatchVertex)), meshScratch_.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache.indexBuffer.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indexData().size() * sizeof(std::uint16_t)),
                 mesh.indexData().data(), GL_STATIC_DRAW);
    cache.version = mesh.version();
    cache.texture = texture;
    cache.textureWidth = tw;
    cache.textureHeight = th;
    cache.indexCount = int(mesh.indexData().size());
}

void GlRenderer::drawMesh(const RenderCommand& command, const float* projection)
{
    glBindVertexArray(meshVao_);
    uploadMeshCache(*command.mesh, command.state.texture);
    const MeshGpuCache& cache = command.mesh->gpuCache();
    glBindBuffer(GL_ARRAY_BUFFER, cache.vertexBuffer.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache.indexBuffer.id);
    setVertexLayout();
    float mvp[9];
    multiply(projection, command.modelview, mvp);
    setMatrix(*boundProgram_, mvp, command.alpha);
    glDrawElements(GL_TRIANGLES, cache.indexCount, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(frameVao_);
}

void GlRenderer::render(const RenderList& list)
{
    deleteReleased();
    // Nothing else draws with this context, but a frame starts from known state anyway.
    boundProgram_ = nullptr;
    boundTexture_ = 0;
    boundSampler_ = 0;
    boundBlend_ = BlendMode::Auto;
    glBindVertexArray(frameVao_);
    uploadFrame(list);
    glActiveTexture(GL_TEXTURE0);
    for (const RenderPass& pass : list.passes) {
        // Viewports are given from the top; GL counts from the bottom.
        GLint vy = GLint(framebufferHeight_ - (pass.viewport.y + pass.viewport.height));
        glViewport(GLint(pass.viewport.x), vy, GLsizei(pass.viewport.width), GLsizei(pass.viewport.height));
        if (pass.clear) {
            float a = float(pass.clearAlpha);
            glClearColor(Color::red(pass.clearColor) / 255.0f * a, Color::green(pass.clearColor) / 255.0f * a,
                         Color::blue(pass.clearColor) / 255.0f * a, a);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        float projection[9];
        projectionFor(pass, projection);
        const GlProgram* matrixSetFor = nullptr;
        for (std::uint32_t i = pass.firstCommand; i < pass.firstCommand + pass.commandCount; ++i) {
            const RenderCommand& command = list.commands[i];
            bindState(command.state);
            if (command.kind == RenderCommandKind::DrawMesh) {
                drawMesh(command, projection);
                matrixSetFor = nullptr;
                continue;
            }
            if (matrixSetFor != boundProgram_) {
                setMatrix(*boundProgram_, projection, 1);
                matrixSetFor = boundProgram_;
            }
            glDrawElements(GL_TRIANGLES, GLsizei(command.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::uintptr_t(command.firstIndex) * sizeof(std::uint32_t)));
        }
    }
    glBindVertexArray(0);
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
}

platform::Bitmap GlRenderer::readPixels()
{
    platform::Bitmap bitmap(framebufferWidth_, framebufferHeight_);
    if (bitmap.isEmpty())
        return bitmap;
    glReadPixels(0, 0, framebufferWidth_, framebufferHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.pixels.data());
    // GL's first row is the bottom one.
    std::size_t rowBytes = std::size_t(framebufferWidth_) * 4;
    std::vector<std::uint8_t> row(rowBytes);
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
