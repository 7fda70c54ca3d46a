/*
 * Drains SDL's event queue from a run loop poller and translates each event into calls on the
 * framework. Between turns the loop sleeps in a waiter chosen by the video driver: SDL's own wait,
 * a signal pipe, or the loop's default when neither is installed. Window close, Ctrl+Q, signals
 * and a lost display all end in the same quit step, which deactivates the app before the quit
 * callback runs. Mouse and finger state is kept here across events, because a motion event's
 * meaning depends on the presses before it.
 */
#include "platform/display/sdl/SdlEventPump.h"

#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/display/sdl/SdlWindow.h"
#include "platform/display/sdl/SignalPipeWaiter.h"
#include "platform/display/sdl/X11Display.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace display::sdl {

namespace {
// SDL reports no driver until its video subsystem is up; that counts as no match.
bool videoDriverIs(std::initializer_list<const char*> names)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::any_of(names.begin(), names.end(), [driver](const char* name) {
               return std::strcmp(driver, name) == 0;
           });
}

// The video drivers that can sleep until the window system has an event and be woken
// from another thread (SDL 2.0.22 on). Offscreen, where no event comes from a window
// system, the loop sleeps on a pipe instead; on a phone's it polls once a frame
// interval.
bool driverCanWait()
{
    return videoDriverIs({"x11", "wayland", "windows", "cocoa"});
}
} // namespace

// The run loop sleeps in SDL's wait for the window's next event; a completion posted
// by a worker wakes it with an event of its own, which the pump then drops.
class SdlEventPump::Waiter : public platform::RunLoop::Waiter {
public:
    explicit Waiter(std::uint32_t wakeType) : wakeType_(wakeType) {}

    void wait(double ms) override
    {
        // A timeout of 0 skips the sleep, so the loop goes straight on to its next turn.
        int timeout = timeoutMs(ms);
        if (timeout != 0)
            SDL_WaitEventTimeout(nullptr, timeout);  // leaves the event for poll()
    }
    void wake() override
    {
        // SDL_PushEvent may be called from any thread, which lets a worker end the wait. The event
        // carries nothing but its type and falls through to the default case of handle().
        SDL_Event event{};
        event.type = wakeType_;
        SDL_PushEvent(&event);
    }

private:
    std::uint32_t wakeType_;
};

// The default quit action holds the loop by reference, so the loop must outlive the pump just as
// the framework and the window must.
SdlEventPump::SdlEventPump(Framework& framework, SdlWindow& window, platform::RunLoop& loop)
    : framework_(framework), window_(window), loop_(loop), onQuit_([&loop] { loop.stop(); })
{
    poller_ = loop_.addPoller([this] { poll(); });
    X11Display::setOnConnectionLost([this] { displayLost(); });
    if (driverCanWait()) {
        // SDL returns the largest 32-bit value when it has no event types left to give. Without a
        // type of its own a wake could not be told from other events, so the loop then keeps its
        // default waiter.
        std::uint32_t wakeType = SDL_RegisterEvents(1);
        if (wakeType != std::uint32_t(-1)) {
            waiter_ = std::make_shared<Waiter>(wakeType);
            loop_.setWaiter(waiter_);
        }
    } else if (videoDriverIs({"offscreen"})) {
        signalWaiter_ = SignalPipeWaiter::install();
        if (signalWaiter_)
            loop_.setWaiter(signalWaiter_);
    }
}

SdlEventPump::~SdlEventPump()
{
    // The connection callback and the poller both capture this, so both are withdrawn before the
    // members go away.
    X11Display::setOnConnectionLost(nullptr);
    // The loop's waiter is reset only if the constructor replaced it.
    if (waiter_ || signalWaiter_)
        loop_.setWaiter(nullptr);
    loop_.removePoller(poller_);
}

