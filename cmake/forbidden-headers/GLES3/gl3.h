// Stands in front of the real <GLES3/gl3.h> for game code (quibly_forbid_backend_headers):
// the game sees the platform's interfaces only; this header belongs to platform/display/gl.
#error "game code cannot include <GLES3/gl3.h>: use the platform's interface instead"
