#pragma once
// The pictures of the standings boards and the Rad Ivo's verdict, drawn by
// code and named in the asset library, so the prefabs can say
// "sprite": "catFace_happy".
//
//   textures  catHead_LUDO, catHead_SHADE, catHead_TANK, catHead_SCRAM,
//             catHead_MITTENS (a head in the character's colour, with its
//             markings), catHead_RADIVO (the Rad Ivo, crowned),
//             catFace_blink, catFace_happy, catFace_geo, catFace_shock,
//             catFace_intense, catFace_wut (the features alone, drawn over
//             any head), placeBadge (a white disc to tint), announceBurst
//             (white rays to tint)
//   meshes    standingsCard, standingsRow, announcementCard (flat rounded
//             panels facing -z, sized for the prefabs, so they keep round
//             corners at scale 1)
#include <array>
#include <memory>
#include <string_view>

#include "platform/core/AssetLibrary.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace yr::standingsart {

// The six faces, as their texture names end.
inline constexpr std::array<std::string_view, 6> kFaces = {"blink", "happy", "geo", "shock", "intense", "wut"};

// Heads and faces are square, kArtSize pixels a side, and line up when drawn
// on one another.
inline constexpr int kArtSize = 256;

// Starts drawing every picture on worker threads (once a run; the pictures
// are shared by every engine of the run, see OncePerRun.h).
void prepareInBackground();

// A head by character name ("LUDO" ... "MITTENS", or "RADIVO"); nullptr for
// other names.
std::shared_ptr<Texture> head(std::string_view character);
// A face by name ("blink" ... "wut"); nullptr for other names.
std::shared_ptr<Texture> face(std::string_view name);
// A flat panel of width w and height h (world units) with corners of radius
// r, in the xy plane facing -z, centred on the origin.
std::shared_ptr<Mesh> roundedPanel(float w, float h, float r);

// Makes the names above known to `assets`; the pictures are drawn on first use.
void install(AssetLibrary& assets);

}  // namespace yr::standingsart
