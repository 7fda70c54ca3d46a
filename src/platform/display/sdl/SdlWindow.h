#pragma once

#include "platform/display/framework/Window.h"

#include <memory>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace display::gl {
class GlRenderer;
}

// A resizable, high-DPI aware SDL window with an OpenGL ES 3.0 context (with a
// stencil buffer, vsync on) and the GL renderer that draws into it. Headless, it uses
// SDL's offscreen driver: on Mesa's llvmpipe a real GL ES context without a display,
// for tests, screenshots and automated play. A window that is not headless needs a
// display: without one it is NoDisplayError, never SDL's silent fallback to an
// invisible window (unless SDL_VIDEODRIVER asks for that driver).
//
// Fitted to the screen, a window larger than the desktop's usable area opens at the
// largest size that fits, with its aspect kept; pixelZoom says by how much. Full
// screen takes the display's whole desktop and gives the window its size back.
//
// When the display goes away under a running window (the X server ends), the window
// is lost: it offers no render device any more, and neither draws nor talks to the
// display again, so the program can quit in order (isDisplayLost).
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

// There is no display to open a window on.
class NoDisplayError : public SdlError {
public:
    using SdlError::SdlError;
};

struct SdlWindowOptions {
    std::string title = "Quibly";
    // In the system's window units; a high-DPI drawable has more pixels.
    int width = 320;
    int height = 480;
    bool headless = false;
    bool resizable = true;
    bool vsync = true;
    // Shrinks a window larger than the display's usable area to fit it, aspect kept.
    bool fitToScreen = false;
};

class SdlWindow : public Window {
public:
    using Options = SdlWindowOptions;

    explicit SdlWindow(const Options& options = {});
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Null once the display is lost.
    RenderDevice* renderDevice() override;
    int drawableWidth() const override;
    int drawableHeight() const override;
    double dpi() const override;
    double pixelZoom() const override { return pixelZoom_; }
    bool isFullScreen() const override;
    void setFullScreen(bool fullScreen) override;
    // The display went away under the window (the X server ended).
    bool isDisplayLost() const;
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
    // Shrinks the size to the largest that fits the usable area with a window frame of
    // that size around it, aspect kept.
    static void fitToUsableArea(int& width, int& height, int frameWidth, int frameHeight);

    SDL_Window* window_ = nullptr;
    double pixelZoom_ = 1;
    // Where to go back to from full screen, in window units.
    int windowedX_ = 0;
    int windowedY_ = 0;
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    // Full screen without a window manager: the window itself covers the display.
    bool coversScreen_ = false;
    void* context_ = nullptr;
    std::unique_ptr<gl::GlRenderer> renderer_;
};

} // namespace display::sdl
