#pragma once

#include "platform/runtime/RunLoop.h"

#include <functional>
#include <map>
#include <memory>

union SDL_Event;

// Reads SDL's events once per turn of the run loop and hands them to the framework:
//  - the mouse is one finger (hovering while no button is down), SDL's touch fingers
//    are fingers; positions become stage points; the wheel becomes "mouseWheel" at
//    the pointer;
//  - keys become "keyDown" / "keyUp" with desktop key codes; Escape and Android's back
//    key are the back key; typed text becomes "textInput", the input method's
//    composition "textEditing";
//  - a lost GPU context (SDL's device reset, or a context gone when the app comes back
//    from the background) is handled by the framework (a new context, textures
//    restored);
//  - a resized window resizes the viewport;
//  - SDL's application events (a phone's app going to the background and back)
//    deactivate and activate the app (platform::AppLifecycle); touches that are down
//    when the app goes to the background, or the window loses the focus, are
//    cancelled;
//  - where the video driver can sleep until the next event (X11, Wayland, Windows,
//    macOS), the run loop sleeps in SDL's wait, so an idle game wakes only for its
//    timers, completions and the window's events; headless (SDL's offscreen driver)
//    it sleeps on a pipe that completions and SIGINT/SIGTERM wake
//    (SignalPipeWaiter); elsewhere it polls each frame interval;
//  - quitting (closing the window, Ctrl+Q, SIGTERM or SIGINT) first deactivates the
//    app, so what is saved on deactivation is saved on a desktop too, then calls onQuit
//    (by default it stops the run loop); the display going away (the X server ended)
//    quits the same way, once, and the pump reads no more events. That is noticed
//    inside whatever call found the connection broken, where the driver cannot be
//    trusted to go on: after the quit, onDisplayLost ends the program there (see
//    X11Display).
//
// Loop thread only; the framework and the window must outlive the pump.

namespace display {
class Framework;
}

namespace display::sdl {

class SdlWindow;
class SignalPipeWaiter;

class SdlEventPump {
public:
    SdlEventPump(Framework& framework, SdlWindow& window, platform::RunLoop& loop);
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    void setOnQuit(std::function<void()> onQuit) { onQuit_ = std::move(onQuit); }
    void setOnDisplayLost(std::function<void()> onDisplayLost) { onDisplayLost_ = std::move(onDisplayLost); }
    // Reads every pending event.
    void poll();
    // Handles one event (tests feed their own).
    void handle(const SDL_Event& event);

    // SDL's key code to the framework's.
    static int keyCode(int sdlKey, int sdlScancode);

private:
    class Waiter;
    void quit();
    void displayLost();
    int fingerId(long long sdlFinger);

    Framework& framework_;
    SdlWindow& window_;
    platform::RunLoop& loop_;
    platform::ListenerId poller_;
    std::shared_ptr<Waiter> waiter_;
    std::shared_ptr<SignalPipeWaiter> signalWaiter_;
    std::function<void()> onQuit_;
    std::function<void()> onDisplayLost_;
    bool mouseDown_ = false;
    bool displayLost_ = false;
    std::map<long long, int> fingers_;
    int nextFinger_ = 1;
};

} // namespace display::sdl
