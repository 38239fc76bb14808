#pragma once
// The shapes every level can name without a file, kept to a few hundred
// triangles each since software rendering is the floor. Sizes (before scale):
//   "cube"      1 x 1 x 1, centred
//   "sphere"    diameter 1
//   "cylinder"  diameter 1, height 2, capped
//   "capsule"   diameter 1, height 2
//   "cone"      base diameter 1 at y = -0.5, tip at y = 0.5
//   "torus"     ring radius 0.5, tube radius 0.15, lying in the xz plane
//   "plane"     10 x 10 in the xz plane, facing up, 10 x 10 cells
//   "quad"      1 x 1 in the xy plane, facing -z (towards a camera looking along +z)
#include <functional>
#include <memory>
#include <string_view>

#include "platform/render/Mesh.h"

namespace yr::meshes {

std::shared_ptr<Mesh> cube();
std::shared_ptr<Mesh> sphere(int segments = 18, int rings = 12);
std::shared_ptr<Mesh> cylinder(int segments = 18);
std::shared_ptr<Mesh> capsule(int segments = 18, int capRings = 5);
std::shared_ptr<Mesh> cone(int segments = 18);
std::shared_ptr<Mesh> torus(int segments = 24, int sides = 10);
std::shared_ptr<Mesh> plane(int cells = 10);
std::shared_ptr<Mesh> quad();
// A grid of `cells` x `cells` over x and z in [-width/2, width/2] x
// [-length/2, length/2], raised by height(x, z), with normals from the slope.
std::shared_ptr<Mesh> heightField(float width, float length, int cells, const std::function<float(float, float)>& height);

// By its name above; nullptr for other names.
std::shared_ptr<Mesh> named(std::string_view name);

}  // namespace yr::meshes
