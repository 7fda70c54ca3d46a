#include "support/LoopbackHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <chrono>
#include <stdexcept>
#include <sys/socket.h>

namespace testsupport {

namespace {

constexpr std::size_t kChunk = 64u << 10;

// The sizes are compared first, so std::equal cannot run past the end of b. The casts matter
// because tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Gives -1 for any descriptor that is not an IPv4 socket with the wanted end, such as a file, or a
// listening socket asked for its peer.
int socketPort(int fd, bool peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0 || address.sin_family != AF_INET)
        return -1;
    return ntohs(address.sin_port);
}

// Resets (RST) the server's connection for this request at once. httplib does not hand
// out its sockets, so the socket is found by its two ports among the process's
// descriptors. Disconnecting a TCP socket with AF_UNSPEC aborts the connection and
// leaves the descriptor valid, so httplib's own close later is harmless.
void resetConnection(int localPort, int remotePort)
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::atoi(entry.path().filename().c_str());
        // Both ports are needed. The server's connections all share the local port, and a client
        // in this same process has the two ports the other way round.
        if (socketPort(fd, false) == localPort && socketPort(fd, true) == remotePort) {
            sockaddr unspecified{};
            unspecified.sa_family = AF_UNSPEC;
            ::connect(fd, &unspecified, sizeof unspecified);
            return;
        }
    }
}

// offset is the place in the whole body, so the pieces join into one unbroken pattern. A failed
// write returns false, which ends the transfer.
bool writePattern(httplib::DataSink& sink, std::size_t offset, std::size_t length)
{
    std::string bytes;
    bytes.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes.push_back(LoopbackHttpServer::patternByte(offset + i));
    return sink.write(bytes.data(), bytes.size());
}

} // namespace

// Gives "" both for an absent header and for one with an empty value; hasHeader() tells them
// apart.
std::string LoopbackHttpServer::Request::header(std::string_view name) const
{
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase(key, name))
            return value;
    return "";
}

bool LoopbackHttpServer::Request::hasHeader(std::string_view name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& entry) { return equalsIgnoringCase(entry.first, name); });
}

LoopbackHttpServer::Fault LoopbackHttpServer::Fault::make(Kind kind, std::size_t sentBytes, std::size_t declaredLength)
{
    Fault f;
    f.kind = kind;
    f.sentBytes = sentBytes;
    f.declaredLength = declaredLength;
    return f;
}

LoopbackHttpServer::Fault LoopbackHttpServer::Fault::status(int code, std::string body)
{
    Fault f = make(Kind::Status);
    f.statusCode = code;
    f.body = std::move(body);
    return f;
}

// The declared length is what the client is told to expect. resetAfter(1000, 5000) sends 1000
// bytes, then resets with 4000 outstanding.
LoopbackHttpServer::Fault LoopbackHttpServer::Fault::resetAfter(std::size_t sentBytes, std::size_t declaredLength)
{
    return make(Kind::Reset, sentBytes, declaredLength);
}

LoopbackHttpServer::Fault LoopbackHttpServer::Fault::truncatedAfter(std::size_t sentBytes, std::size_t declaredLength)
{
    return make(Kind::Truncate, sentBytes, declaredLength);
}

LoopbackHttpServer::Fault LoopbackHttpServer::Fault::stallAfter(std::size_t sentBytes, std::size_t declaredLength)
{
    return make(Kind::Stall, sentBytes, declaredLength);
}

LoopbackHttpServer::Fault LoopbackHttpServer::Fault::stallBeforeHeaders()
{
    return make(Kind::StallBeforeHeaders);
}

LoopbackHttpServer::Fault LoopbackHttpServer::Fault::emptyBody()
{
    return make(Kind::Empty);
}

// With both lengths equal the whole declared body is sent, so nothing is cut short.
LoopbackHttpServer::Fault LoopbackHttpServer::Fault::largeBody(std::size_t length)
{
    return make(Kind::Large, length, length);
}

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>())
{
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { dispatch(request, response); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    // One request per connection: an idle kept-alive connection would hold the server's
    // stop for seconds.
    server_->set_keep_alive_max_count(1);
    // Binding happens here and not on the thread, so port_ is known, and a failure can be thrown,
    // before the thread starts.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("LoopbackHttpServer: cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() does nothing to a server that is not running yet, so a server destroyed
    // right away would never stop: wait for its loop to come up.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    {
        // Set under the lock, so a request about to wait cannot miss the change. This and the
        // notification come before stop(), because a stalled request occupies a server thread
        // until it is released.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    server_->stop();
    thread_.join();
}

// The path is appended as it is, so it has to begin with "/".
std::string LoopbackHttpServer::url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackHttpServer::serveFolder(const std::filesystem::path& root)
{
    std::lock_guard lock(mutex_);
    folder_ = root;
}

// A second handler for the same method and path replaces the first. Handlers run on a server
// thread without mutex_ held, so they may call this object but must guard state they share with
// the test.
void LoopbackHttpServer::on(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    handlers_[{method, path}] = std::move(handler);
}

// Faults go by path alone, whatever the method, and win over a handler. One stays for every later
// request until it is replaced or cleared.
void LoopbackHttpServer::fault(const std::string& path, Fault fault)
{
    std::lock_guard lock(mutex_);
    faults_[path] = std::move(fault);
}

void LoopbackHttpServer::clearFault(const std::string& path)
{
    std::lock_guard lock(mutex_);
    faults_.erase(path);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

int LoopbackHttpServer::requestCount(std::string_view path) const
{
    std::lock_guard lock(mutex_);
    return int(std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.path == path; }));
}

