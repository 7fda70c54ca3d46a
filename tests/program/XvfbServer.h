#pragma once

#include "support/ChildProcess.h"

#include <memory>
#include <optional>
#include <string>

// An X server of its own for the program tests that need a real window: Xvfb with one
// 1280 x 1024 screen and no window manager, on a display number it picks itself
// (-displayfd), so test runs side by side never share a server. Besides naming its
// display it does what a user does to a window: tells where it stands, resizes it, and
// ends the session under it (kill).
//
// A test suite makes one and shares it between its cases. Each query opens a
// connection of its own and closes it, so the test process holds none when the server
// goes.

namespace testsupport {

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class XvfbServer {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    // Whether the Xvfb program is on the PATH (Debian's xvfb).
    static bool isInstalled();

    // Throws std::runtime_error when the server does not come up.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    // The top-level window of that name, relative to the screen; none without one.
    std::optional<WindowGeometry> window(const std::string& name) const;
    void resizeWindow(const std::string& name, int width, int height) const;
    // The server ends at once (SIGKILL), as when a session dies.
    void kill();

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

} // namespace testsupport
