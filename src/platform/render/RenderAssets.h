#pragma once
// Puts the render module into an engine and the component registry.
#include <string>

#include "platform/core/Engine.h"

namespace yr {

// Asset providers: built-in meshes by name, generated textures (then
// <contentRoot>/textures/<name>.png), materials from
// <contentRoot>/materials/<name>.json (plus "Default"), and the font
// "DejaVuSans". An empty `contentRoot` is contentDir(). A material file with
// a fault is logged with its place and drawn as the default material.
void installRenderAssets(Engine& engine, std::string contentRoot = {});

// Starts making every generated texture on worker threads (once a run; the
// textures are shared by every engine of the run, see OncePerRun.h).
void prepareGeneratedTextures();
// Component types scene documents may name: Camera, MeshRenderer, Terrain,
// LineRenderer, Text3D, SpriteRenderer, ParticleEmitter, Animator,
// DirectionalLight, SceneEnvironment.
void registerRenderComponents();

}  // namespace yr
