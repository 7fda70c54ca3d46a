/*
 * Hooks Xlib's handling of a broken connection and asks the X server about its window manager.
 * watchConnection installs two handlers; when the connection breaks, Xlib runs the first and then
 * the second, which calls the stored callback. Both set one shared flag that nothing here clears,
 * so a loss stays known for the rest of the process. Built without X11 support, the handlers drop
 * out and the queries give fixed answers.
 */
#include "platform/display/sdl/X11Display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace display::sdl {

namespace {

bool connectionLost = false;
std::function<void()>& onConnectionLost()
{
    static std::function<void()> onLost;
    return onLost;
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(QUIBLY_WITH_X11)
// What Xlib prints on a broken connection would be the last word of a dying program;
// the program says itself that the display went away.
int onIoError(Display*)
{
    connectionLost = true;
    return 0;
}

void onIoErrorExit(Display*, void*)
{
    connectionLost = true;
    // An empty std::function throws when called, so having no callback set must be checked for.
    if (onConnectionLost())
        onConnectionLost()();
}

Display* x11Display(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL checks the version the caller filled in, so this must precede the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}
#endif

} // namespace

void X11Display::watchConnection(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QUIBLY_WITH_X11)
    if (Display* display = x11Display(window)) {
        XSetIOErrorHandler(onIoError);
        XSetIOErrorExitHandler(display, onIoErrorExit, nullptr);
    }
#else
    (void)window;
#endif
}

void X11Display::setOnConnectionLost(std::function<void()> onLost)
{
    onConnectionLost() = std::move(onLost);
}

bool X11Display::isConnectionLost()
{
    return connectionLost;
}

bool X11Display::hasWindowManager(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11) && defined(QUIBLY_WITH_X11)
    Display* display = x11Display(window);
    // After a loss this answers without sending the dead connection another request.
    if (!display || connectionLost)
        return true;
    // An EWMH window manager names its check window on the root window.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // Asked only for an existing atom, Xlib gives None if no client ever created it.
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                    &format, &count, &after, &value) == Success &&
                 value && count > 0;
    if (value)
        XFree(value);
    return found;
#else
    (void)window;
    return true;
#endif
}

} // namespace display::sdl
