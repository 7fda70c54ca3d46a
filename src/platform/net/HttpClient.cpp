/*
 * Runs HTTP transfers on one worker thread per client, around a curl multi handle. The public
 * calls fill a Request, and submit turns it into an HttpTransfer and checks its URL on the calling
 * thread before Worker::add queues it under the mutex. The loop then starts it, lets curl drive
 * it, and ends it when curl reports a result, its data stalls or its owner is gone. Adding and
 * stopping both wake the poll, so neither waits for it to time out.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/HttpTransfer.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {
// Waits at most this long in curl_multi_poll, so stalls are seen without a wake-up.
constexpr int kMaxPollMs = 1000;
} // namespace

struct HttpClient::Request {
    HttpTransfer::Setup setup;
};

// The thread that owns the multi handle and every transfer handed to it.
struct HttpClient::Worker {
    Worker()
    {
        // Shared by all clients, so that curl's global set-up runs once and is finished before the
        // first multi handle is made.
        static std::once_flag globalInit;
        std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        // Started last, because the loop uses multi straight away.
        thread = std::thread([this] { loop(); });
    }

    ~Worker()
    {
        {
            // The loop reads the flag under the same mutex.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        // The multi handle may go only after the join, since the loop still takes its transfers
        // out of it while stopping.
        thread.join();
        curl_multi_cleanup(multi);
    }

    void add(std::unique_ptr<HttpTransfer> transfer)
    {
        // Counted before the hand-over. Otherwise the worker could finish the transfer and count
        // it out first, and the count would briefly be too low.
        ++active;
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(transfer));
        }
        // curl allows this call from another thread. A wake-up sent while the loop is not polling
        // is kept and makes the next poll return at once, so the new transfer is not left waiting.
        curl_multi_wakeup(multi);
    }

    void loop()
    {
        std::vector<std::unique_ptr<HttpTransfer>> running;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
                for (auto& transfer : incoming) {
                    transfer->start(HttpTransfer::Clock::now());
                    curl_multi_add_handle(multi, transfer->easy());
                    running.push_back(std::move(transfer));
                }
                incoming.clear();
            }

            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                // Copied out first: the message is no longer valid once end has removed the handle
                // from multi.
                CURLcode result = message->data.result;
                end(running, message->easy_handle, [result](HttpTransfer& t) { t.finish(result); });
            }

            // Stalled transfers fail; those whose owner went stop without a word.
            auto now = HttpTransfer::Clock::now();
            auto nextDeadline = now + std::chrono::milliseconds(kMaxPollMs);
            // Handles are gathered first and ended afterwards, because end erases from running and
            // would upset the iteration over it.
            std::vector<CURL*> stalled, orphaned;
            for (auto& transfer : running) {
                // Asked before the deadline, so a transfer that has both stalled and lost its
                // owner ends without an error report.
                if (transfer->isOwnerGone())
                    orphaned.push_back(transfer->easy());
                else if (transfer->stallDeadline() <= now)
                    stalled.push_back(transfer->easy());
                else
                    nextDeadline = std::min(nextDeadline, transfer->stallDeadline());
            }
            for (CURL* easy : orphaned)
                end(running, easy, [](HttpTransfer&) {});
            for (CURL* easy : stalled) {
                end(running, easy, [](HttpTransfer& t) {
                    t.fail(HttpError{HttpError::Kind::Transport, CURLE_OPERATION_TIMEDOUT, -1, "No data arrived for too long"});
                });
            }

            // The cast drops fractions, so 1 is added to sleep past the deadline: 250.6 ms becomes
            // 250, then 251. Without it, a remainder under a millisecond would give waits of 0 and
            // a busy loop. With no nearer deadline, 1000 + 1 is clamped back to 1000.
            auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(nextDeadline - now).count() + 1;
            curl_multi_poll(multi, nullptr, 0, int(std::clamp<long long>(waitMs, 0, kMaxPollMs)), nullptr);
        }
        // Stopping: every transfer ends without a completion (its I/O token goes with it).
        for (auto& transfer : running)
            curl_multi_remove_handle(multi, transfer->easy());
        // Transfers still in incoming were counted by add too, although curl never saw them.
        active -= int(running.size() + incoming.size());
        running.clear();
        incoming.clear();
    }

    template <typename Fn>
    void end(std::vector<std::unique_ptr<HttpTransfer>>& running, CURL* easy, Fn fn)
    {
        // Looked up by handle, because that is what curl's messages carry. A handle that is not in
        // running is ignored.
        auto it = std::find_if(running.begin(), running.end(), [easy](auto& t) { return t->easy() == easy; });
        if (it == running.end())
            return;
        // Has to come before the erase, because curl wants an easy handle out of its multi handle
        // before it is cleaned up.
        curl_multi_remove_handle(multi, easy);
        // Counted out before the transfer's I/O token can go: once the token is gone a
        // virtual-time loop moves on at once and must not still see the transfer.
        --active;
        fn(**it);
        running.erase(it);
    }

    CURLM* multi = nullptr;
    std::mutex mutex;
    bool stopping = false;
    std::vector<std::unique_ptr<HttpTransfer>> incoming;
    std::atomic<int> active{0};
    std::thread thread;
};

HttpClient::HttpClient(Options options) : options_(options), worker_(std::make_unique<Worker>()) {}

// Defined here, where Worker is a complete type, as unique_ptr needs to delete it. Destruction
// joins the worker thread, so it blocks until the loop's current round is over.
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared()
{
    // Built on first use, which the language makes thread-safe, and kept until the program exits.
    static HttpClient client;
    return client;
}

void HttpClient::get(const std::string& url, ResponseCallback onResponse, ErrorCallback onError, const Lifetime* owner)
{
    Request request;
    request.setup.url = url;
    request.setup.onResponse = std::move(onResponse);
    request.setup.onError = std::move(onError);
    submit(std::move(request), owner);
}

void HttpClient::post(const std::string& url, std::string body, const std::string& contentType, ResponseCallback onResponse,
                      ErrorCallback onError, const Lifetime* owner)
{
    Request request;
    request.setup.url = url;
    request.setup.isPost = true;
    request.setup.postBody = std::move(body);
    request.setup.contentType = contentType;
    request.setup.onResponse = std::move(onResponse);
    request.setup.onError = std::move(onError);
    submit(std::move(request), owner);
}

void HttpClient::download(const std::string& url, const std::filesystem::path& destination, std::function<void()> onComplete,
                          ErrorCallback onError, const Lifetime* owner)
{
    Request request;
    request.setup.url = url;
    request.setup.destination = destination;
    // An empty onComplete is not wrapped: the lambda would count as a set callback and throw
    // bad_function_call when run.
    if (onComplete)
        request.setup.onResponse = [onComplete = std::move(onComplete)](HttpResponse) { onComplete(); };
    request.setup.onError = std::move(onError);
    submit(std::move(request), owner);
}

void HttpClient::submit(Request request, const Lifetime* owner)
{
    request.setup.options = options_;
    // The owner pointer is used just during this call. The transfer keeps what watch returns, and
    // the loop asks the transfer whether the owner is gone.
    if (owner)
        request.setup.owner = owner->watch();
    auto transfer = std::make_unique<HttpTransfer>(std::move(request.setup));
    // A refused URL never reaches the worker and is not counted as active.
    if (auto error = transfer->checkUrl()) {
        transfer->fail(*error);  // posted: the caller hears of it in a later turn
        return;
    }
    worker_->add(std::move(transfer));
}

int HttpClient::activeTransferCount() const
{
    // Includes transfers queued but not yet started. A transfer leaves the count just before its
    // result is delivered.
    return worker_->active.load();
}

} // namespace platform
