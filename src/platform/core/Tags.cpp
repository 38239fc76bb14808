/*
 * Linear lookups over the fixed tag list and the layer name table, by exact match including case.
 */
#include "platform/core/Tags.h"

namespace yr {

bool isKnownTag(std::string_view tag) {
    for (auto t : kTags)
        if (t == tag) return true;
    return false;
}

namespace layers {

namespace {
struct Named {
    int layer;
    std::string_view name;
};
// Layers may be left out: 3 has no row, so layerToName(3) gives an empty view, just as layer 40
// does.
constexpr Named kNames[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},
                            {5, "UI"},      {8, "Obstacle"},      {9, "IngameMenu"}};
}  // namespace

std::optional<int> nameToLayer(std::string_view name) {
    for (auto& n : kNames)
        if (n.name == name) return n.layer;
    return std::nullopt;
}

std::string_view layerToName(int layer) {
    for (auto& n : kNames)
        if (n.layer == layer) return n.name;
    return {};
}

}  // namespace layers
}  // namespace yr
