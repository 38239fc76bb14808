#pragma once
// Size of the window (or of the offscreen image) in pixels; the window backend
// keeps it current, headless runs keep the default.
namespace yr {

struct Screen {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

}  // namespace yr
