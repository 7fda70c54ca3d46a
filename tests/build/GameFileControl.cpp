// Built as a game file with a game header only: it must compile, so that the failure of
// its neighbours is theirs.
#include "game/base/IndexRange.h"

int gameFileControl()
{
    return game::IndexRange(2, 3).startIndex();
}
