/*
 * Carries one HTTP exchange on a curl easy handle, from the request options to the completion
 * posted to the run loop. checkUrl comes first, then start; curl then drives onHeader, onBody and
 * onProgress, and finish or fail ends the exchange. When onBody has to stop a transfer, the reason
 * stays in a member and curl gets a short count, so transportError can later report that reason
 * instead of curl's generic write error. Download bytes go through buffer_ into a temporary file,
 * which completeDownload moves to the destination.
 */
#include "platform/net/HttpTransfer.h"

#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/TemporaryFiles.h"
#include "platform/runtime/AppDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 256u << 10;
constexpr long kMaxRedirects = 5;

bool isSecurityError(CURLcode code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
        return true;
    default:
        return false;
    }
}

bool isStartError(CURLcode code)
{
    return code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT || code == CURLE_FAILED_INIT ||
           code == CURLE_NOT_BUILT_IN;
}

} // namespace

// setup_ is filled before the body runs, so the curl options below can point into it. The token
// comes from the loop that is main at this moment, which is why construction belongs on the loop
// thread.
HttpTransfer::HttpTransfer(Setup setup) : setup_(std::move(setup)), token_(RunLoop::main().beginIo()), easy_(curl_easy_init())
{
    if (!easy_)
        return;  // checkUrl reports it
    curl_easy_setopt(easy_, CURLOPT_URL, setup_.url.c_str());
    // Leads from an easy handle that curl hands back to the transfer it belongs to.
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    // Keeps curl from using signals for its time-outs, which would not suit a transfer driven on a
    // worker thread.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, long(setup_.options.connectTimeoutMs));
    // curl copies string options, so this temporary may end with the statement.
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, ("Quibly/" + AppDescriptor::appVersion()).c_str());
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::onProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    // curl calls the progress function only when this is 0, and the stall clock needs it to notice
    // uploads.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, 64L << 10);

    // curl would announce a form for a POST body and wait for "100 Continue" on large
    // ones; the caller decides the content type, and nobody waits.
    headers_ = curl_slist_append(headers_, "Expect:");
    // A header with nothing after the colon tells curl to leave out the one it would add itself.
    if (setup_.isPost) {
        std::string contentType = setup_.contentType.empty() ? "Content-Type:" : "Content-Type: " + setup_.contentType;
        headers_ = curl_slist_append(headers_, contentType.c_str());
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        // Unlike string options, the POST body is not copied: setup_.postBody must stay unchanged
        // until the transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, setup_.postBody.data());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(setup_.postBody.size()));
    }
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
}

HttpTransfer::~HttpTransfer()
{
    if (easy_)
        curl_easy_cleanup(easy_);
    // Freed after the easy handle, which refers to this list without owning it.
    curl_slist_free_all(headers_);
    discardTemporaryFile();
}

// Closes and removes whatever exists and resets both members, so a second call does nothing. That
// matters because fail calls it and the destructor calls it again.
void HttpTransfer::discardTemporaryFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporaryPath_.empty())
        ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
}

std::optional<HttpError> HttpTransfer::checkUrl() const
{
    if (!easy_)
        return HttpError{HttpError::Kind::CannotStart, CURLE_FAILED_INIT, -1, "curl could not make a transfer"};
    CURLU* url = curl_url();
    // Without flags a scheme is required: "example.com/a" is refused here, although a curl
    // transfer would guess http for it.
    CURLUcode parsed = curl_url_set(url, CURLUPART_URL, setup_.url.c_str(), 0);
    std::optional<HttpError> error;
    if (parsed != CURLUE_OK) {
        error = HttpError{HttpError::Kind::CannotStart, CURLE_URL_MALFORMAT, -1, curl_url_strerror(parsed)};
    } else {
        char* scheme = nullptr;
        curl_url_get(url, CURLUPART_SCHEME, &scheme, 0);
        // Copied first, because the string from curl_url_get has to be released with curl_free.
        std::string name = scheme ? scheme : "";
        curl_free(scheme);
        if (name != "http" && name != "https")
            error = HttpError{HttpError::Kind::CannotStart, CURLE_UNSUPPORTED_PROTOCOL, -1, "Unsupported scheme " + name};
    }
    curl_url_cleanup(url);
    return error;
}