void SdlEventPump::poll()
{
    // A signal becomes an ordinary SDL_QUIT, pushed before the queue is drained, so this same call
    // handles it, after the events already waiting.
    if (signalWaiter_ && signalWaiter_->takeQuitSignal()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    SDL_Event event;
    // The display is checked again before each read, since handling an event or reading the queue
    // can itself be what finds the connection broken.
    while (!window_.isDisplayLost() && SDL_PollEvent(&event))
        handle(event);
    if (window_.isDisplayLost())
        displayLost();
}

void SdlEventPump::displayLost()
{
    // Both the connection callback and poll() can report the same loss; the flag is set before
    // quitting, so a nested or later report does nothing.
    if (displayLost_)
        return;
    displayLost_ = true;
    platform::Log::write("[Warning] The display went away: quitting");
    quit();
    if (onDisplayLost_)
        onDisplayLost_();
}

void SdlEventPump::quit()
{
    platform::AppLifecycle::notifyDeactivated();
    // The callback can be empty if setOnQuit was given an empty function; the app is still
    // deactivated.
    if (onQuit_)
        onQuit_();
}

// Maps SDL's 64-bit finger ids to small numbers counted from 1. Numbers are not reused: if the
// first finger gets 1 and lifts, the next touch gets 2, even when SDL repeats its own id.
int SdlEventPump::fingerId(long long sdlFinger)
{
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end())
        return it->second;
    int id = nextFinger_++;
    fingers_[sdlFinger] = id;
    return id;
}

// The back keys are tested first, so Escape does not reach the ASCII fallback as 27.
int SdlEventPump::keyCode(int sdlKey, int sdlScancode)
{
    if (sdlScancode == SDL_SCANCODE_AC_BACK || sdlKey == SDLK_ESCAPE || sdlKey == SDLK_AC_BACK)
        return Keyboard::BACK;
    // SDL names letter keys by their lower-case character, while the framework's codes use upper
    // case: SDLK_c (99) gives 'A' + 2 = 67.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return 'A' + (sdlKey - SDLK_a);
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return '0' + (sdlKey - SDLK_0);
    // Relies on F1 to F12 being consecutive on both sides, so F5 becomes Keyboard::F1 + 4.
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return Keyboard::F1 + (sdlKey - SDLK_F1);
    switch (sdlKey) {
    case SDLK_BACKSPACE: return Keyboard::BACKSPACE;
    case SDLK_TAB: return Keyboard::TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Keyboard::ENTER;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Keyboard::SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Keyboard::CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return Keyboard::ALT;
    case SDLK_SPACE: return Keyboard::SPACE;
    case SDLK_PAGEUP: return Keyboard::PAGE_UP;
    case SDLK_PAGEDOWN: return Keyboard::PAGE_DOWN;
    case SDLK_END: return Keyboard::END;
    case SDLK_HOME: return Keyboard::HOME;
    case SDLK_LEFT: return Keyboard::LEFT;
    case SDLK_UP: return Keyboard::UP;
    case SDLK_RIGHT: return Keyboard::RIGHT;
    case SDLK_DOWN: return Keyboard::DOWN;
    case SDLK_DELETE: return Keyboard::DELETE;
    case SDLK_MENU: return Keyboard::MENU;
    // Other ASCII keys keep their value, such as ';' as 59. SDL's codes for keys without a
    // character are far above 127 and become 0.
    default: return sdlKey < 128 ? sdlKey : 0;
    }
}

