#pragma once

// How a display object's pixels combine with what is drawn below it. Every texture and
// vertex colour is premultiplied, so each mode is one pair of GL blend factors (the
// renderer maps them). Auto takes the parent's mode; the stage's is Normal.

namespace display {

enum class BlendMode {
    Auto,
    Normal,    // source over
    None,      // the source replaces what is below: opaque backgrounds, cheaper on phones
    Add,       // light: sparkles, glows
    Multiply,  // darkening
    Screen,
    Erase,     // cuts the source's alpha out of the target (render textures)
};

} // namespace display
