#pragma once

#include "platform/net/HttpResult.h"
#include "platform/runtime/Lifetime.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// HTTP for the whole program, on libcurl: text GETs, POSTs and downloads streamed into
// files. One worker thread drives every transfer through a curl multi handle, so any
// number may be in flight; completions are posted to the main run loop (the one that
// was main when the request was made) and each transfer holds an I/O token meanwhile,
// so a virtual-time loop waits for the network instead of running its timers ahead.
//
// Only http and https are spoken (also on redirects), TLS peers and host names are
// verified. A transfer fails after a connect time-out, and after a stall time-out
// when no byte arrives for that long: a silent server must not hold a download queue
// for ever. The stall clock is real time (the virtual clock stands still while the
// transfer is in flight); tests set a short one.
//
// Downloads stream the body of a 200 answer through one reused buffer into a fresh
// file in the temporary directory and move it into place only when it is complete, so
// memory stays flat for any size and a failed download leaves an existing destination
// as it was and no temporary file behind.
//
// Requests are made on the loop thread. An owner (a Lifetime) may be given: once it is
// gone the transfer is stopped and its completion dropped.

namespace platform {

struct HttpClientOptions {
    double connectTimeoutMs = 20000;
    double stallTimeoutMs = 30000;
    // Text answers (GET and POST) are held in memory: a larger one fails as Transport.
    std::size_t maxTextBodySize = 32u << 20;
};

class HttpClient {
public:
    using Options = HttpClientOptions;
    using ResponseCallback = std::function<void(HttpResponse response)>;
    using ErrorCallback = std::function<void(const HttpError& error)>;

    explicit HttpClient(Options options = {});
    ~HttpClient();  // stops every transfer in flight without completing it
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& shared();

    // Applies to requests made afterwards.
    void setOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }

    // onResponse gets any answer below 400 with its body; an answer of 400 or above is
    // an error of kind Status that carries the status.
    void get(const std::string& url, ResponseCallback onResponse, ErrorCallback onError, const Lifetime* owner = nullptr);
    // contentType "" sends no Content-Type header.
    void post(const std::string& url, std::string body, const std::string& contentType, ResponseCallback onResponse,
              ErrorCallback onError, const Lifetime* owner = nullptr);
    // onComplete once the body of a 200 answer is in place at destination (directories
    // on the way are created, an existing file is replaced). Any other status is an
    // error of kind Status.
    void download(const std::string& url, const std::filesystem::path& destination, std::function<void()> onComplete,
                  ErrorCallback onError, const Lifetime* owner = nullptr);

    // Transfers handed to the worker and not finished yet.
    int activeTransferCount() const;

private:
    struct Worker;
    struct Request;
    void submit(Request request, const Lifetime* owner);

    Options options_;
    std::unique_ptr<Worker> worker_;
};

} // namespace platform
