#pragma once

#include <string>
#include <string_view>
#include <vector>

// The settings of the outside services and addresses that belong to this installation
// of the game rather than to its code: the album server, the analytics endpoint and
// project, the game-service and store IDs, the feedback address, the privacy page, the
// photo service's fallback addresses and the Android leaderboard IDs. Their values
// live in one file that ships beside the assets, "config/defaults.json" in the
// application directory; the command line overrides them by key (--set KEY=VALUE),
// which is how tests point the game at a loopback server.
//
// Every key is known in advance: the defaults file defines the set, and an override of
// an unknown key is refused, so a typo never goes unnoticed. Values are text.
//
// Class-level; read on first use. Loop thread only.

namespace game {

class ServiceSettings {
public:
    ServiceSettings() = delete;

    // The value of a key; "" for an unknown one.
    static const std::string& get(std::string_view key);
    // Overrides a key for this run; false (and nothing changed) for an unknown key.
    static bool set(std::string_view key, std::string value);
    // "KEY=VALUE", as given on the command line.
    static bool setFromArgument(std::string_view argument);
    static std::vector<std::string> keys();

    static const std::string& albumServer() { return get("albumServer"); }
    static const std::string& analyticsUrlFormat() { return get("analyticsUrlFormat"); }
    static const std::string& tallyhawkProjectID() { return get("tallyhawkProjectID"); }
    static const std::string& googlePlayOAuth2ClientID() { return get("GOOGLE_PLAY_OAUTH2_CLIENT_ID"); }
    static const std::string& appIDiOS() { return get("appID_iOS"); }
    static const std::string& appIDAndroid() { return get("appID_Android"); }
    static const std::string& feedbackAddress() { return get("feedbackAddress"); }
    static const std::string& privacyPage() { return get("privacyPage"); }
    static const std::string& photoServiceHome() { return get("photoServiceHome"); }
    static const std::string& photoServicePortrait() { return get("photoServicePortrait"); }
    static const std::string& photoServiceUnknownProfile() { return get("photoServiceUnknownProfile"); }

    // Reads the defaults file again on next use, forgetting the overrides (tests).
    static void reset();
};

} // namespace game
