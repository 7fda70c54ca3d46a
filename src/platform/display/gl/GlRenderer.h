#pragma once

#include "platform/display/GpuResources.h"
#include "platform/display/MeshStyle.h"
#include "platform/display/RenderDevice.h"
#include "platform/display/gl/GlProgram.h"

#include <GLES3/gl3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Draws the painter's render lists with OpenGL ES 3.0: one upload of the frame's
// vertices and indices, then one draw call per command, binding only the state that
// changes between commands (program, texture, sampler, blend mode).
//
// Textures are uploaded the first time a command uses them, and again when their
// source marks changed pixels; non-batchable meshes keep their own GPU buffers. GPU
// objects whose owners went are deleted at the start of each frame (GpuResources).
//
// Styles find their program by name: registerProgram adds one (the default program is
// built in). Every program takes the uniforms uMvp (mat3), uAlpha and uTexture
// (unit 0), plus whatever its style writes.
//
// Needs its GL context current on the calling thread for its whole life; the window
// that made the context owns the renderer and destroys it first.

namespace display::gl {

class GlRenderer : public RenderDevice {
public:
    GlRenderer();
    ~GlRenderer() override;

    void setFramebufferSize(int width, int height) override;
    void render(const RenderList& list) override;
    platform::Bitmap readPixels() override;
    std::string profileName() const override { return "standardExtended"; }
    int maxTextureSize() const override { return maxTextureSize_; }

    void registerProgram(const std::string& name, const std::string& vertexSource,
                         const std::string& fragmentSource);
    // The standard vertex shader, for styles that only change the fragment shader.
    static const char* standardVertexShader();

private:
    class Uniforms;
    void deleteReleased();
    void uploadFrame(const RenderList& list);
    void bindState(const BatchState& state);
    void bindTexture(TextureSource* source);
    void upload(TextureSource& source);
    void setBlendMode(BlendMode mode);
    void setMatrix(GlProgram& program, const float* mat3, float alpha);
    void drawMesh(const RenderCommand& command, const float* projection);
    void uploadMeshCache(const Mesh& mesh, TextureSource* texture);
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

    // What is bound now, so unchanged state is not set again.
    GlProgram* boundProgram_ = nullptr;
    GLuint boundTexture_ = 0;
    GLuint boundSampler_ = 0;
    BlendMode boundBlend_ = BlendMode::Auto;

    std::vector<GpuResources::Release> released_;
    std::vector<BatchVertex> meshScratch_;
};

} // namespace display::gl
