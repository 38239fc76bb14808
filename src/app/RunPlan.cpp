#include "app/RunPlan.h"

#include <cstdlib>

namespace yr::app {

RunPlan planRun(const Options& opt, bool display) {
    RunPlan plan;
    plan.autoplay = opt.autoplay;
    plan.dt = opt.dt;
    // The autopilot plays in the window when there is one, headless otherwise.
    plan.headless = opt.headless;
    if (opt.autoplay && !plan.headless && !display) {
        plan.noDisplayForAutoplay = true;
        plan.headless = true;
    }
    const bool windowed = !plan.headless;

    // Headless, the autopilot pictures the outcome of its scene, unless told
    // a time for the picture.
    plan.picture = opt.screenshot;
    if (opt.autoplay && plan.headless && !opt.screenshotAt) {
        plan.pictureAtOutcome = true;
        plan.pictureInDataFolder = !plan.picture;
    }
    plan.pictureAt = opt.screenshotAt.value_or(0.0);
    plan.draw = windowed || plan.wantsPicture();

    // Headless frames have a fixed length, so seconds are a frame count;
    // windowed frames vary, so the clock decides.
    plan.frameLimit = opt.frames;
    if (!plan.frameLimit && opt.seconds && !windowed) plan.frameLimit = long(*opt.seconds / opt.dt + 0.5);
    plan.timeLimit = windowed && opt.seconds ? *opt.seconds : -1.0;
    const bool limited = opt.frames || opt.seconds;
    plan.stopAtPicture = !windowed && plan.picture && !opt.autoplay && !limited;
    plan.stopAtOutcome = !windowed && opt.autoplay && !limited;
    if (!plan.frameLimit && !windowed && !plan.stopAtPicture && !plan.stopAtOutcome)
        plan.frameLimit = kDefaultHeadlessFrames;
    return plan;
}

bool hasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace yr::app
