#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A real HTTP server on 127.0.0.1 for tests of everything that talks HTTP (files and
// downloads, analytics, the album store). It listens on a free port from construction
// to destruction and answers, in this order of precedence:
//   1. a fault set for the path (any method): an error status, a connection reset in
//      the middle of the body, a stall, a body shorter than its Content-Length, an
//      empty body, or a large body streamed from a pattern (never held in memory);
//   2. a handler set for the method and path;
//   3. a file below the served folder (GET only);
//   4. otherwise 404.
// Every request that arrives is recorded, with its headers and body.
//
//     testsupport::LoopbackHttpServer server;
//     server.serveFolder(dir.path());
//     server.fault("/broken.bin", LoopbackHttpServer::Fault::resetAfter(1000, 5000));
//     IO::downloadFile(server.url("/broken.bin"), ...);
//
// Bodies of faults are bytes of patternByte(offset), so a test can check what it got.
// Handlers run on the server's own threads. A stalled answer stays silent until the
// server is destroyed (so its client has to give up first).

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace testsupport {

class LoopbackHttpServer {
public:
    // The client's stall timeout for suites that serve stalls: short, so a stalled
    // transfer fails quickly, yet long enough that a loaded machine's pauses in a healthy
    // transfer are not taken for a stall (at 200 ms they were, on a heavily loaded machine).
    static constexpr double kStallTimeoutMs = 1000;

    struct Request {
        std::string method;
        std::string path;  // without the query
        std::string body;
        std::multimap<std::string, std::string> headers;  // names as sent
        // The first value of a header, names compared without case; "" when absent.
        std::string header(std::string_view name) const;
        bool hasHeader(std::string_view name) const;
    };

    struct Response {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
    };

    using Handler = std::function<Response(const Request& request)>;

    class Fault {
    public:
        // An answer with this status and body.
        static Fault status(int code, std::string body = "");
        // Declares declaredLength bytes, sends sentBytes of them, then resets the
        // connection (RST).
        static Fault resetAfter(std::size_t sentBytes, std::size_t declaredLength);
        // Declares declaredLength bytes, sends sentBytes of them, then closes normally.
        static Fault truncatedAfter(std::size_t sentBytes, std::size_t declaredLength);
        // Declares declaredLength bytes, sends sentBytes of them, then goes silent.
        static Fault stallAfter(std::size_t sentBytes, std::size_t declaredLength);
        // Accepts the request and never answers.
        static Fault stallBeforeHeaders();
        // 200 with Content-Length 0.
        static Fault emptyBody();
        // 200 with length bytes of the pattern, streamed.
        static Fault largeBody(std::size_t length);

    private:
        friend class LoopbackHttpServer;
        enum class Kind { Status, Reset, Truncate, Stall, StallBeforeHeaders, Empty, Large };
        static Fault make(Kind kind, std::size_t sentBytes = 0, std::size_t declaredLength = 0);
        Kind kind = Kind::Status;
        int statusCode = 200;
        std::string body;
        std::size_t sentBytes = 0;
        std::size_t declaredLength = 0;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string url(std::string_view path = "/") const;

    void serveFolder(const std::filesystem::path& root);
    void on(const std::string& method, const std::string& path, Handler handler);
    void fault(const std::string& path, Fault fault);
    void clearFault(const std::string& path);

    std::vector<Request> requests() const;
    // How many requests arrived for the path, any method.
    int requestCount(std::string_view path) const;
    // Waits, in real time, until count requests for the path have arrived. A test whose
    // loop is blocked on a transfer in flight cannot see the server's side otherwise.
    bool waitForRequests(std::string_view path, int count = 1, int timeoutMs = 10000) const;

    static char patternByte(std::size_t offset);
    static std::string pattern(std::size_t length);

private:
    void dispatch(const httplib::Request& request, httplib::Response& response);
    void answerFault(const Fault& fault, const httplib::Request& request, httplib::Response& response);
    bool serveFile(const std::string& path, httplib::Response& response);
    void waitUntilStopping();

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    mutable std::condition_variable arrived_;
    bool stopping_ = false;
    std::filesystem::path folder_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::map<std::string, Fault> faults_;
    std::vector<Request> requests_;
};

} // namespace testsupport
