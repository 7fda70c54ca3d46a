#pragma once

#include "game/base/Instant.h"
#include "game/base/PairwiseShuffle.h"
#include "game/base/TextArg.h"
#include "platform/display/geom/Rectangle.h"

#include <nlohmann/json.hpp>

namespace display {
class DisplayObject;
class KeyboardEvent;
}

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the whole game shares: the four log functions and their line forms, texts with
// placeholders, a path lookup into parsed JSON, small collection, random and date
// utilities, the visible region of a photograph, the wrapping of game-service player
// IDs, the one-time move of stored files out of the cache directory, the system back
// key and the screen's idle mode. The display factories are the kit's (KitHelpers), the
// showing of dialogs the modal host's (ModalHost::showModal).
//
// Log lines, one per call, go to platform::Log (standard output and the --log file):
//   [Info] text                 [Warning] text
//   [Error] Name  -  message    [Event] Name   or   [Event] Name: {"compact":"json"}
// Every event also goes to the event listener (the shared analytics client sets itself
// there), and every error is also the event "Error" (its [Event] line comes first).
//
// Stateless; loop thread only (the log and the analytics client belong to it).

namespace game {

class Helpers {
public:
    Helpers() = delete;

    // Replaces every "{n}" by the text of argument n, for the arguments given; other
    // placeholders stay. One pass: an argument's text is never searched for placeholders.
    static std::string formatText(std::string_view format, const std::vector<TextArg>& args);
    template <typename... Args>
    static std::string format(std::string_view text, const Args&... args)
    {
        return formatText(text, {TextArg(args)...});
    }

    template <typename... Args>
    static void logInfo(std::string_view text, const Args&... args)
    {
        writeLine("[Info] " + format(text, args...));
    }
    template <typename... Args>
    static void logWarning(std::string_view text, const Args&... args)
    {
        writeLine("[Warning] " + format(text, args...));
    }
    // The message is formatted only when it is not empty.
    template <typename... Args>
    static void logError(std::string_view name, std::string_view message, const Args&... args)
    {
        recordError(name, message.empty() ? std::string() : format(message, args...));
    }
    static void logEvent(std::string_view name, const std::optional<nlohmann::json>& properties = std::nullopt);
    // Hears every logged event before its line is written; an empty one hears nothing.
    using EventListener = std::function<void(std::string_view name, const std::optional<nlohmann::json>& properties)>;
    static void setEventListener(EventListener listener);

    // Walks the keys of a "/"-separated path from the root while the current value is
    // present and not false, zero or empty text; returns where the walk stopped (null
    // when a key was missing). Arrays take decimal indices as keys.
    static const nlohmann::json* getFromJson(const nlohmann::json& json, std::string_view path);
    // The same on JSON text (a separate name: text would convert to a JSON string
    // value); a copy of the value, null for none. Throws on text that is not JSON.
    static nlohmann::json getFromJsonText(std::string_view jsonText, std::string_view path);

    // Appends the object's keys to out and returns it.
    static std::vector<std::string>& getObjectKeys(const nlohmann::json& object, std::vector<std::string>& out);
    static std::vector<std::string> getObjectKeys(const nlohmann::json& object);

    // a, then each element of b that is not in the result yet, in b's order.
    template <typename T>
    static std::vector<T> mergeArrays(const std::vector<T>& a, const std::vector<T>& b)
    {
        std::vector<T> result = a;
        for (const T& item : b)
            if (std::find(result.begin(), result.end(), item) == result.end())
                result.push_back(item);
        return result;
    }

    // min + the integer part of r * (max - min), r uniform in [0, 1) from the system's
    // unseeded source: in [min, max - 1] for max > min.
    static int getRandomInt(int min, int max);
    static double getRandomNumber(double min, double max);
    // A random order, each decision between two elements one fresh draw. For an order
    // that must be the same on every device use Random::shuffleArray.
    template <typename T>
    static void shuffleArray(std::vector<T>& list)
    {
        pairwiseShuffle(list, [] { return unseededRandom(); });
    }

    // The later (sooner) of two instants, the second when equal; whichever is present
    // when one is missing.
    static Instant getLaterDate(const Instant& a, const Instant& b) { return laterOf(a, b); }
    static Instant getSoonerDate(const Instant& a, const Instant& b) { return soonerOf(a, b); }

    // Character data for the HTML text fields: trimmed, with &, < and > escaped.
    static std::string escapeHtml(std::string_view text);

    // The part of a texture shown in a target area when the photograph is scaled to the
    // target's height, centred on safeX as far as the texture allows.
    static display::Rectangle& getVisibleImageRegion(double targetWidth, double targetHeight, double textureWidth,
                                                     double textureHeight, double safeX, display::Rectangle& out);
    static display::Rectangle getVisibleImageRegion(double targetWidth, double targetHeight, double textureWidth,
                                                    double textureHeight, double safeX);

    static bool isIPad();

    // Lets the screen dim and lock as usual (true), or keeps it awake (false: during
    // play). Goes to the running display framework's window; without one it does nothing.
    static void enableScreenDimming(bool enabled);

    // While target is on the stage, calls callback with every key-down of the system
    // back key (Android's back, Escape on a desktop), in order of priority: dialogs use
    // 10 and stop the event, so panels and game views (0) do not see it. The callback
    // may call preventDefault so that the system does not act on the key as well. The
    // registration follows the target on and off the stage and never keeps it alive.
    static void onSystemBackButton(const std::shared_ptr<display::DisplayObject>& target,
                                   std::function<void(display::KeyboardEvent&)> callback, int priority = 0);

    // The 16-character seeded identifier of a game service's player ID: the form in which
    // the game stores and compares every player ID but "guest".
    static std::string wrapNativePlayerID(std::string_view nativeID);

    // Moves the saved-game cache and the settings file that earlier versions kept in the
    // game's cache directory into the storage directory. Never overwrites; failures are
    // logged as warnings. Run once per start, before the settings are read.
    static void migrateDataFromCacheDirToAppStorageDir();

private:
    static void writeLine(const std::string& line);
    static void recordError(std::string_view name, const std::string& message);
    static double unseededRandom();
};

} // namespace game
