#pragma once

namespace yr {

// What darkens the world in the finished view (the HUD and the screen overlay
// stay clear of it): the comfort measures of a headset set it each frame
// (VrRuntime).
struct ViewVeil {
    // 0: none; up to 1: the view's edges dark, reaching in to a small clear
    // circle around the middle.
    float vignette = 0;
    // 0: clear; 1: black (the moment of a cut, fading back in).
    float fade = 0;
    bool any() const { return vignette > 0 || fade > 0; }
};

}  // namespace yr