// Each sign of life moves the deadline: with the default 30000 ms, bytes arriving at second 12 put
// it at second 42.
HttpTransfer::Clock::time_point HttpTransfer::stallDeadline() const
{
    return lastActivity_ + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double, std::milli>(setup_.options.stallTimeoutMs));
}

std::size_t HttpTransfer::onHeader(char*, std::size_t size, std::size_t count, void* self)
{
    static_cast<HttpTransfer*>(self)->lastActivity_ = Clock::now();
    return size * count;
}

// Returning less than length makes curl abort with a write error. The cause is then found in
// bodyTooLarge_, rejectedStatus_ or fileErrno_.
std::size_t HttpTransfer::onBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto& t = *static_cast<HttpTransfer*>(self);
    std::size_t length = size * count;
    t.lastActivity_ = Clock::now();
    if (t.setup_.destination)
        return t.writeToFile(data, length) ? length : 0;
    // Checked before appending, so body_ never grows past the limit; an answer of exactly the
    // limit, 33554432 bytes by default, still passes.
    if (t.body_.size() + length > t.setup_.options.maxTextBodySize) {
        t.bodyTooLarge_ = true;
        return 0;
    }
    t.body_.append(data, length);
    return length;
}

int HttpTransfer::onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    // A POST body going out counts as life on the connection too.
    auto& t = *static_cast<HttpTransfer*>(self);
    // curl calls this on idle connections too, so only a changed count may move the stall clock.
    if (uploaded != t.uploaded_) {
        t.uploaded_ = uploaded;
        t.lastActivity_ = Clock::now();
    }
    return 0;
}

// An open fd_ means the status was already accepted, so the check and the file creation happen
// once, on the first chunk.
bool HttpTransfer::writeToFile(const char* data, std::size_t size)
{
    if (fd_ < 0) {
        // The first bytes of the final answer: only a 200 is written anywhere.
        int status = lastStatus();
        if (status != 200) {
            rejectedStatus_ = status;
            return false;
        }
        if (!openTemporaryFile())
            return false;
    }
    // Makes room first to keep the bytes in order. With 250000 bytes held and 16384 arriving,
    // 266384 exceeds the 262144 of the buffer: the 250000 are written out and the new chunk starts
    // the buffer again.
    if (buffered_ + size > buffer_.size() && !flushBuffer())
        return false;
    if (size > buffer_.size())
        return writeAll(data, size);  // larger than the whole buffer: straight out
    std::memcpy(buffer_.data() + buffered_, data, size);
    buffered_ += size;
    return true;
}

bool HttpTransfer::writeAll(const char* data, std::size_t size)
{
    // write may take only part of the data: if 100000 of 262144 bytes go out, the loop goes on
    // with the remaining 162144.
    while (size > 0) {
        ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno; it is treated as a full disk, which also keeps the
            // loop from spinning.
            fileErrno_ = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool HttpTransfer::flushBuffer()
{
    bool ok = writeAll(buffer_.data(), buffered_);
    buffered_ = 0;
    return ok;
}

bool HttpTransfer::openTemporaryFile()
{
    try {
        FileSystem::createDirectories(Directories::temporary());
    } catch (const FileError& error) {
        fileErrno_ = error.code();
        return false;
    }
    std::string pattern = TemporaryFiles::downloadTemplate(Directories::temporary());
    // mkostemp replaces the placeholder in pattern with the name it created, so temporaryPath_ can
    // be taken from it only afterwards. O_CLOEXEC keeps the descriptor out of programs started
    // meanwhile.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fileErrno_ = errno;
        return false;
    }
    temporaryPath_ = pattern;
    buffer_.resize(kBufferSize);
    return true;
}

// Runs after curl reported success and finish saw a 200. On failure temporaryPath_ stays set, so
// that fail can remove the file.
std::optional<HttpError> HttpTransfer::completeDownload()
{
    auto fileError = [this](int code) {
        return HttpError{HttpError::Kind::File, code, lastStatus(), std::strerror(code)};
    };
    // An empty body never reached the write callback.
    if (fd_ < 0 && !openTemporaryFile())
        return fileError(fileErrno_);
    // The last chunks are usually still in the buffer; a body smaller than 256 KiB is there
    // entirely.
    if (!flushBuffer())
        return fileError(fileErrno_);
    // On disk before it replaces anything, so a crash leaves the old file or the new one.
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        int code = errno;
        fd_ = -1;
        return fileError(code);
    }
    // Already closed: the number may soon belong to another file, so discardTemporaryFile must not
    // close it again.
    fd_ = -1;
    try {
        FileSystem::move(temporaryPath_, *setup_.destination, FileSystem::Overwrite::Yes);
    } catch (const FileError& error) {
        return HttpError{HttpError::Kind::File, error.code(), lastStatus(), error.what()};
    }
    // The file now lives at the destination, and the destructor has nothing left to unlink.
    temporaryPath_.clear();
    return std::nullopt;
}

