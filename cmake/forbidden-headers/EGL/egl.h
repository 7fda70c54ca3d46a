// Stands in front of the real <EGL/egl.h> for game code (quibly_forbid_backend_headers):
// the game sees the platform's interfaces only; this header belongs to platform/display/gl.
#error "game code cannot include <EGL/egl.h>: use the platform's interface instead"
