#include "game/art/MenuArt.h"

#include <charconv>
#include <cmath>

#include "game/art/StandingsArt.h"

namespace yr::menuart {

namespace {

// Reads a number off the front of `s`; false when there is none.
bool number(std::string_view& s, float& out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || !std::isfinite(out) || out <= 0) return false;
    s.remove_prefix(size_t(end - s.data()));
    return true;
}

}  // namespace

std::optional<PanelSize> panelSize(std::string_view name) {
    constexpr std::string_view prefix = "panel:";
    if (!name.starts_with(prefix)) return std::nullopt;
    std::string_view s = name.substr(prefix.size());
    PanelSize p;
    if (!number(s, p.width) || !s.starts_with('x')) return std::nullopt;
    s.remove_prefix(1);
    if (!number(s, p.height)) return std::nullopt;
    p.radius = std::min(p.width, p.height) * 0.25f;
    if (s.starts_with('r')) {
        s.remove_prefix(1);
        if (!number(s, p.radius)) return std::nullopt;
    }
    if (!s.empty()) return std::nullopt;
    return p;
}

void install(AssetLibrary& assets) {
    // Unknown names are left to the other providers, without a message of ours.
    assets.addProvider(Mesh::kKind, [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        const std::optional<PanelSize> p = panelSize(name);
        return p ? standingsart::roundedPanel(p->width, p->height, p->radius) : nullptr;
    });
}

}  // namespace yr::menuart
