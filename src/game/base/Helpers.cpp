/*
 * Does the game's small shared jobs: it fills in texts, writes log lines, reads values out of
 * JSON, draws random numbers, computes a texture crop, follows the back key and moves stored
 * files. Log output of every kind ends in writeLine, and an error passes through logEvent before
 * its own line. The only state kept between calls here is the event listener, in a function-local
 * static. Back-key registrations belong to the display object they serve.
 */
#include "game/base/Helpers.h"

#include "game/base/JsonField.h"
#include "game/base/createUID.h"
#include "platform/display/framework/Framework.h"
#include "platform/display/input/KeyboardEvent.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/JsonInput.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SecureRandom.h"

#include <charconv>

namespace game {

using platform::FileError;
using platform::FileSystem;

std::string Helpers::formatText(std::string_view format, const std::vector<TextArg>& args)
{
    // Without arguments the text is not scanned at all, so braces in it come out unchanged.
    if (args.empty())
        return std::string(format);
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i + 1);
            // An empty pair "{}" and a brace that is never closed fall through to the plain copy
            // below.
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = format.substr(i + 1, close - i - 1);
                std::size_t index = 0;
                auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                // Only the plain form "{12}" is a placeholder: no sign, no leading zero.
                bool plain = error == std::errc() && end == digits.data() + digits.size() &&
                             (digits.size() == 1 || digits[0] != '0');
                // With two arguments "{1}" is replaced and i jumps behind its brace, while "{2}",
                // "{01}" and a number too large for std::size_t stay as text.
                if (plain && index < args.size()) {
                    out += args[index].text();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Advances by one character only, so a brace further inside is still tried: "{{0}" with
        // the argument "x" gives "{x".
        out += format[i++];
    }
    return out;
}

void Helpers::writeLine(const std::string& line)
{
    platform::Log::write(line);
}

void Helpers::recordError(std::string_view name, const std::string& message)
{
    // The message arrives already formatted and is not formatted again, so braces that came from
    // an argument survive.
    logEvent("Error", nlohmann::json{{"name", name}, {"message", message}});
    writeLine("[Error] " + std::string(name) + "  -  " + message);
}

namespace {
Helpers::EventListener& eventListener()
{
    // Created empty on first use, so a listener can be set during static initialisation of another
    // source file.
    static Helpers::EventListener listener;
    return listener;
}
} // namespace

void Helpers::setEventListener(EventListener listener)
{
    // There is one slot: a new listener replaces the previous one.
    eventListener() = std::move(listener);
}

void Helpers::logEvent(std::string_view name, const std::optional<nlohmann::json>& properties)
{
    if (eventListener())
        eventListener()(name, properties);
    std::string line = "[Event] " + std::string(name);
    // The compact dump escapes line breaks inside strings, which keeps the event on one line;
    // invalid UTF-8 is replaced, where the default handler would throw.
    if (properties)
        line += ": " + properties->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    writeLine(line);
}


const nlohmann::json* Helpers::getFromJson(const nlohmann::json& json, std::string_view path)
{
    return JsonField::atPath(json, path);
}

nlohmann::json Helpers::getFromJsonText(std::string_view jsonText, std::string_view path)
{
    nlohmann::json parsed = platform::JsonInput::parse(jsonText);
    const nlohmann::json* value = getFromJson(parsed, path);
    // The value found belongs to the local document, so it is copied out before that is destroyed.
    // A missing key and a stored null both come back as JSON null.
    return value ? *value : nlohmann::json();
}

std::vector<std::string>& Helpers::getObjectKeys(const nlohmann::json& object, std::vector<std::string>& out)
{
    // Arrays are excluded because items() would deliver their indices as keys. For anything but an
    // object, out keeps what it had.
    if (object.is_object())
        for (const auto& item : object.items())
            out.push_back(item.key());
    return out;
}

std::vector<std::string> Helpers::getObjectKeys(const nlohmann::json& object)
{
    std::vector<std::string> keys;
    return getObjectKeys(object, keys);
}

double Helpers::unseededRandom()
{
    return platform::SecureRandom::nextDouble();
}

int Helpers::getRandomInt(int min, int max)
{
    // The conversion cuts off the fraction: for 3 and 7 a draw of 0.99 gives 3 + int(3.96) = 6, so
    // max is not reached. Equal bounds give min.
    return min + int(unseededRandom() * (double(max) - double(min)));
}

double Helpers::getRandomNumber(double min, double max)
{
    return min + unseededRandom() * (max - min);
}

