// Built as a game file with a game header only: it must compile, so that the failure of
// its neighbours is theirs.
#include "game/base/Helpers.h"

int gameFileControl()
{
    return int(game::Helpers::escapeHtml(" a ").size());
}
