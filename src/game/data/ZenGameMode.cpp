/*
 * Sets up the endless mode, whose info text is the same for every level.
 */
#include "game/data/ZenGameMode.h"

#include "game/data/Config.h"

namespace game {

ZenGameMode::ZenGameMode() : GameMode(ID, "quibly.go", "quibly.go.club") {}

std::string ZenGameMode::getLevelInfoText(int) const
{
    return Config::getText("endlessGame");
}

} // namespace game
