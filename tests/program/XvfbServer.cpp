/*
 * Starts Xvfb as a child process, learns its display number from its output, and then looks at
 * windows through Xlib. The constructor returns only once display_ is set, and the window queries
 * rely on that. Each query opens a Connection, searches the window tree from the root by name,
 * asks or changes what it needs and disconnects. The server's life is tied to server_, whose
 * destruction kills a process that still runs.
 */
#include "XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// Walks PATH as a shell would, taking the first executable match. For "/a:/b" it tries "/a/Xvfb",
// then "/b/Xvfb". An empty entry gives the relative path "Xvfb", the current directory.
std::optional<std::filesystem::path> findXvfb()
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // start may equal the size when PATH ends in a colon; substr then gives an empty last entry
    // instead of throwing.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        // For the last entry end is npos, and substr cuts the oversized length off at the end of
        // the string.
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / "Xvfb";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

// Depth first through the window tree: SDL's window is a child of the root without a
// window manager, deeper with one.
Window findNamed(::Display* display, Window window, const std::string& name)
{
    char* found = nullptr;
    // Xlib allocates the name, so it is freed before either way out.
    if (XFetchName(display, window, &found) && found) {
        bool same = name == found;
        XFree(found);
        if (same)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    // The search stops at the first match, but the list of children is freed below in either case.
    Window match = 0;
    for (unsigned i = 0; i < count && !match; ++i)
        match = findNamed(display, children[i], name);
    if (children)
        XFree(children);
    return match;
}

// One connection for one question.
class Connection {
public:
    explicit Connection(const std::string& display) : display_(XOpenDisplay(display.c_str()))
    {
        // When the constructor throws, the destructor does not run, so XCloseDisplay is not
        // reached with a null display.
        if (!display_)
            throw std::runtime_error("cannot connect to the X server " + display);
    }
    ~Connection() { XCloseDisplay(display_); }
    ::Display* get() const { return display_; }

private:
    ::Display* display_;
};

} // namespace

bool XvfbServer::isInstalled()
{
    return findXvfb().has_value();
}

XvfbServer::XvfbServer()
{
    std::optional<std::filesystem::path> xvfb = findXvfb();
    if (!xvfb)
        throw std::runtime_error("Xvfb is not installed");
    std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    // The display number comes on standard output, once the server accepts clients.
    server_ = std::make_unique<ChildProcess>(*xvfb, std::vector<std::string>{"-displayfd", "1", "-screen", "0", screen,
                                                                            "-nolisten", "tcp"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Standard error arrives in the same lines, so only a line made of digits alone counts as the
    // number: "99" becomes ":99", and a warning is passed over.
    while (display_.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& line : server_->lines())
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                display_ = ":" + line;
        if (display_.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Throwing here still destroys server_, which is already built, so a half-started server is
    // killed.
    if (display_.empty())
        throw std::runtime_error("Xvfb did not come up:\n" + server_->output());
}

XvfbServer::~XvfbServer() = default;

std::optional<WindowGeometry> XvfbServer::window(const std::string& name) const
{
    Connection connection(display_);
    ::Display* x = connection.get();
    Window window = findNamed(x, DefaultRootWindow(x), name);
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(x, window, &attributes))
        return std::nullopt;
    // The attributes give a position relative to the parent window, which may be a window
    // manager's frame. Translating the window's own origin to the root gives the place on the
    // screen.
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    return WindowGeometry{left, top, attributes.width, attributes.height};
}

void XvfbServer::resizeWindow(const std::string& name, int width, int height) const
{
    Connection connection(display_);
    ::Display* x = connection.get();
    Window window = findNamed(x, DefaultRootWindow(x), name);
    if (!window)
        throw std::runtime_error("no window named " + name);
    XResizeWindow(x, window, unsigned(width), unsigned(height));
    // Waits until the server has processed the resize. The program that owns the window may still
    // have to react to it.
    XSync(x, False);
}

void XvfbServer::kill()
{
    if (!server_)
        return;
    // wait() reaps the process, so on return the server has gone and not merely been signalled.
    // display_ keeps its value.
    server_->signal(SIGKILL);
    server_->wait(10000);
}

} // namespace testsupport