void SdlEventPump::handle(const SDL_Event& event)
{
    // Mouse positions come in window units, which differ from pixels on high-density screens: with
    // a pixel ratio of 2, x = 100 becomes 200 before the framework maps it to the stage.
    auto toStage = [this](double windowX, double windowY) {
        return framework_.drawableToStage(windowX * window_.pixelRatioX(), windowY * window_.pixelRatioY());
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touch screens also send mouse events; their fingers come as fingers.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        {
            Point p = toStage(event.button.x, event.button.y);
            // Remembered for later motion events, which count as a drag while the button is down
            // and as hovering otherwise.
            mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
            framework_.touchProcessor().enqueueMouse(mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, p.x, p.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        {
            Point p = toStage(event.motion.x, event.motion.y);
            framework_.touchProcessor().enqueueMouse(mouseDown_ ? TouchPhase::Moved : TouchPhase::Hover, p.x, p.y);
        }
        break;
    case SDL_MOUSEWHEEL:
        // A touch screen's scrolling comes as fingers. The deltas keep the direction the
        // user chose for the system (natural scrolling included).
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        {
            Point p = toStage(event.wheel.mouseX, event.wheel.mouseY);
            framework_.dispatchWheel(p.x, p.y, event.wheel.preciseX, event.wheel.preciseY);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 over the window.
        Point p = framework_.drawableToStage(event.tfinger.x * window_.drawableWidth(),
                                             event.tfinger.y * window_.drawableHeight());
        int id = fingerId(event.tfinger.fingerId);
        TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
        framework_.touchProcessor().enqueue(id, phase, p.x, p.y);
        // Forgotten only after the end was queued under its number, so the map holds just the
        // fingers that are down.
        if (phase == TouchPhase::Ended)
            fingers_.erase(event.tfinger.fingerId);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& key = event.key.keysym;
        bool ctrl = key.mod & KMOD_CTRL, shift = key.mod & KMOD_SHIFT, alt = key.mod & KMOD_ALT;
        // The press is consumed here and is not dispatched as a key; the release of Q still is.
        if (event.type == SDL_KEYDOWN && ctrl && key.sym == SDLK_q) {
            quit();
            break;
        }
        int code = keyCode(key.sym, key.scancode);
        // Only printable ASCII gives a character code; other keys report 0.
        int charCode = key.sym >= 32 && key.sym < 127 ? key.sym : 0;
        // Shift changes letters only: 'a' (97) becomes 'A' (65), but Shift+1 still reports '1'.
        // Text as the keyboard layout produces it comes through SDL_TEXTINPUT.
        if (shift && charCode >= 'a' && charCode <= 'z')
            charCode -= 32;
        framework_.dispatchKey(event.type == SDL_KEYDOWN ? Event::KEY_DOWN : Event::KEY_UP, code, charCode,
                               {.ctrl = ctrl, .shift = shift, .alt = alt});
        break;
    }
    case SDL_TEXTINPUT:
        framework_.dispatchTextInput(event.text.text);
        break;
    case SDL_TEXTEDITING:
        framework_.dispatchTextEditing(event.edit.text, event.edit.start, event.edit.length);
        break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
    case SDL_TEXTEDITING_EXT:
        // A composition too long for the plain event (SDL_HINT_IME_SUPPORT_EXTENDED_TEXT).
        framework_.dispatchTextEditing(event.editExt.text ? event.editExt.text : "", event.editExt.start,
                                       event.editExt.length);
        // SDL leaves the extended text to whoever takes the event, so it is freed here, once the
        // dispatch has read it.
        SDL_free(event.editExt.text);
        break;
#endif
    case SDL_RENDER_DEVICE_RESET:
        framework_.handleLostContext();
        break;
    case SDL_WINDOWEVENT:
        // An exposed window needs its picture again though the tree did not change, hence the
        // forced redraw. A pointer leaving with no button down ends its hover at (-1, -1), outside
        // the stage; during a drag the touch is left running.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            framework_.onDrawableResized();
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            framework_.stage().setRequiresRedraw();
        else if (event.window.event == SDL_WINDOWEVENT_LEAVE && !mouseDown_)
            framework_.touchProcessor().enqueue(TouchProcessor::MOUSE_ID, TouchPhase::Ended, -1, -1);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_)
            framework_.touchProcessor().cancelTouches();  // the press belongs to someone else now
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        // Touches are cancelled before the app is deactivated.
        framework_.touchProcessor().cancelTouches();
        platform::AppLifecycle::notifyDeactivated();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        // A lost context is dealt with before the app is told that it is active again.
        if (window_.isContextLost())
            framework_.handleLostContext();
        platform::AppLifecycle::notifyActivated();
        break;
    case SDL_QUIT:
        quit();
        break;
    default:
        break;
    }
}

} // namespace display::sdl
