// Built as a game file: the game sees the platform's interfaces only, so this must not
// compile.
#include "game/base/IndexRange.h"
#include <SDL.h>