// The shifted terms tell chunks apart: offsets 0, 65536 and 131072 give 0, 128 and 1, where the
// product alone would give 0 each time.
char LoopbackHttpServer::patternByte(std::size_t offset)
{
    // Not periodic in any power of two, so a chunk written twice or out of place shows.
    return char((offset * 131 + (offset >> 9) * 7 + (offset >> 17)) & 0xFF);
}

// The same bytes as the partial and large bodies carry, for a test to compare a download with.
std::string LoopbackHttpServer::pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = patternByte(i);
    return bytes;
}

// Counts all requests for the path since the server started, including those before the call. A
// request counts on arrival, before it is answered. False means that the time ran out.
bool LoopbackHttpServer::waitForRequests(std::string_view path, int count, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.path == path; }) >= count;
    });
}

void LoopbackHttpServer::waitUntilStopping()
{
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a request that gets here after the stop was
    // announced returns at once.
    stopSignal_.wait(lock, [this] { return stopping_; });
}

void LoopbackHttpServer::dispatch(const httplib::Request& request, httplib::Response& response)
{
    Request recorded{request.method, request.path, request.body, {}};
    for (const auto& [name, value] : request.headers)
        recorded.headers.emplace(name, value);

    // Fault or handler is copied under the lock and used after it is released. A stall that kept
    // the mutex would block the test's own calls and the destructor.
    std::optional<Fault> faultToAnswer;
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(recorded);
        arrived_.notify_all();
        if (auto it = faults_.find(request.path); it != faults_.end())
            faultToAnswer = it->second;
        else if (auto h = handlers_.find({request.method, request.path}); h != handlers_.end())
            handler = h->second;
    }
    if (faultToAnswer)
        return answerFault(*faultToAnswer, request, response);
    // A handler that was not found is an empty std::function, which tests false.
    if (handler) {
        Response answer = handler(recorded);
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
        return;
    }
    if (request.method == "GET" && serveFile(request.path, response))
        return;
    response.status = 404;
    response.set_content("Not found", "text/plain");
}

bool LoopbackHttpServer::serveFile(const std::string& path, httplib::Response& response)
{
    std::filesystem::path folder;
    {
        std::lock_guard lock(mutex_);
        folder = folder_;
    }
    if (folder.empty())
        return false;
    // Drops the leading slash: "/images/a.atf" becomes "images/a.atf". Joined as an absolute path
    // it would replace the folder instead of extending it.
    std::filesystem::path relative = std::filesystem::path(path).relative_path();
    // Whole path parts are compared, so ".." is refused while a name such as "a..b" passes.
    for (const auto& part : relative)
        if (part == "..")
            return false;
    std::ifstream file(folder / relative, std::ios::binary);
    // Opening a directory for reading can succeed on Linux, so the stream's state alone does not
    // rule one out.
    if (!file || std::filesystem::is_directory(folder / relative))
        return false;
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    response.status = 200;
    response.set_content(content, "application/octet-stream");
    return true;
}

void LoopbackHttpServer::answerFault(const Fault& fault, const httplib::Request& request, httplib::Response& response)
{
    switch (fault.kind) {
    case Fault::Kind::Status:
        response.status = fault.statusCode;
        response.set_content(fault.body, "text/plain");
        return;
    case Fault::Kind::Empty:
        response.status = 200;
        response.set_content("", "application/octet-stream");
        return;
    case Fault::Kind::StallBeforeHeaders:
        // Holds this server thread until destruction, so the client sees no status line before
        // then; the 503 only completes the answer.
        waitUntilStopping();
        response.status = 503;
        return;
    case Fault::Kind::Large:
    case Fault::Kind::Reset:
    case Fault::Kind::Truncate:
    case Fault::Kind::Stall:
        break;
    }
    response.status = 200;
    // httplib calls the provider after this method has returned, so fault and ports are captured
    // by value. Each call gets the number of bytes already sent: with sentBytes 100000 the calls
    // send 65536 and 34464 bytes, and the third ends the connection.
    response.set_content_provider(
        fault.declaredLength, "application/octet-stream",
        [this, fault, localPort = request.local_port, remotePort = request.remote_port](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset < fault.sentBytes) {
                std::size_t length = std::min(kChunk, fault.sentBytes - offset);
                return writePattern(sink, offset, length);
            }
            // All that will be sent is out: end the connection the fault's way.
            if (fault.kind == Fault::Kind::Stall)
                waitUntilStopping();
            else if (fault.kind == Fault::Kind::Reset)
                resetConnection(localPort, remotePort);
            // False makes httplib give up the response short of the declared length. Truncate
            // needs nothing more than this.
            return false;
        });
}

} // namespace testsupport
