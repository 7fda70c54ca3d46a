#include "platform/display/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

namespace display::sdl {

SdlWindow::SdlWindow(const Options& options)
{
    if (options.headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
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
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlError("GL ES 3 context cannot be made: " + error);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Desktop SDL starts with text input on; it belongs to a focused text field.
    SDL_StopTextInput();
    if (options.vsync && !options.headless)
        SDL_GL_SetSwapInterval(1);
    try {
        renderer_ = std::make_unique<gl::GlRenderer>();
    } catch (...) {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

SdlWindow::~SdlWindow()
{
    SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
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

void SdlWindow::setFullScreen(bool fullScreen)
{
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::setTextInputActive(bool active)
{
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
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
