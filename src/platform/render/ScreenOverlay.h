#pragma once
// Text drawn over the finished image, in screen pixels: the frame-time
// display, the control help, small prompts. Lines are queued each frame and
// drawn by the renderer after the 3D image; headless runs simply drop them.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Color.h"

namespace yr {

struct OverlayLine {
    std::string text;
    float x = 0, y = 0;  // top-left of the text, pixels from the window's top-left
    float size = 18;     // pixel height of a line
    Color color = Color::white();
    Color background = Color::clear();  // drawn behind the text when not clear
};

class ScreenOverlay : public EngineSystem {
public:
    int order() const override { return 100; }
    void text(OverlayLine line) { lines_.push_back(std::move(line)); }
    const std::vector<OverlayLine>& lines() const { return lines_; }
    void endFrame(Engine&) override { lines_.clear(); }

private:
    std::vector<OverlayLine> lines_;
};

}  // namespace yr
