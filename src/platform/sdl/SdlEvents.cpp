/*
 * Builds each frame's event list, injected events first and then SDL's queue, and turns SDL_QUIT
 * into a quit request.
 */
#include "platform/sdl/SdlEvents.h"

namespace yr {

void SdlEvents::beginFrame(Engine& engine) {
    events_.clear();
    events_.swap(injected_);
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) events_.push_back(e);
    }
    for (const SDL_Event& e : events_)
        if (e.type == SDL_QUIT) engine.requestQuit();
}

}  // namespace yr
