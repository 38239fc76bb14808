#pragma once
namespace yr::app {

// Registers every component type (platform and game) with the global
// registry, and every asset provider with the engine's asset library. Safe to
// call more than once.
void registerComponents();

}  // namespace yr::app
