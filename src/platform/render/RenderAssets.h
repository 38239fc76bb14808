#pragma once
// Puts the render module into an engine and the component registry.
#include "platform/core/Engine.h"

namespace yr {

// Asset providers: built-in meshes by name, generated textures (then
// content/textures/<name>.png), materials from content/materials/<name>.json
// (plus "Default"), and the font "DejaVuSans".
void installRenderAssets(Engine& engine);
// Component types scene documents may name: Camera, MeshRenderer, Terrain,
// LineRenderer, Text3D, SpriteRenderer, ParticleEmitter, Animator,
// DirectionalLight, SceneEnvironment.
void registerRenderComponents();

}  // namespace yr
