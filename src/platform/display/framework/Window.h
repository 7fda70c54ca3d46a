#pragma once

#include "platform/display/geom/Rectangle.h"
#include "platform/display/scene/RenderDevice.h"

// What the framework needs of the window it draws into; the SDL back end implements
// it. Sizes are in pixels of the drawable (on a high-DPI screen more than the window's
// size in the system's units).

namespace display {

// How the application takes the screen of a phone or tablet: Normal leaves the system
// bars showing; FullScreen is the platform's full-screen mode (an iPad's); Interactive
// full screen hides the bars while still taking touches and keys everywhere.
enum class DisplayMode { Normal, FullScreen, InteractiveFullScreen };

class Window {
public:
    virtual ~Window() = default;

    // nullptr when the window has no GPU context.
    virtual RenderDevice* renderDevice() = 0;
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    // Dots per inch of the screen the window is on.
    virtual double dpi() const = 0;
    // Drawable pixels per pixel of the screen the game is laid out for: 1, unless a
    // desktop window shows a device's screen larger than the desktop, shrunk to fit.
    virtual double pixelZoom() const { return 1; }
    // Shows the frame just rendered.
    virtual void present() = 0;

    // The system's idle handling: enabled lets the screen dim and lock as usual;
    // disabled keeps it awake (during play).
    virtual void setScreenSaverEnabled(bool enabled) = 0;
    virtual bool isScreenSaverEnabled() const = 0;
    // A phone's or tablet's screen follows the mode; a desktop window keeps the frame
    // and size its user gave it.
    virtual void setDisplayMode(DisplayMode mode) = 0;
    // A desktop window can take the whole screen and give it back (its drawable then
    // changes size); a phone's or tablet's screen is always whole.
    virtual bool isFullScreen() const { return false; }
    virtual void setFullScreen(bool) {}
    // Typed text ("textInput") and an on-screen keyboard where there is one, while a
    // text input has the focus.
    virtual void setTextInputActive(bool active) = 0;
    // Where the focused text input lies (drawable pixels), so the input method's
    // candidate list and the on-screen keyboard leave it visible.
    virtual void setTextInputRect(const Rectangle&) {}
    // After the GPU context was lost (a phone's app sent to the background): makes a
    // new context and renderer; false when the window cannot.
    virtual bool recreateGraphicsContext() { return false; }
    // What the system does with a back key nobody prevented: on Android, leave the app;
    // on a desktop nothing.
    virtual void performBackKeyDefault() = 0;
};

} // namespace display
