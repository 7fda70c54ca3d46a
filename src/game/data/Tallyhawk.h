#pragma once

#include "game/data/StringBuffer.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/RunLoop.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The game's client of its usage-analytics service. It records actions (the user's
// opt-in, user properties, events) as one-line JSON texts with the project ID ("c"),
// the user ID ("u") and a timestamp in seconds ("ts"), buffers them and POSTs the
// buffer, lines joined by "\n", to the service once a flush interval (60 s) while the
// application is active. Lines that fail to go out return to the buffer; on
// deactivation the buffer goes into a file in the cache directory and comes back on
// activation, so nothing is lost when the application is killed in the background.
//
// One shared client exists for the run (initShared); events reach it through
// Helpers::logEvent, whose event listener it is. Actions before setUser are dropped with a warning. The client
// never reports anything to its callers.
//
// Loop thread only. Timers, the lifecycle listener and HTTP completions are guarded by
// the client's lifetime.

namespace game {

class Tallyhawk {
public:
    static constexpr int kDefaultFlushIntervalSeconds = 60;

    // Creates the shared client; a second call throws std::logic_error. Without a URL
    // format the service setting analyticsUrlFormat serves.
    static Tallyhawk& initShared(const std::string& projectID, const std::optional<std::string>& urlFormat = std::nullopt);
    // Null before initShared.
    static Tallyhawk* shared();
    // Ends the shared client (tests).
    static void resetShared();

    // urlFormat holds "{0}" where the project ID goes. A flush interval of 0 or less
    // runs no timer.
    explicit Tallyhawk(std::string projectID, const std::optional<std::string>& urlFormat = std::nullopt,
                       int flushIntervalSeconds = kDefaultFlushIntervalSeconds);
    ~Tallyhawk();
    Tallyhawk(const Tallyhawk&) = delete;
    Tallyhawk& operator=(const Tallyhawk&) = delete;

    // A new user ID becomes current and, unless none, is recorded with an opt-in.
    void setUser(const std::optional<std::string>& userID);
    void setUserProperty(const std::string& key, const nlohmann::json& value);
    void trackEvent(const std::string& name, const std::optional<nlohmann::json>& properties = std::nullopt);
    // Sends what is buffered now; nothing when the buffer is empty.
    void flush();

    const std::optional<std::string>& userID() const { return userID_; }
    const std::string& endpoint() const { return endpoint_; }
    const StringBuffer& buffer() const { return buffer_; }

    // The buffer file: "com.orvane.quibly.go.tallyhawk.buffer" in the platform's cache
    // directory.
    static std::filesystem::path bufferFile();

private:
    void record(nlohmann::json action);
    double nextTimestampSeconds();
    void start();
    void pause();

    std::string projectID_;
    std::string endpoint_;
    int flushIntervalSeconds_;
    std::optional<std::string> userID_;
    double lastTimestampMs_ = 0;
    StringBuffer buffer_;
    platform::TimerId flushTimer_ = 0;
    platform::ListenerId lifecycleListener_ = 0;
    platform::Lifetime lifetime_;
};

} // namespace game
