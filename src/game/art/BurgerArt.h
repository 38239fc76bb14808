#pragma once
// The burger model, made by code and named in the asset library, so prefabs
// say "mesh": "burger". One mesh, lathed round the y axis, 1 unit across and
// 0.63 high, centred on its origin, in four parts drawn with the renderer's
// materials in order: 0 the buns, 1 the patty, 2 the cheese, 3 the lettuce.
#include <memory>

#include "platform/core/AssetLibrary.h"
#include "platform/render/Mesh.h"

namespace yr::burgerart {

std::shared_ptr<Mesh> burger();

// Makes "burger" known to `assets`; it is made on first use.
void install(AssetLibrary& assets);

}  // namespace yr::burgerart
