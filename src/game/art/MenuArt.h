#pragma once
// Flat rounded panels of any size for menus, named by their size so a scene
// document can ask for the panel it needs:
//
//   meshes  panel:WxH (corner radius a quarter of the shorter side) or
//           panel:WxHrR, in units: "panel:4.2x3.3r0.28". Flat, facing -z,
//           centred on the origin, like the built-in quad.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/AssetLibrary.h"
#include "platform/render/Mesh.h"

namespace yr::menuart {

struct PanelSize {
    float width = 0, height = 0, radius = 0;
};
// The size a "panel:..." name asks for; nullopt for any other name, or a
// size that is not positive and finite.
std::optional<PanelSize> panelSize(std::string_view name);

void install(AssetLibrary& assets);

}  // namespace yr::menuart
