#pragma once
// Internal to platform/physics: Bullet allocates through free lists of its
// own (BulletMemory.cpp), installed before main.

namespace yr::physics_detail {

// True once installed (before main); the world asks, which keeps the
// allocator in every program that has physics.
bool bulletMemoryInstalled();
// Puts blocks on the lists ahead of need, once per run, so that the first
// busy moment of a race (bodies bunched, many new contact pairs) finds them.
void warmBulletMemory();
// Tops every list up to `spare` free blocks (a few for the largest sizes):
// called once a world has taken in its scene, whose scenery may have used
// up the warm blocks, so that the race's first new peaks (one more pair,
// one more proxy) find blocks too.
void topUpBulletMemory(int spare);

}  // namespace yr::physics_detail