// curl reports 0 when no status has arrived; that becomes the -1 that HttpError promises.
int HttpTransfer::lastStatus() const
{
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    return status > 0 ? int(status) : -1;
}

// The reasons recorded by the callbacks come before curl's code, which in those cases says only
// that writing failed. A 404 page met during a download thus becomes Status with code 404, not
// Transport.
HttpError HttpTransfer::transportError(CURLcode result) const
{
    HttpError error;
    error.code = result;
    error.status = lastStatus();
    // The error buffer holds the more specific text but may be empty; the general text for the
    // code then steps in.
    error.message = errorText_[0] ? errorText_ : curl_easy_strerror(result);
    if (rejectedStatus_) {
        error.kind = HttpError::Kind::Status;
        error.code = rejectedStatus_;
        error.message = "HTTP status " + std::to_string(rejectedStatus_);
    } else if (fileErrno_) {
        error.kind = HttpError::Kind::File;
        error.code = fileErrno_;
        error.message = std::strerror(fileErrno_);
    } else if (bodyTooLarge_) {
        error.kind = HttpError::Kind::Transport;
        error.code = CURLE_FILESIZE_EXCEEDED;
        error.message = "The answer is larger than " + std::to_string(setup_.options.maxTextBodySize) + " bytes";
    } else if (isSecurityError(result)) {
        error.kind = HttpError::Kind::Security;
    } else if (isStartError(result)) {
        error.kind = HttpError::Kind::CannotStart;
    } else {
        error.kind = HttpError::Kind::Transport;
    }
    return error;
}

// Ends the transfer once: the callbacks and the body are moved out of the members, so neither
// finish nor fail may follow.
void HttpTransfer::finish(CURLcode result)
{
    if (result != CURLE_OK)
        return fail(transportError(result));
    int status = lastStatus();
    if (setup_.destination) {
        if (status != 200) {
            // An answer without a body (a 204, a 404 with nothing in it).
            return fail(HttpError{HttpError::Kind::Status, status, status, "HTTP status " + std::to_string(status)});
        }
        if (auto error = completeDownload())
            return fail(*error);
    } else if (status >= 400) {
        return fail(HttpError{HttpError::Kind::Status, status, status, "HTTP status " + std::to_string(status)});
    }
    // For a download body_ is still empty, as onBody sent the bytes to the file.
    HttpResponse response{status, std::move(body_)};
    post([onResponse = std::move(setup_.onResponse), response = std::move(response)]() mutable {
        if (onResponse)
            onResponse(std::move(response));
    });
}

void HttpTransfer::fail(const HttpError& error)
{
    // Gone before anyone hears of the failure, so no caller ever sees a leftover.
    discardTemporaryFile();
    post([onError = std::move(setup_.onError), error] {
        if (onError)
            onError(error);
    });
}

void HttpTransfer::post(std::function<void()> deliver)
{
    // The owner may go while the completion waits in the loop's queue: look again there.
    token_.post([token = token_, owner = setup_.owner, deliver = std::move(deliver)] {
        if (!owner || !owner->expired())
            deliver();
    });
}

} // namespace platform
