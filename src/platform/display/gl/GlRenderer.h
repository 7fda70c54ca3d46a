#pragma once

#include "platform/display/gl/GlProgram.h"
#include "platform/display/scene/MeshStyle.h"
#include "platform/display/scene/RenderDevice.h"
#include "platform/display/textures/GpuResources.h"

#include <GLES3/gl3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Draws the painter's render lists with OpenGL ES 3.0: one upload of the frame's
// vertices and indices, then pass by pass (the back buffer or a render target) one
// draw call per command, binding only the state that changes between commands
// (program, texture, sampler, blend mode, stencil, 3D space).
//
// Textures are uploaded the first time a command uses them, and again when their
// source marks changed pixels; render targets get their texture, framebuffer and
// stencil buffer the first time a pass draws into them or a command samples them.
// Non-batchable meshes keep their own GPU buffers. GPU objects whose owners went are
// deleted at the start of each frame (GpuResources).
//
// Styles find their program by name: the built-in programs are "default", "blur",
// "shadow", "distanceField", "mask" and "light"; registerProgram adds more. Every
// program takes the uniforms uMvp (mat4), uAlpha and uTexture (unit 0), plus whatever
// its style writes; programs with uModel, uCamera and the light uniforms get the
// pass's 3D space and lights.
//
// Render targets are drawn upside down (their first row is the picture's top, as with
// uploaded pixels), so a target's texture is used like any other.
//
// Needs its GL context current on the calling thread for its whole life; the window
// that made the context owns the renderer and destroys it first. A new context gets
// a new renderer (a new GpuResources generation).

namespace display::gl {

class GlRenderer : public RenderDevice {
public:
    GlRenderer();
    ~GlRenderer() override;

    void setFramebufferSize(int width, int height) override;
    void render(const RenderList& list) override;
    platform::Bitmap readPixels() override;
    void finish() override { glFinish(); }
    std::string profileName() const override { return "standardExtended"; }
    int maxTextureSize() const override { return maxTextureSize_; }
    GpuName createTexture(int width, int height) override;
    void uploadRows(GpuName texture, int width, int y, int rows, const std::uint8_t* pixels) override;

    void registerProgram(const std::string& name, const std::string& vertexSource,
                         const std::string& fragmentSource);
    // The standard vertex shader, for styles that only change the fragment shader.
    static const char* standardVertexShader();

private:
    class Uniforms;
    struct StencilBinding {
        bool enabled = false;
        std::uint8_t ref = 0;
        StencilWrite write = StencilWrite::None;
        bool operator==(const StencilBinding&) const = default;
    };

    void deleteReleased();
    void uploadFrame(const RenderList& list);
    void beginPass(const RenderPass& pass);
    void bindState(const RenderCommand& command, const RenderPass& pass);
    void bindTexture(TextureSource* source);
    void upload(TextureSource& source);
    void ensureTarget(TextureSource& target);
    void setBlendMode(BlendMode mode);
    void setStencil(const BatchState& state);
    void setMatrices(const Matrix3D& model, float alpha);
    void setLighting(GlProgram& program, const RenderPass& pass);
    void drawMesh(const RenderCommand& command, const Matrix3D& space);
    void uploadMeshCache(const Mesh& mesh, TextureSource* texture);
    void readBack(TextureSource& target);
    GlProgram& programFor(const MeshStyle* style);

    std::uint32_t generation_;
    int framebufferWidth_ = 0;
    int framebufferHeight_ = 0;
    GLint maxTextureSize_ = 2048;

    std::map<std::string, std::unique_ptr<GlProgram>, std::less<>> programs_;
    GlProgram* defaultProgram_ = nullptr;

    GLuint frameVao_ = 0, frameVbo_ = 0, frameIbo_ = 0;
    std::size_t frameVboCapacity_ = 0, frameIboCapacity_ = 0;
    GLuint meshVao_ = 0;
    GLuint whiteTexture_ = 0;
    GLuint samplers_[4] = {};  // [smooth][repeat]

    // The current pass's projection, and what is bound now, so unchanged state is not
    // set again.
    Matrix3D projection_;
    const RenderList* list_ = nullptr;
    GlProgram* boundProgram_ = nullptr;
    GLuint boundTexture_ = 0;
    GLuint boundSampler_ = 0;
    BlendMode boundBlend_ = BlendMode::Auto;
    StencilBinding boundStencil_;
    bool colorWrites_ = true;
    const GlProgram* matricesSetFor_ = nullptr;
    std::int32_t matricesSpace_ = -2;

    std::vector<GpuResources::Release> released_;
    std::vector<BatchVertex> meshScratch_;
};

} // namespace display::gl
