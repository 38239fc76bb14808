#pragma once
// The game's sound effects, each made by code into exactly `frames` samples
// at `sampleRate`.
#include <cstddef>

#include "sound/Synth.h"

namespace yr::synth::effects {

Buffer catMeow1(size_t frames, int sampleRate);
Buffer catMeow2(size_t frames, int sampleRate);
Buffer catMeow3(size_t frames, int sampleRate);
Buffer catBump1(size_t frames, int sampleRate);
Buffer catBump2(size_t frames, int sampleRate);
Buffer catBump3(size_t frames, int sampleRate);
// Played slowed down (pitch 0.25 to 0.5), so they are made bright and quick.
Buffer catSwipe1(size_t frames, int sampleRate);
Buffer catSwipe2(size_t frames, int sampleRate);
Buffer burgerThrow(size_t frames, int sampleRate);
Buffer burgerCollect(size_t frames, int sampleRate);
Buffer burgerHit(size_t frames, int sampleRate);
// Restarted every frame while a lock-on counts, so it is a very short blip.
Buffer burgerLocking(size_t frames, int sampleRate);
Buffer burgerLocked(size_t frames, int sampleRate);
Buffer buttonPress(size_t frames, int sampleRate);
Buffer select(size_t frames, int sampleRate);
Buffer coinCollect(size_t frames, int sampleRate);
Buffer goldenBurgerCollect(size_t frames, int sampleRate);
// Loops.
Buffer yarnRoll(size_t frames, int sampleRate);
Buffer racerPurr(size_t frames, int sampleRate);
Buffer narratorBabble(size_t frames, int sampleRate);

}  // namespace yr::synth::effects
