/*
 * Holds text settings by key, loaded from a defaults file on first access. That file decides which
 * keys exist: later changes replace values in memory but add no keys, and nothing is written back.
 */
#include "game/data/ServiceSettings.h"

#include "game/base/Helpers.h"
#include "game/base/IO.h"
#include "platform/fs/Directories.h"

#include <map>
#include <optional>

namespace game {

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

Values loadDefaults()
{
    Values values;
    auto path = platform::Directories::application() / "config/defaults.json";
    try {
        // If reading or parsing throws, the map is still empty and is returned that way.
        nlohmann::json defaults = nlohmann::json::parse(IO::readTextFromFile(path));
        for (const auto& [key, value] : defaults.items()) {
            if (value.is_string())
                values[key] = value.get<std::string>();
            else
                Helpers::logWarning("Service setting {0} in {1} is not a text", key, path.string());
        }
    } catch (const std::exception& error) {
        // Shipped with the program: only a broken installation gets here.
        Helpers::logWarning("Could not load service settings: {0}", error.what());
    }
    return values;
}

// An empty optional means not loaded yet, which differs from loaded without entries. A failed load
// is therefore not repeated on each access.
std::optional<Values>& state()
{
    static std::optional<Values> values;
    return values;
}

Values& values()
{
    if (!state())
        state() = loadDefaults();
    return *state();
}

} // namespace

const std::string& ServiceSettings::get(std::string_view key)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    auto it = values().find(key);
    return it == values().end() ? none : it->second;
}

bool ServiceSettings::set(std::string_view key, std::string value)
{
    auto it = values().find(key);
    if (it == values().end())
        return false;
    it->second = std::move(value);
    return true;
}

bool ServiceSettings::setFromArgument(std::string_view argument)
{
    // Splits at the first equals sign: "a=b=c" sets "a" to "b=c", and "a=" sets it to an empty
    // text.
    auto equals = argument.find('=');
    if (equals == std::string_view::npos)
        return false;
    return set(argument.substr(0, equals), std::string(argument.substr(equals + 1)));
}

std::vector<std::string> ServiceSettings::keys()
{
    std::vector<std::string> names;
    for (const auto& entry : values())
        names.push_back(entry.first);
    return names;
}

void ServiceSettings::reset()
{
    // The next access loads the defaults again. References obtained from get are invalid from here
    // on.
    state().reset();
}

} // namespace game
