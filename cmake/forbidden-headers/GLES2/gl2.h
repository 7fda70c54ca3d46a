// Stands in front of the real <GLES2/gl2.h> for game code (quibly_forbid_backend_headers):
// the game sees the platform's interfaces only; this header belongs to platform/display/gl.
#error "game code cannot include <GLES2/gl2.h>: use the platform's interface instead"
