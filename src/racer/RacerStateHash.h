#pragma once
// The racers' part of the state a replay compares: each racer's coins, the
// path point it heads for, whether it sleeps, and the element it holds. The
// racers are looked up once when a level has been built (they come with the
// level, and a racer removed at the start reads as gone), so taking the hash
// walks a short list, not the world.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace yr {

class Kitten;

class RacerStateHash : public EngineSystem {
public:
    void sceneLoaded(Engine& engine) override;
    void hashState(const Engine& engine, StateHash& out) const override;

private:
    std::vector<Ref<Kitten>> racers_;
};

}  // namespace yr
