#include "platform/display/sdl/SdlWindow.h"

#include "platform/display/gl/GlRenderer.h"
#include "platform/display/sdl/X11Display.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace display::sdl {

namespace {

bool isSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Drivers that draw into memory: SDL falls back to them when no display answers.
bool drawsUnseen(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::string displayNames()
{
    std::string names;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (isSet(variable))
            names += std::string(names.empty() ? "" : ", ") + variable + "=" + std::getenv(variable);
    return names;
}

} // namespace

SdlWindow::SdlWindow(const Options& options)
{
    // A window meant to be seen needs a display; SDL_VIDEODRIVER may still ask for any
    // driver on purpose.
    const bool needsDisplay = !options.headless && !isSet("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
    if (needsDisplay && displayNames().empty())
        throw NoDisplayError("there is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // No compositor named: the display is X's, and an X server that does not answer is
    // the answer (SDL would go on to look for a compositor, and then draw unseen).
    if (needsDisplay && !isSet("WAYLAND_DISPLAY"))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
#endif
    if (options.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#ifdef SDL_HINT_IME_SUPPORT_EXTENDED_TEXT
    // Long compositions arrive whole (SDL_TEXTEDITING_EXT) instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
#endif
    int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (needsDisplay)
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        std::string error = SDL_GetError();
        if (needsDisplay)
            throw NoDisplayError("the display does not answer (" + displayNames() + "): " + error);
        throw SdlError("SDL video does not start: " + error);
    }
    if (needsDisplay && drawsUnseen(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw NoDisplayError("the display does not answer (" + displayNames() + ")");
    }
    // One extra hold on the GL library keeps the driver loaded for the life of the
    // program: a window made after another reuses it, and the driver's own leftovers
    // stay attributable (to suppress them in leak checks).
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLoaded;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.headless)
        flags |= SDL_WINDOW_HIDDEN;
    int width = options.width, height = options.height;
    const bool fits = options.fitToScreen && !options.headless;
    if (fits)
        fitToUsableArea(width, height, 0, 0);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlError("SDL window cannot be made: " + error);
    }
    try {
        makeContext();
    } catch (...) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
    // A window manager's frame is known only once the window shows.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (fits && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0) {
        int framedWidth = options.width, framedHeight = options.height;
        fitToUsableArea(framedWidth, framedHeight, left + right, top + bottom);
        if (framedWidth < width) {
            SDL_SetWindowSize(window_, framedWidth, framedHeight);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    pixelZoom_ = std::min(double(drawableWidth()) / std::max(1, options.width),
                          double(drawableHeight()) / std::max(1, options.height));
    if (!options.headless)
        X11Display::watchConnection(window_);
    // Desktop SDL starts with text input on; it belongs to a focused text field.
    SDL_StopTextInput();
    if (options.vsync && !options.headless)
        SDL_GL_SetSwapInterval(1);
}

void SdlWindow::fitToUsableArea(int& width, int& height, int frameWidth, int frameHeight)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= frameWidth || usable.h <= frameHeight)
        return;
    double zoom = std::min({1.0, double(usable.w - frameWidth) / std::max(1, width),
                            double(usable.h - frameHeight) / std::max(1, height)});
    width = std::max(1, int(width * zoom));
    height = std::max(1, int(height * zoom));
}

void SdlWindow::makeContext()
{
    context_ = SDL_GL_CreateContext(window_);
    if (!context_)
        throw SdlError(std::string("GL ES 3 context cannot be made: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    try {
        renderer_ = std::make_unique<gl::GlRenderer>();
    } catch (...) {
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        throw;
    }
}

bool SdlWindow::recreateGraphicsContext()
{
    renderer_.reset();
    if (context_)
        SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    try {
        makeContext();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool SdlWindow::isContextLost()
{
    return !context_ || SDL_GL_MakeCurrent(window_, context_) != 0;
}

SdlWindow::~SdlWindow()
{
    if (isDisplayLost()) {
        // Whatever would ask the dead server (the context, the window, the screen saver)
        // is left to the end of the process; the renderer's GL names go with it.
        renderer_.reset();
        return;
    }
    if (context_)
        SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    if (context_)
        SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    // SDL's video stays up until the program ends: quitting it unloads the GL driver,
    // and the driver's own leftovers could no longer be told from ours.
}

RenderDevice* SdlWindow::renderDevice()
{
    return isDisplayLost() ? nullptr : renderer_.get();
}

bool SdlWindow::isDisplayLost() const
{
    return X11Display::isConnectionLost();
}

int SdlWindow::drawableWidth() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::drawableHeight() const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

double SdlWindow::pixelRatioX() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w > 0 ? double(drawableWidth()) / w : 1;
}

double SdlWindow::pixelRatioY() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h > 0 ? double(drawableHeight()) / h : 1;
}

double SdlWindow::dpi() const
{
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        return ddpi;
    return 160;  // the base density of phones, when the system does not say
}

void SdlWindow::present()
{
    if (!isDisplayLost())
        SDL_GL_SwapWindow(window_);
}

void SdlWindow::setScreenSaverEnabled(bool enabled)
{
    if (isDisplayLost())
        return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool SdlWindow::isScreenSaverEnabled() const
{
    return SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

void SdlWindow::setDisplayMode(DisplayMode mode)
{
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    SDL_SetWindowFullscreen(window_, mode == DisplayMode::Normal ? 0 : SDL_WINDOW_FULLSCREEN);
#else
    (void)mode;
#endif
}

bool SdlWindow::isFullScreen() const
{
    return coversScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::setFullScreen(bool fullScreen)
{
    if (isDisplayLost() || fullScreen == isFullScreen())
        return;
    if (fullScreen) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_Rect screen;
        // Full screen is the window manager's to grant; without one the window covers
        // its display itself.
        if (X11Display::hasWindowManager(window_) || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        coversScreen_ = true;
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        return;
    }
    if (!coversScreen_)
        SDL_SetWindowFullscreen(window_, 0);
    coversScreen_ = false;
    // Not every window manager gives the window its place and size back.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
}

void SdlWindow::setTextInputActive(bool active)
{
    if (isDisplayLost())
        return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlWindow::setTextInputRect(const Rectangle& pixels)
{
    // SDL takes window units.
    double rx = pixelRatioX(), ry = pixelRatioY();
    SDL_Rect r{int(pixels.x / rx), int(pixels.y / ry), int(pixels.width / rx), int(pixels.height / ry)};
    SDL_SetTextInputRect(&r);
}

void SdlWindow::performBackKeyDefault()
{
#ifdef __ANDROID__
    SDL_AndroidBackButton();
#endif
}

unsigned SdlWindow::windowId() const
{
    return SDL_GetWindowID(window_);
}

} // namespace display::sdl
