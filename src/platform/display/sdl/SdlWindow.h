#pragma once

#include "platform/display/framework/Window.h"
#include "platform/display/gl/GlRenderer.h"

#include <memory>
#include <stdexcept>
#include <string>

struct SDL_Window;

// A resizable, high-DPI aware SDL window with an OpenGL ES 3.0 context (with a
// stencil buffer, vsync on) and the GL renderer that draws into it. Headless, it uses
// SDL's offscreen driver: on Mesa's llvmpipe a real GL ES context without a display,
// for tests, screenshots and automated play.
//
// Construction throws SdlError when SDL, the window or the context cannot be made.
// The renderer is destroyed before the context; recreateGraphicsContext replaces both
// (after a lost context, and in tests that prove textures survive one). One thread:
// the one that made it.

namespace display::sdl {

class SdlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SdlWindowOptions {
    std::string title = "Quibly";
    // In the system's window units; a high-DPI drawable has more pixels.
    int width = 320;
    int height = 480;
    bool headless = false;
    bool resizable = true;
    bool vsync = true;
};

class SdlWindow : public Window {
public:
    using Options = SdlWindowOptions;

    explicit SdlWindow(const Options& options = {});
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    RenderDevice* renderDevice() override { return renderer_.get(); }
    gl::GlRenderer& renderer() { return *renderer_; }
    int drawableWidth() const override;
    int drawableHeight() const override;
    double dpi() const override;
    void present() override;
    void setScreenSaverEnabled(bool enabled) override;
    bool isScreenSaverEnabled() const override;
    void setDisplayMode(DisplayMode mode) override;
    void setTextInputActive(bool active) override;
    void setTextInputRect(const Rectangle& pixels) override;
    bool recreateGraphicsContext() override;
    // Whether the context went away while the app was in the background.
    bool isContextLost();
    void performBackKeyDefault() override;

    SDL_Window* handle() const { return window_; }
    unsigned windowId() const;
    // Drawable pixels per window unit, horizontally and vertically.
    double pixelRatioX() const;
    double pixelRatioY() const;

private:
    void makeContext();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<gl::GlRenderer> renderer_;
};

} // namespace display::sdl
