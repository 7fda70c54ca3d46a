#pragma once

#include "game/base/Helpers.h"
#include "game/data/LocalSettings.h"
#include "game/data/TextFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// What every part of the game reads: the persistent settings of this installation
// (kept in "local.config" in the storage directory), its identifiers, the texts of the
// active language with getText, the shared text formats, the date format and the
// program's named constants.
//
// init() runs once at start-up: it reads the settings (a missing or damaged file gives
// the defaults and a warning, and is replaced at once), counts the session, picks the
// language from the device's preferences and loads its texts (English when they are
// missing or broken), and saves. Setters save the file when the value changes.
//
// Class-level state, never instantiated; loop thread only. reset() is for tests.

namespace game {

class GameMode;

class Config {
public:
    Config() = delete;

    static void init();
    static void reset();

    // Persistent settings.
    static const std::string& deviceID();
    static GameMode& gameMode();
    static void setGameMode(GameMode& mode);
    static bool soundEnabled();
    static void setSoundEnabled(bool enabled);
    static bool musicEnabled();
    static void setMusicEnabled(bool enabled);
    static bool autoWildcardEnabled();
    static void setAutoWildcardEnabled(bool enabled);
    static const std::optional<std::string>& lastPlayerName();
    static void setLastPlayerName(const std::optional<std::string>& name);
    static int sessionCount();
    static bool hasSwipedToPause();
    static void setHasSwipedToPause(bool value);
    static bool hasSwipedToSkip();
    static void setHasSwipedToSkip(bool value);
    static bool hasUsedWildcard();
    static void setHasUsedWildcard(bool value);
    static bool hasSeenBonusGameMode();
    static void setHasSeenBonusGameMode(bool value);
    // "alltime", "weekly" or "daily"; none means "alltime".
    static const std::optional<std::string>& lastLeaderboardTimeScope();
    static void setLastLeaderboardTimeScope(const std::optional<std::string>& scope);
    // "public", "social" or "club"; none means "public".
    static const std::optional<std::string>& lastLeaderboardSocialScope();
    static void setLastLeaderboardSocialScope(const std::optional<std::string>& scope);

    // Not persisted.
    static bool highlightDiffs();
    static void setHighlightDiffs(bool value);
    static const std::string& activeLanguage();
    static const std::string& appVersion();
    static const std::string& appID();
    static std::filesystem::path cacheDirectory();
    static const std::string& lastAlbumName();
    static std::filesystem::path settingsFile();

    // The text of the active language with "{n}" filled from the arguments; a missing or
    // empty text shows as "?" + textID + "?".
    template <typename... Args>
    static std::string getText(std::string_view textID, const Args&... args)
    {
        return Helpers::formatText(rawText(textID), {TextArg(args)...});
    }
    // The date (ms since 1970 UTC) in the device locale's medium date style.
    static std::string formatDate(double msSince1970);

    // Fonts.
    static constexpr const char* FONT_LIGHT = "Ubuntu-L";
    static constexpr const char* FONT_REGULAR = "Ubuntu-R";
    static constexpr const char* FONT_BOLD = "Ubuntu-B";
    static constexpr const char* FONT_TRUE_TYPE = "Ubuntu-TTF";

    // Text formats; init sets the leading of the light and regular ones (15) and of the
    // leaderboard's (8).
    static inline TextFormat TEXT_FORMAT_BIG_LIGHT{FONT_LIGHT, 28};
    static inline TextFormat TEXT_FORMAT_BIG_REGULAR{FONT_REGULAR, 28};
    static inline TextFormat TEXT_FORMAT_BIG_BOLD{FONT_BOLD, 28};
    static inline TextFormat TEXT_FORMAT_MEDIUM_LIGHT{FONT_LIGHT, 24};
    static inline TextFormat TEXT_FORMAT_MEDIUM_REGULAR{FONT_REGULAR, 24};
    static inline TextFormat TEXT_FORMAT_MEDIUM_BOLD{FONT_BOLD, 24};
    static inline TextFormat TEXT_FORMAT_SMALL_LIGHT{FONT_LIGHT, 20};
    static inline TextFormat TEXT_FORMAT_SMALL_REGULAR{FONT_REGULAR, 20};
    static inline TextFormat TEXT_FORMAT_SMALL_BOLD{FONT_BOLD, 20};
    static inline TextFormat TEXT_FORMAT_TINY_LIGHT{FONT_LIGHT, 16};
    static inline TextFormat TEXT_FORMAT_TINY_REGULAR{FONT_REGULAR, 16};
    static inline TextFormat TEXT_FORMAT_TINY_BOLD{FONT_BOLD, 16};
    static inline TextFormat TEXT_FORMAT_MICRO_LIGHT{FONT_LIGHT, 14};
    static inline TextFormat TEXT_FORMAT_MICRO_REGULAR{FONT_REGULAR, 14};
    static inline TextFormat TEXT_FORMAT_MICRO_BOLD{FONT_BOLD, 14};
    static inline TextFormat TEXT_FORMAT_LEADERBOARD{FONT_TRUE_TYPE, 18};