std::string Helpers::escapeHtml(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\n\r\f\v";
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return "";
    // The check above guarantees a non-blank character, so the length is at least 1: for "  a<b "
    // it is 4 - 2 + 1 = 3.
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // Each input character is converted once, so "&lt;" in the input becomes "&amp;lt;" and is
        // displayed literally.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

display::Rectangle& Helpers::getVisibleImageRegion(double targetWidth, double targetHeight, double textureWidth,
                                                   double textureHeight, double safeX, display::Rectangle& out)
{
    double aspect = targetWidth / targetHeight;
    // The cap at the texture's width also keeps the upper bound of the clamp below from going
    // negative. For a 100 x 200 target and a 1000 x 800 texture the width is 400; safeX 300 gives
    // x = 100, and safeX 900 gives 700, cut to 600.
    out.width = std::min(textureHeight * aspect, textureWidth);
    out.height = textureHeight;
    out.x = std::clamp(safeX - out.width / 2, 0.0, textureWidth - out.width);
    out.y = 0;
    return out;
}

display::Rectangle Helpers::getVisibleImageRegion(double targetWidth, double targetHeight, double textureWidth,
                                                  double textureHeight, double safeX)
{
    display::Rectangle region;
    return getVisibleImageRegion(targetWidth, targetHeight, textureWidth, textureHeight, safeX, region);
}

bool Helpers::isIPad()
{
    return platform::Device::osName().find("iPad") != std::string::npos;
}

void Helpers::enableScreenDimming(bool enabled)
{
    if (auto* framework = display::Framework::current())
        framework->setScreenDimmingEnabled(enabled);
}

void Helpers::onSystemBackButton(const std::shared_ptr<display::DisplayObject>& target,
                                 std::function<void(display::KeyboardEvent&)> callback, int priority)
{
    using display::Event;
    // Held by the target's own listeners only: the key listener lives while the target
    // is on the stage, and the target is never held.
    struct Registration {
        // Weak because the target's listeners own this object; a shared pointer would close a
        // cycle.
        std::weak_ptr<display::DisplayObject> target;
        // Held through the target's listeners, so a callback that captures a shared pointer to the
        // target would keep it alive.
        std::function<void(display::KeyboardEvent&)> callback;
        int priority;
        display::ScopedListener keyListener;

        void attach()
        {
            auto t = target.lock();
            if (!t || !t->stage())
                return;
            // The lambda captures this, so attach may run only once the registration has its final
            // address inside the shared pointer.
            keyListener = t->stage()->addEventListener(Event::KEY_DOWN, [this](Event& e) {
                auto& key = static_cast<display::KeyboardEvent&>(e);
                auto t = target.lock();
                if (key.isBackKey() && t && t->stage())
                    callback(key);
            }, priority);
        }
    };
    auto registration = std::make_shared<Registration>(Registration{target, std::move(callback), priority, {}});
    target->addEventListener(Event::ADDED_TO_STAGE, [registration](Event&) { registration->attach(); });
    target->addEventListener(Event::REMOVED_FROM_STAGE, [registration](Event&) { registration->keyListener.reset(); });
    // Covers a target that is already on the stage; otherwise attach does nothing and
    // ADDED_TO_STAGE calls it later.
    registration->attach();
}

std::string Helpers::wrapNativePlayerID(std::string_view nativeID)
{
    return createUID(16, nativeID);
}

void Helpers::migrateDataFromCacheDirToAppStorageDir()
{
    const auto oldPlace = platform::Directories::gameCache();
    const auto newPlace = platform::Directories::applicationStorage();

    if (FileSystem::isDirectory(oldPlace / "savegames")) {
        std::vector<std::string> names;
        try {
            FileSystem::createDirectories(newPlace / "savegames");
            names = FileSystem::list(oldPlace / "savegames");
        } catch (const FileError& error) {
            logWarning("Could not migrate save game file {0}: {1}", "savegames", error.what());
        }
        for (const auto& name : names) {
            // Each file has its own try block, so one that fails is logged and the rest are still
            // attempted.
            try {
                FileSystem::move(oldPlace / "savegames" / name, newPlace / "savegames" / name, FileSystem::Overwrite::No);
            } catch (const FileError& error) {
                logWarning("Could not migrate save game file {0}: {1}", name, error.what());
            }
        }
        try {
            FileSystem::removeAll(oldPlace / "savegames");
        } catch (const FileError& error) {
            logWarning("Could not delete old save game directory: {0}", error.what());
        }
    }

    // Handled apart from the saved games: a FileError up there does not stop the settings file
    // from being moved.
    if (FileSystem::exists(oldPlace / "local.config")) {
        try {
            FileSystem::move(oldPlace / "local.config", newPlace / "local.config", FileSystem::Overwrite::No);
        } catch (const FileError& error) {
            logWarning("Could not migrate config file: {0}", error.what());
        }
    }
}

} // namespace game
