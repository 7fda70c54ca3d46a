#pragma once

#include "platform/display/RenderDevice.h"

// What the framework needs of the window it draws into; the SDL back end implements
// it. Sizes are in pixels of the drawable (on a high-DPI screen more than the window's
// size in the system's units).

namespace display {

class Window {
public:
    virtual ~Window() = default;

    // nullptr when the window has no GPU context.
    virtual RenderDevice* renderDevice() = 0;
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    // Dots per inch of the screen the window is on.
    virtual double dpi() const = 0;
    // Shows the frame just rendered.
    virtual void present() = 0;

    // The system's idle handling: enabled lets the screen dim and lock as usual;
    // disabled keeps it awake (during play).
    virtual void setScreenSaverEnabled(bool enabled) = 0;
    virtual bool isScreenSaverEnabled() const = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    // Typed text ("textInput") and an on-screen keyboard where there is one, while a
    // text input has the focus.
    virtual void setTextInputActive(bool active) = 0;
    // What the system does with a back key nobody prevented: on Android, leave the app;
    // on a desktop nothing.
    virtual void performBackKeyDefault() = 0;
};

} // namespace display