    // Sizes in points of the stage, times in seconds.
    static constexpr double MIN_TAPPABLE_SIZE = 44;
    static constexpr double MIN_DIFF_SIZE = 75;
    static constexpr double GAP_BETWEEN_IMAGES = 2;
    static constexpr double PAUSE_GESTURE_START_DISTANCE = 20;
    static constexpr double PAUSE_GESTURE_TRIGGER_DISTANCE = 100;
    static constexpr double MAX_IMAGE_RATIO = 1.5;
    static constexpr double MIN_IMAGE_RATIO = 1;
    static constexpr double TUTORIAL_TIMEOUT = 10;
    static constexpr double LEVEL_START_TIMEOUT = 4;
    static constexpr double LEVEL_END_TIMEOUT_AFTER_ACCOUNTING = 2;
    static constexpr double LEVEL_END_TIMEOUT_AFTER_SHOW_MISSING_DIFFS = 6;
    static constexpr double LEVEL_END_TIMEOUT_AFTER_WILDCARD = 4.5;
    static constexpr double LEVEL_END_TIMEOUT_AFTER_SUCCESS = 1;
    static constexpr double TIME_PENALTY_RATIO = 0.2;
    static constexpr double TIME_LOW_SIGNAL_TIME = 3;
    static constexpr double MAX_TIMEBAR_FLUSH_TIME = 1.25;
    static constexpr double ALLOW_IMAGE_REPETITION_AFTER_RATE = 0.8;
    static constexpr double MAX_TIME_UNTIL_HINT_SHOWN = 20;
    static constexpr double MIN_TIME_UNTIL_HINT_SHOWN = 12;
    static constexpr double MAX_REST_TIME_FOR_CLOSE_CALL = 2;
    static constexpr double MAX_ELAPSED_TIME_FOR_SPEED_BONUS = 12;
    static constexpr int NUM_BONUS_RINGS_FOR_SPEED = 4;
    static constexpr int NUM_BONUS_RINGS_FOR_DAILY_BONUS = 16;
    static constexpr int MAX_NUM_BONUS_RINGS_FOR_NO_WILDCARDS_USED = 4;
    static constexpr int NUM_BONUS_RINGS_FOR_BEGINNERS = 16;
    static constexpr int IMAGE_PACK_PRICE = 100;
    static constexpr int NUM_IMAGES_PER_PACK = 5;
    static constexpr int NUM_INITIAL_IMAGES = 20;
    static constexpr double BUTTON_ALPHA_WHEN_DOWN = 0.5;
    static constexpr double MILK_GLASS_HIGHLIGHT_ALPHA = 0.5;
    static constexpr double DEFAULT_PADDING = 15;
    static constexpr double ACCENT_THICKNESS = 3;
    static constexpr std::uint32_t LINK_COLOR = 0x0068A6;
    static constexpr std::uint32_t ACCENT_COLOR = 0x0068A6;
    static constexpr std::uint32_t DIALOG_COLOR = 0xF0EFF5;
    static constexpr std::uint32_t LOGO_COLOR = 0x9E0000;
    static constexpr std::uint32_t SUNPRISM_BLUE = 0x2C65E0;
    static constexpr std::uint32_t SUNPRISM_DARK_BLUE = 0x2556BF;
    static constexpr std::uint32_t SUNPRISM_YELLOW = 0xFCF311;
    static constexpr const char* DEFAULT_ALBUM_NAME = "default";

private:
    static std::string rawText(std::string_view textID);
    static void loadSettings();
    static void saveSettings();
    static void chooseLanguage();
    static bool loadTexts(const std::string& language);
    // Stores a changed value and saves; nothing happens when it is unchanged.
    template <typename T>
    static void change(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        saveSettings();
    }
    static LocalSettings& settings();
};

} // namespace game
