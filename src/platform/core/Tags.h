#pragma once
// The fixed tag list and the layer name table.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace yr {

inline constexpr std::array<std::string_view, 14> kTags = {
    "Untagged", "MainCamera", "Player", "Competitor", "Coin",    "SabotageElement", "Obstacle",
    "Ground",   "Water",      "Destroyable", "Yarn",   "Guides", "Particles",       "Button"};

bool isKnownTag(std::string_view tag);

namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Obstacle = 8;
inline constexpr int IngameMenu = 9;
inline constexpr int kCount = 32;

// "Default" -> 0, ...; unknown names give nullopt.
std::optional<int> nameToLayer(std::string_view name);
// 0 -> "Default"; unnamed layers give "".
std::string_view layerToName(int layer);

using Mask = uint32_t;
inline constexpr Mask kAll = 0xFFFFFFFFu;
inline constexpr Mask only(int layer) { return layer >= 0 && layer < 32 ? Mask(1u) << layer : 0u; }
inline constexpr Mask allExcept(int layer) { return kAll & ~only(layer); }
// The mask the pointer, the sight and the AI probes use: everything but layer 2.
inline constexpr Mask kPointer = allExcept(IgnoreRaycast);
}  // namespace layers

}  // namespace yr
