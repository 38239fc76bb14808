#pragma once
// The one place that drains SDL's event queue: once per frame, before anything
// else looks at input. The window, the input backends and the app read the
// frame's events from here, so none of them steals events from another.
#include <SDL.h>
#include <vector>

#include "platform/core/Engine.h"

namespace yr {

class SdlEvents : public EngineSystem {
public:
    int order() const override { return -200; }
    void beginFrame(Engine& engine) override;

    // This frame's events, in the order SDL delivered them.
    const std::vector<SDL_Event>& events() const { return events_; }
    // For tests: events to deliver at the next frame, as if SDL had sent them.
    void inject(const SDL_Event& e) { injected_.push_back(e); }

private:
    std::vector<SDL_Event> events_;
    std::vector<SDL_Event> injected_;
};

}  // namespace yr
