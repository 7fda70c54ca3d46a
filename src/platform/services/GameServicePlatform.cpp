/*
 * Turns the start-up texts into objects: the choice of game services into an implementation, and
 * the player argument into an ID and alias.
 */
#include "platform/services/GameServicePlatform.h"

#include "platform/services/FolderGameServices.h"
#include "platform/services/NoGameServices.h"

namespace platform {

std::unique_ptr<GameServicePlatform> GameServicePlatform::create(std::string_view choice,
                                                                 const std::optional<GameServicePlayer>& player,
                                                                 std::string& error)
{
    constexpr std::string_view kFolder = "folder:";
    if (choice == "none")
        return std::make_unique<NoGameServices>();
    // A bare "folder:" is refused as unknown, since no directory follows. `error` is set only on
    // the failing path.
    if (choice.substr(0, kFolder.size()) == kFolder && choice.size() > kFolder.size())
        return std::make_unique<FolderGameServices>(std::filesystem::path(choice.substr(kFolder.size())), player);
    error = "Unknown game services '" + std::string(choice) + "': expected none or folder:DIR";
    return nullptr;
}

GameServicePlayer GameServicePlatform::playerFromArgument(std::string_view argument)
{
    // Only the first colon separates: "ann:A:B" gives the ID "ann" and the alias "A:B".
    std::size_t colon = argument.find(':');
    if (colon == std::string_view::npos)
        return {std::string(argument), {}};
    return {std::string(argument.substr(0, colon)), std::string(argument.substr(colon + 1))};
}

} // namespace platform
