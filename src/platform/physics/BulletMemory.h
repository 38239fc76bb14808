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

}  // namespace yr::physics_detail
