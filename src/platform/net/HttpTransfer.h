#pragma once

#include "platform/net/HttpClient.h"
#include "platform/runtime/RunLoop.h"

#include <chrono>
#include <curl/curl.h>
#include <optional>
#include <vector>

// One transfer of the HttpClient: its curl easy handle, what arrives on it and how it
// ends. Internal to platform/net.
//
// Made on the loop thread, then owned and used by the client's worker thread alone;
// its completion is posted back to the loop through the I/O token it holds. The
// destructor removes a temporary file that was not moved into place.

namespace platform {

class HttpTransfer {
public:
    using Clock = std::chrono::steady_clock;

    struct Setup {
        std::string url;
        bool isPost = false;
        std::string postBody;
        std::string contentType;
        std::optional<std::filesystem::path> destination;  // set for downloads
        HttpClientOptions options;
        HttpClient::ResponseCallback onResponse;
        HttpClient::ErrorCallback onError;
        std::optional<std::weak_ptr<char>> owner;
    };

    explicit HttpTransfer(Setup setup);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Why the request cannot go out at all, checked before it is handed to the worker.
    std::optional<HttpError> checkUrl() const;

    CURL* easy() const { return easy_; }
    // Marks the start of the transfer for the stall clock.
    void start(Clock::time_point now) { lastActivity_ = now; }
    Clock::time_point stallDeadline() const;
    bool isOwnerGone() const { return setup_.owner && setup_.owner->expired(); }

    // Ends the transfer with curl's result and posts the outcome.
    void finish(CURLcode result);
    void fail(const HttpError& error);

private:
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded);

    bool writeToFile(const char* data, std::size_t size);
    bool writeAll(const char* data, std::size_t size);
    bool flushBuffer();
    bool openTemporaryFile();
    void discardTemporaryFile();
    // Moves the completed download into place; returns the failure, if any.
    std::optional<HttpError> completeDownload();
    HttpError transportError(CURLcode result) const;
    int lastStatus() const;
    void post(std::function<void()> deliver);

    Setup setup_;
    RunLoop::IoToken token_;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    Clock::time_point lastActivity_;
    curl_off_t uploaded_ = 0;

    std::string body_;  // text answers
    bool bodyTooLarge_ = false;

    // Downloads: the temporary file and the one buffer every chunk passes through.
    std::filesystem::path temporaryPath_;
    int fd_ = -1;
    std::vector<char> buffer_;
    std::size_t buffered_ = 0;
    int fileErrno_ = 0;
    int rejectedStatus_ = 0;
};

} // namespace platform
