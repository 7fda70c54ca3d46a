#pragma once

#include <functional>

struct SDL_Window;

// What an SDL window on X11 needs to know of its X server that SDL does not say.
//
// A broken connection (the server killed, its session ended): Xlib's own answer is to
// end the program from inside whatever call noticed it, with the game's objects alive
// and nothing saved. Watched, the connection counts as lost and onLost runs inside that
// call, so the program can save and end there. Returning into the caller is not safe
// with every driver: Mesa's software rasterizer takes the failed call's unfilled
// answers for the drawable's size and crashes in its next draw, so onLost should not
// return; when it does, the call returns and the program goes on without the display.
//
// A window manager: full screen is a request to it; on a bare server (a kiosk, Xvfb)
// nobody would act on it, and the window has to cover the screen itself.
//
// For windows on other systems (Wayland, the offscreen driver) neither applies. Loop
// thread only: the loss is noticed inside an Xlib call of the thread that made the
// window.

namespace display::sdl {

class X11Display {
public:
    static void watchConnection(SDL_Window* window);
    static void setOnConnectionLost(std::function<void()> onLost);
    static bool isConnectionLost();
    // True off X11 as well: only a bare X server has nobody to ask.
    static bool hasWindowManager(SDL_Window* window);
};

} // namespace display::sdl
