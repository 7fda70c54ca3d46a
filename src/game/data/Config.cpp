/*
 * Holds the game's settings, language and texts in one state object that the static accessors read
 * and write. Start-up loads the settings first, since counting the session and logging the device
 * ID depend on them, then picks a language, loads its texts and saves. After that, a persistent
 * setter passes through change, which writes the whole settings file when the value differs. Reads
 * and writes of that file catch their errors and log them, so the game goes on with the values in
 * memory.
 */
#include "game/data/Config.h"

#include "game/base/IO.h"
#include "game/base/createUID.h"
#include "game/data/GameMode.h"
#include "platform/fs/Directories.h"
#include "platform/fs/FileSystem.h"
#include "platform/runtime/AppDescriptor.h"
#include "platform/runtime/DateFormatter.h"
#include "platform/runtime/Device.h"
#include "platform/runtime/JsonInput.h"
#include "platform/runtime/Zlib.h"

#include <cctype>
#include <limits>
#include <map>
#include <memory>

namespace game {

namespace {

constexpr const char* kFallbackLanguage = "en";

// Everything that reset must clear, apart from the leading of the shared text formats, lives here.
// The std::less<> comparator lets rawText search with a string_view without building a string.
struct ConfigState {
    LocalSettings settings;
    bool highlightDiffs = false;
    std::string activeLanguage = kFallbackLanguage;
    std::map<std::string, std::string, std::less<>> texts;
    std::unique_ptr<platform::DateFormatter> dateFormatter;
};

ConfigState& state()
{
    // Built on first use, so code that runs during static initialization can call in too.
    static ConfigState s;
    return s;
}

LocalSettings defaultSettings()
{
    LocalSettings defaults;
    // Each call makes a new ID, so a caller must keep the result rather than ask again.
    defaults.deviceID = createUID();
    return defaults;
}

std::filesystem::path textFile(const std::string& language)
{
    return platform::Directories::application() / "assets/text" / (language + ".json");
}

// The two-letter code of a language tag ("nl-NL" -> "nl"), or "" when it has none.
std::string languageCode(const std::string& tag)
{
    // The casts matter: isalpha and tolower are undefined for negative char values, which bytes of
    // non-ASCII text can be. A tag such as "n" or "1x" gives "".
    if (tag.size() < 2 || !std::isalpha(static_cast<unsigned char>(tag[0])) || !std::isalpha(static_cast<unsigned char>(tag[1])))
        return "";
    return {char(std::tolower(static_cast<unsigned char>(tag[0]))), char(std::tolower(static_cast<unsigned char>(tag[1])))};
}

void resetTextFormats(double lightAndRegularLeading, double leaderboardLeading)
{
    // The bold formats are not in this list and keep the leading they were defined with.
    for (TextFormat* format : {&Config::TEXT_FORMAT_BIG_LIGHT, &Config::TEXT_FORMAT_BIG_REGULAR, &Config::TEXT_FORMAT_MEDIUM_LIGHT,
                               &Config::TEXT_FORMAT_MEDIUM_REGULAR, &Config::TEXT_FORMAT_SMALL_LIGHT, &Config::TEXT_FORMAT_SMALL_REGULAR,
                               &Config::TEXT_FORMAT_TINY_LIGHT, &Config::TEXT_FORMAT_TINY_REGULAR, &Config::TEXT_FORMAT_MICRO_LIGHT,
                               &Config::TEXT_FORMAT_MICRO_REGULAR})
        format->leading = lightAndRegularLeading;
    Config::TEXT_FORMAT_LEADERBOARD.leading = leaderboardLeading;
}

} // namespace

LocalSettings& Config::settings()
{
    return state().settings;
}

void Config::init()
{
    loadSettings();
    // The count stops at the largest int, because going past it would be signed overflow.
    if (settings().sessionCount < std::numeric_limits<int>::max())
        settings().sessionCount += 1;
    chooseLanguage();
    // A second attempt makes sense only if another language failed. If English fails as well, the
    // table stays empty and rawText shows framed text IDs.
    if (!loadTexts(state().activeLanguage) && state().activeLanguage != kFallbackLanguage) {
        Helpers::logInfo("Falling back to English texts.");
        loadTexts(kFallbackLanguage);
    }
    resetTextFormats(15, 8);
    Helpers::logInfo("This is session {0} on device {1}.", settings().sessionCount, settings().deviceID);
    // Stores the new session count, and also the device ID if loadSettings had to make one.
    saveSettings();
}

void Config::reset()
{
    // Also drops the texts and the date formatter. The settings file is left as it is.
    state() = ConfigState{};
    resetTextFormats(0, 0);
}

std::filesystem::path Config::settingsFile()
{
    return platform::Directories::applicationStorage() / "local.config";
}

void Config::loadSettings()
{
    // Defaults go in first, so each early return below leaves usable settings with a fresh device
    // ID.
    settings() = defaultSettings();
    auto file = settingsFile();
    if (!platform::FileSystem::exists(file))
        return;
    platform::Bytes data;
    try {
        // The size limit keeps a damaged file from inflating without bound. A failed read ends in
        // the same handler as a failed decompression.
        data = platform::Zlib::decompress(IO::readBytesFromFile(file), LocalSettings::MAX_INFLATED_SIZE);
    } catch (const std::exception& error) {
        Helpers::logWarning("Could not load config file: {0}", error.what());
        return;
    }
    // Parsed into a separate object, so a failure halfway cannot leave a mix of loaded and default
    // values.
    LocalSettings loaded;
    try {
        loaded = LocalSettings::fromJson(platform::JsonInput::parse(data));
    } catch (const std::exception& error) {
        Helpers::logWarning("Could not parse config file: {0}", error.what());
        return;
    }
    // Without a device ID the settings could never be saved again and this device's
    // record would have no name, and one that is not an identifier of ours cannot name
    // a record file or a saved game, so no save would ever succeed: a file that lost it
    // or holds a damaged one gets a fresh one.
    if (!isUID(loaded.deviceID))
        loaded.deviceID = settings().deviceID;
    // Replaces an ID that names no known mode, so the next save writes a valid one.
    if (!GameMode::fromID(loaded.gameModeID))
        loaded.gameModeID = GameMode::classic().id();
    settings() = loaded;
}

void Config::saveSettings()
{
    // Without a device ID the file on disk stays untouched, and no warning is logged.
    if (settings().deviceID.empty())
        return;
    try {
        // The reverse of loadSettings: JSON text, then bytes, then compression.
        IO::writeBytesToFile(settingsFile(), platform::Zlib::compress(platform::toBytes(settings().toJson().dump())));
    } catch (const std::exception& error) {
        // The changed value stays in force for this session, and the next successful save writes
        // it, since a save covers all settings.
        Helpers::logWarning("Could not save config file: {0}", error.what());
    }
}

void Config::chooseLanguage()
{
    // Stays in force when no preferred language has a text file.
    state().activeLanguage = kFallbackLanguage;
    // The order of preference decides: with "fr-CA" before "nl-NL" and only nl.json present, "nl"
    // is chosen.
    for (const auto& tag : platform::Device::preferredLanguages()) {
        std::string code = languageCode(tag);
        if (!code.empty() && platform::FileSystem::exists(textFile(code))) {
            state().activeLanguage = code;
            return;
        }
    }
}

bool Config::loadTexts(const std::string& language)
{
    // Cleared before reading, so texts of two languages cannot mix when init falls back.
    state().texts.clear();
    try {
        auto table = nlohmann::json::parse(IO::readTextFromFile(textFile(language)));
        // Thrown into the handler below, so a wrong top-level type is treated like a syntax error.
        if (!table.is_object())
            throw std::runtime_error("the texts are not a JSON object");
        // Entries that are not strings are skipped without failing the load; their IDs later show
        // up framed in question marks.
        for (const auto& [id, text] : table.items())
            if (text.is_string())
                state().texts[id] = text.get<std::string>();
        return true;
    } catch (const std::exception& error) {
        // Removes entries stored before the failure, so false means an empty table.
        state().texts.clear();
        Helpers::logError("TextResourceError", "Error loading text resources for {0}: {1}", language, error.what());
        return false;
    }
}

std::string Config::rawText(std::string_view textID)
{
    auto it = state().texts.find(textID);
    if (it != state().texts.end() && !it->second.empty())
        return it->second;
    std::string framed = "?";  // appended: g++ 12 warns falsely on "?" + string
    framed += textID;
    framed += '?';
    return framed;
}

std::string Config::formatDate(double msSince1970)
{
    // Created at the first date and kept until reset, so the locale is looked up only once.
    auto& formatter = state().dateFormatter;
    if (!formatter)
        formatter = std::make_unique<platform::DateFormatter>(platform::Device::locale());
    return formatter->formatMediumDate(msSince1970);
}

const std::string& Config::deviceID()
{
    return settings().deviceID;
}

GameMode& Config::gameMode()
{
    // The lookup can give null, for instance if the stored ID is not that of a known mode; callers
    // still get a valid reference.
    GameMode* mode = GameMode::fromID(settings().gameModeID);
    return mode ? *mode : GameMode::classic();
}

void Config::setGameMode(GameMode& mode)
{
    // Modes are compared by address, so this relies on one shared object per mode.
    if (&mode != &gameMode())
        change(settings().gameModeID, mode.id());
}

bool Config::soundEnabled() { return settings().soundEnabled; }
void Config::setSoundEnabled(bool enabled) { change(settings().soundEnabled, enabled); }
bool Config::musicEnabled() { return settings().musicEnabled; }
void Config::setMusicEnabled(bool enabled) { change(settings().musicEnabled, enabled); }
bool Config::autoWildcardEnabled() { return settings().autoWildcardEnabled; }
void Config::setAutoWildcardEnabled(bool enabled) { change(settings().autoWildcardEnabled, enabled); }
const std::optional<std::string>& Config::lastPlayerName() { return settings().lastPlayerName; }
void Config::setLastPlayerName(const std::optional<std::string>& name) { change(settings().lastPlayerName, name); }
int Config::sessionCount() { return settings().sessionCount; }
bool Config::hasSwipedToPause() { return settings().hasSwipedToPause; }
void Config::setHasSwipedToPause(bool value) { change(settings().hasSwipedToPause, value); }
bool Config::hasSwipedToSkip() { return settings().hasSwipedToSkip; }
void Config::setHasSwipedToSkip(bool value) { change(settings().hasSwipedToSkip, value); }
bool Config::hasUsedWildcard() { return settings().hasUsedWildcard; }
void Config::setHasUsedWildcard(bool value) { change(settings().hasUsedWildcard, value); }
bool Config::hasSeenBonusGameMode() { return settings().hasSeenBonusGameMode; }
void Config::setHasSeenBonusGameMode(bool value) { change(settings().hasSeenBonusGameMode, value); }
const std::optional<std::string>& Config::lastLeaderboardTimeScope() { return settings().lastLeaderboardTimeScope; }
void Config::setLastLeaderboardTimeScope(const std::optional<std::string>& scope) { change(settings().lastLeaderboardTimeScope, scope); }
const std::optional<std::string>& Config::lastLeaderboardSocialScope() { return settings().lastLeaderboardSocialScope; }
void Config::setLastLeaderboardSocialScope(const std::optional<std::string>& scope) { change(settings().lastLeaderboardSocialScope, scope); }

// Kept outside LocalSettings, so it starts as false in each run and setting it writes no file.
bool Config::highlightDiffs() { return state().highlightDiffs; }
void Config::setHighlightDiffs(bool value) { state().highlightDiffs = value; }
const std::string& Config::activeLanguage() { return state().activeLanguage; }
const std::string& Config::appVersion() { return platform::AppDescriptor::appVersion(); }
const std::string& Config::appID() { return platform::AppDescriptor::appID(); }
std::filesystem::path Config::cacheDirectory() { return platform::Directories::gameCache(); }

const std::string& Config::lastAlbumName()
{
    // The function returns a reference, so the string has to outlive the call.
    static const std::string name = DEFAULT_ALBUM_NAME;
    return name;
}

} // namespace game
