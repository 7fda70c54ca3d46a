/*
 * Turns user and event calls into JSON lines, buffers them and posts them in batches. Each action
 * passes through record, which drops it without a user and otherwise stamps it, so setUser has to
 * come first. A timer drives flush between start and pause, and these two also move the buffer out
 * of and into its file. The shared instance additionally receives the events logged through
 * Helpers.
 */
#include "game/data/Tallyhawk.h"

#include "game/base/Helpers.h"
#include "game/data/ServiceSettings.h"
#include "platform/fs/Directories.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/AppDescriptor.h"
#include "platform/runtime/AppLifecycle.h"
#include "platform/runtime/JsonInput.h"

#include <stdexcept>

namespace game {

namespace {

std::unique_ptr<Tallyhawk>& sharedClient()
{
    static std::unique_ptr<Tallyhawk> client;
    return client;
}

// A line of the buffer file is only sent again if it is one of ours: a JSON object.
bool isActionLine(std::string_view line)
{
    std::optional<nlohmann::json> value = platform::JsonInput::tryParse(line);
    return value && value->is_object();
}

} // namespace

Tallyhawk& Tallyhawk::initShared(const std::string& projectID, const std::optional<std::string>& urlFormat)
{
    if (sharedClient())
        throw std::logic_error("There can only be one shared Tallyhawk instance");
    sharedClient() = std::make_unique<Tallyhawk>(projectID, urlFormat);
    // The listener uses the shared client without a null check, so it is installed only once the
    // client exists.
    Helpers::setEventListener([](std::string_view name, const std::optional<nlohmann::json>& properties) {
        sharedClient()->trackEvent(std::string(name), properties);
    });
    return *sharedClient();
}

Tallyhawk* Tallyhawk::shared()
{
    return sharedClient().get();
}

void Tallyhawk::resetShared()
{
    // The listener goes first, so that no event can reach a client that has been destroyed.
    Helpers::setEventListener({});
    sharedClient().reset();
}

std::filesystem::path Tallyhawk::bufferFile()
{
    return platform::Directories::cache() / (platform::AppDescriptor::appID() + ".tallyhawk.buffer");
}

// endpoint_ is formatted from the projectID_ member, because the parameter has been moved from by
// then. This relies on projectID_ being declared before endpoint_.
Tallyhawk::Tallyhawk(std::string projectID, const std::optional<std::string>& urlFormat, int flushIntervalSeconds)
    : projectID_(std::move(projectID))
    , endpoint_(Helpers::format(urlFormat ? *urlFormat : ServiceSettings::analyticsUrlFormat(), projectID_))
    , flushIntervalSeconds_(flushIntervalSeconds)
    , buffer_(bufferFile(), isActionLine)
{
    lifecycleListener_ = platform::AppLifecycle::addListener({
        .onActivate = lifetime_.guard([this] { start(); }),
        .onDeactivate = lifetime_.guard([this] { pause(); }),
    });
    start();
}

Tallyhawk::~Tallyhawk()
{
    platform::AppLifecycle::removeListener(lifecycleListener_);
    platform::RunLoop::main().cancelTimer(flushTimer_);
}

void Tallyhawk::start()
{
    auto& loop = platform::RunLoop::main();
    // start runs from the constructor and again on activation, perhaps with no pause in between;
    // without the cancel, two timers would flush.
    loop.cancelTimer(flushTimer_);
    flushTimer_ = 0;
    if (flushIntervalSeconds_ > 0)
        flushTimer_ = loop.setInterval(flushIntervalSeconds_ * 1000.0, lifetime_.guard([this] { flush(); }));
    buffer_.wake();
}

void Tallyhawk::pause()
{
    platform::RunLoop::main().cancelTimer(flushTimer_);
    flushTimer_ = 0;
    buffer_.hibernate();
}

void Tallyhawk::setUser(const std::optional<std::string>& userID)
{
    // Setting the same ID again must not record a second opt-in.
    if (userID == userID_)
        return;
    // Assigned before record, which reads the current user. Clearing the ID records nothing, and
    // later actions are dropped.
    userID_ = userID;
    if (userID_)
        record({{"opt", "in"}});
}

void Tallyhawk::setUserProperty(const std::string& key, const nlohmann::json& value)
{
    record({{"p", {{key, value}}}});
}

void Tallyhawk::trackEvent(const std::string& name, const std::optional<nlohmann::json>& properties)
{
    nlohmann::json action = {{"e", name}};
    if (properties)
        action["p"] = *properties;
    record(std::move(action));
}

double Tallyhawk::nextTimestampSeconds()
{
    // Never backwards, even when the clock is set back.
    lastTimestampMs_ = std::max(lastTimestampMs_, platform::RunLoop::main().wallNowMs());
    // With a last time of 1500 ms and a clock now at 1200 ms, the result is 1.5 again.
    return lastTimestampMs_ / 1000;
}

void Tallyhawk::record(nlohmann::json action)
{
    if (!userID_) {
        Helpers::logWarning("No active user - skipping Tallyhawk action.");
        return;
    }
    action["c"] = projectID_;
    action["u"] = *userID_;
    action["ts"] = nextTimestampSeconds();
    // Indent -1 keeps the JSON on one line, as the buffer's newline separator requires. The
    // replace handler substitutes invalid UTF-8, where the default would throw.
    buffer_.add(action.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Tallyhawk::flush()
{
    if (buffer_.isEmpty())
        return;
    // Emptied before the request goes out, so actions recorded while it runs belong to the next
    // batch. The failure handler keeps its own copy of the lines.
    auto lines = buffer_.clear();
    std::string body = StringBuffer::join(lines);
    // A request that fails gives its lines back, behind those recorded meanwhile.
    platform::HttpClient::shared().post(
        endpoint_, std::move(body), "", nullptr,
        lifetime_.guard([this, lines](const platform::HttpError&) { buffer_.addAll(lines); }), &lifetime_);
}

} // namespace game
