#pragma once
// A track the player drew and kept, or one another player shared: the
// points in the track file's form, the level scene it was drawn on and a
// few facts about it, and the best won run on it as a ghost to race. One
// compact JSON document, which the plain track-file reader also reads
// (it looks only at the points):
//
//   {"savedPositionsJSON":[{"x":1,"y":0.5,"z":-2},...],"version":1,
//    "scene":"SHOEMOUNTAIN_EASY","date":"2024-05-17T09:41:07Z","points":293,
//    "length":161.2,"crystals":14,
//    "ghost":{"character":"LUDO","time":30.42,"steps":1521,"poses":"..."}}
//
// A file may come from another player, so reading it trusts nothing: its
// size, its number of points and every coordinate are bounded, its scene
// must be a plain name, and what is wrong is said with the place in the
// file. A fault in the ghost alone leaves the track raceable without it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace yr {

// The best won run on a track.
struct GhostRun {
    std::string character;       // the racer's character: "LUDO"
    float time = 0;              // seconds the won race took, as its result shows
    size_t steps = 0;            // poses, one a physics step from the racer's release
    std::vector<uint8_t> poses;  // GhostTape's bytes

    // How long the poses last.
    float seconds() const;
};

struct KeptTrack {
    static constexpr int kVersion = 1;
    static constexpr size_t kMaxPoints = 16384;              // 8 km of yarn at a point every 0.5
    static constexpr size_t kMaxFileBytes = size_t(4) << 20;  // the points and an hour of ghost fit
    static constexpr float kMaxCoordinate = 100000;          // units from the origin
    static constexpr size_t kMaxGhostSteps = 180000;         // an hour of physics steps

    std::vector<Vector3> points;  // the path as raced, closing point included
    std::string scene;            // the level scene it was drawn on
    std::string date;             // when it was kept
    float length = 0;             // units along the loop
    int crystals = 0;             // star crystals the yarn rolled through
    std::optional<GhostRun> ghost;

    // The compact text form above.
    std::string toJSON() const;

    // Reads the text form. A fault of the track (not JSON, another version,
    // no scene, too many points, a damaged point or count) gives nothing and
    // `error` says where ("/points: ..."); a fault of the ghost alone keeps
    // the track, leaves `ghost` empty and says where in `ghostError`.
    static std::optional<KeptTrack> fromJSON(std::string_view text, std::string* error, std::string* ghostError);

    // The length of the loop through `points`, back to the first.
    static float loopLength(const std::vector<Vector3>& points);
};

}  // namespace yr
