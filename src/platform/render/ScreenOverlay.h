#pragma once
// Text drawn over the finished image, in screen pixels: the frame-time
// display, the control help, small prompts. Lines are queued each frame and
// drawn by the renderer after the 3D image; headless runs simply drop them.
// Notices (where a screenshot went, which pad took over) stay up on their own
// for a few seconds, in the lower right corner. Status lines (progress not
// being saved, no gamepad there) stay at the bottom in the middle while
// they hold.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Color.h"

namespace yr {

class PreferenceStore;

struct OverlayLine {
    std::string text;
    float x = 0, y = 0;  // top-left of the text, pixels from the window's top-left
    float size = 18;     // pixel height of a line
    Color color = Color::white();
    Color background = Color::clear();  // drawn behind the text when not clear
    // Where `x` is along the line: 0 its left end, 0.5 its middle, 1 its right end.
    float alignX = 0;
};

class ScreenOverlay : public EngineSystem {
public:
    static constexpr float kNoticeSeconds = 4.0f;

    int order() const override { return 100; }
    void text(OverlayLine line) { lines_.push_back(std::move(line)); }
    const std::vector<OverlayLine>& lines() const { return lines_; }
    void beginFrame(Engine& engine) override;
    void endFrame(Engine&) override { lines_.clear(); }

    // Shown from the next frame on for `seconds` of real time, newest lowest.
    void notice(std::string text, float seconds = kNoticeSeconds);
    // The same through the engine's overlay, when it has one.
    static void notice(Engine& engine, std::string text);
    // A line that stays up for as long as it is asked for every frame (a
    // state the player should know of), at the bottom in the middle; asked
    // for before the overlay's own frame starts (a controller backend's
    // sample), it shows in that frame.
    void status(std::string text) { statuses_.push_back(std::move(text)); }

    // Text sizes follow the window: 1 at 720 pixels high, less in a smaller
    // window (down to 0.5), more in a larger one (up to 1.5).
    static float scaleFor(const Screen& screen);
    // The bottom line while progress is not being saved.
    static std::string unsavedText(const PreferenceStore& prefs);

private:
    struct Notice {
        std::string text;
        float secondsLeft;
    };
    std::vector<OverlayLine> lines_;
    std::vector<Notice> notices_;
    std::vector<std::string> statuses_;
};

}  // namespace yr
