#include "platform/display/sdl/SdlWindow.h"

#include "platform/display/gl/GlRenderer.h"

#include <SDL2/SDL.h>

namespace display::sdl {

SdlWindow::SdlWindow(const Options& options)
{
    if (options.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#ifdef SDL_HINT_IME_SUPPORT_EXTENDED_TEXT
    // Long compositions arrive whole (SDL_TEXTEDITING_EXT) instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw SdlError(std::string("SDL video does not start: ") + SDL_GetError());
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
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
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
    // Desktop SDL starts with text input on; it belongs to a focused text field.
    SDL_StopTextInput();
    if (options.vsync && !options.headless)
        SDL_GL_SetSwapInterval(1);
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

RenderDevice* SdlWindow::renderDevice()
{
    return renderer_.get();
}

SdlWindow::~SdlWindow()
{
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
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::setScreenSaverEnabled(bool enabled)
{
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

void SdlWindow::setTextInputActive(bool active)
{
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
