#pragma once
// The Rad Ivo's face pictures and speech bubble, drawn by code once a run
// and named in the asset library, so the narrator prefab can say
// "mouthA": "radIvo_mouthA".
//
//   textures  radIvo_<expression>: whole faces for 3D mode, on the crowned
//             head of the standings boards. Expressions: closedEyes,
//             squintEyes (the two blink frames), eyesWide, mouthSmile,
//             mouthGrin, mouthClosed (the neutral face), mouthA, mouthE,
//             mouthO, mouthTS.
//             radIvoHead2D: the head with open eyes and no mouth, for 2D
//             mode; radIvoMouth_<closed|A|E|O|TS|smile|grin>: the mouth
//             alone, drawn to sit over it at the same size.
//   meshes    narratorBubble (a flat rounded panel facing -z, 3.2 x 1.15 units)
#include <array>
#include <memory>
#include <string_view>

#include "platform/core/AssetLibrary.h"
#include "platform/render/Texture.h"

namespace yr::radivoart {

inline constexpr std::array<std::string_view, 10> kExpressions = {
    "closedEyes", "squintEyes", "eyesWide", "mouthSmile", "mouthGrin",
    "mouthClosed", "mouthA", "mouthE", "mouthO", "mouthTS"};
inline constexpr std::array<std::string_view, 7> kMouths = {"closed", "A", "E", "O", "TS", "smile", "grin"};

// A whole face by expression name; nullptr for other names.
std::shared_ptr<Texture> face(std::string_view expression);
// The 2D head without a mouth.
std::shared_ptr<Texture> head2D();
// A mouth alone by name; nullptr for other names.
std::shared_ptr<Texture> mouth(std::string_view name);

void install(AssetLibrary& assets);
// Starts drawing every picture on worker threads (once a run; the pictures
// are shared by every engine of the run, see OncePerRun.h).
void prepareInBackground();

}  // namespace yr::radivoart
