/*
 * Sets up temporary folders for a site, a device and its scripts, and starts the program against
 * servers on the loopback address. The constructor settles the port before the first run, so
 * launch can name the same address whether the server is up yet or not. Runs share the device
 * root, so what one leaves there the next one finds, while each launch replaces the process object
 * of the one before.
 */
#include "ProgramRun.h"

#include "album/serve/AlbumServer.h"
#include "platform/fs/FileSystem.h"
#include "support/album/SmallAlbum.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {
// A port that nothing listens on now (connections to it are refused), for a server that
// comes up later.
int freePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still zero, so the kernel picks a free one and getsockname writes it
    // back, in network byte order.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("no free port");
    ::close(fd);
    return ntohs(address.sin_port);
}
} // namespace

ProgramRun::ProgramRun(bool serverUp, Served served) : root_("quibly-device"), work_("quibly-run"), site_("quibly-site")
{
    if (served == Served::LevelAlbum)
        SmallAlbum::copyLevelAlbumTo(site_.path());
    else if (served == Served::SampleAlbum)
        SmallAlbum::copySampleAlbumTo(site_.path());
    else
        SmallAlbum::copyNumberedTo(site_.path(), kStandardImages, kBonusImages);
    // Every screen size finds its dimension on the server: those the album was not built
    // for serve the pictures of the smallest (a phone or tablet at 2x).
    std::filesystem::path album = site_ / "media/quibly/albums" / SmallAlbum::kName;
    for (int dimension : {1024, 1536, 2048})
        if (!std::filesystem::exists(album / std::to_string(dimension)))
            std::filesystem::copy(album / std::to_string(SmallAlbum::kDimension), album / std::to_string(dimension),
                                  std::filesystem::copy_options::recursive);
    // Zero lets bind choose the port. A server that comes up later needs its number now, because
    // launch writes it into the program's options.
    port_ = serverUp ? 0 : freePort();
    if (serverUp)
        startServer();
    analytics_.on("POST", "/analytics", [](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response{}; });
}

ProgramRun::~ProgramRun()
{
    // The process goes first, while the server can still answer it. Then stop has to precede join,
    // which waits for listen() to return; destroying a thread that is still joinable would
    // terminate the tests.
    process_.reset();
    if (server_)
        server_->stop();
    if (listening_.joinable())
        listening_.join();
}

void ProgramRun::startServer()
{
    // A second call does nothing: assigning a new thread over a joinable one would terminate the
    // tests.
    if (server_)
        return;
    server_ = std::make_unique<album::AlbumServer>(site_.path() / "media/quibly/albums" / SmallAlbum::kName, SmallAlbum::kName, [this](const std::string& line) {
        // The lock pairs with takeServerRequests, which empties the same list from the test's
        // thread.
        std::lock_guard lock(mutex_);
        serverRequests_.push_back(line);
    });
    int bound = server_->bind("127.0.0.1", port_);
    // A reserved port must be met exactly, since earlier runs may have been given it; with port
    // zero, whatever was bound is accepted.
    if (bound < 0 || (port_ != 0 && bound != port_))
        throw std::runtime_error("the album server cannot listen on its port");
    port_ = bound;
    listening_ = std::thread([this] { server_->listen(); });
}

std::filesystem::path ProgramRun::albumStore() const
{
    return root_ / "cache/com.orvane.quibly.go/albums" / SmallAlbum::kName / std::to_string(SmallAlbum::kDimension) / "etc2";
}

std::filesystem::path ProgramRun::served(const std::string& ownPath, int dimension) const
{
    return SmallAlbum::folder(site_.path(), "etc2", dimension) / ownPath;
}

std::filesystem::path ProgramRun::servedAlbum() const
{
    return site_ / "media/quibly/albums" / SmallAlbum::kName;
}

std::string ProgramRun::serverUrl(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ProgramRun::takeServerRequests()
{
    std::lock_guard lock(mutex_);
    // The list is left empty, so each line is handed out once.
    return std::exchange(serverRequests_, {});
}

ChildProcess& ProgramRun::launch(const std::vector<std::string>& options, const std::vector<std::string>& script,
                                 const ChildProcess::Environment& environment)
{
    // The counter keeps the scripts apart: run-1.script, then run-2.script.
    std::filesystem::path scriptFile = work_ / ("run-" + std::to_string(++runs_) + ".script");
    std::string text;
    for (const std::string& line : script)
        text += line + "\n";
    platform::FileSystem::writeTextFileAtomic(scriptFile, text);
    std::vector<std::string> args = {"--data-dir", root_.path().string(),
                                     "--set", "albumServer=http://127.0.0.1:" + std::to_string(port_),
                                     "--set", "analyticsUrlFormat=" + analytics_.url("/analytics?project={0}"),
                                     "--screen", "320x480", "--dpi", "160",
                                     "--exit-after", "600", "--script", scriptFile.string()};
    if (clock_ == Clock::Virtual)
        args.push_back("--virtual-time");
    ChildProcess::Environment env{{"SDL_VIDEODRIVER", "offscreen"}};
    // An empty name still counts as set here, so it also replaces the offscreen driver and leaves
    // out --headless.
    if (display_)
        env = {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", *display_}, {"WAYLAND_DISPLAY", ""}};
    else
        args.push_back("--headless");
    // The test's options follow the standard ones, so an option may occur twice, as when a test
    // adds --exit-after 900 behind the 600 above.
    args.insert(args.end(), options.begin(), options.end());
    env.insert(env.end(), environment.begin(), environment.end());
    // Reset first, or the new process would be created while the old object still exists on the
    // same device root. References from earlier launches end here.
    process_.reset();
    process_ = std::make_unique<ChildProcess>(QUIBLY_PROGRAM, args, env, work_.path());
    return *process_;
}

int ProgramRun::run(const std::vector<std::string>& options, const std::vector<std::string>& script,
                    const ChildProcess::Environment& environment)
{
    return launch(options, script, environment).wait(kTimeoutMs);
}

} // namespace testsupport
