// Stands in front of the real <SDL2/SDL.h> for game code (quibly_forbid_backend_headers):
// the game sees the platform's interfaces only; this header belongs to platform/display/sdl and platform/audio.
#error "game code cannot include <SDL2/SDL.h>: use the platform's interface instead"
