#include "game/data/ZenGameMode.h"

namespace game {

ZenGameMode::ZenGameMode() : GameMode(ID, "quibly.go", "quibly.go.club") {}

} // namespace game
