/*
 * Keeps shared assets by kind and name and makes absent ones on demand. A look-up tries the stored
 * assets first, then the kind's providers in the order they were added; the first asset made is
 * stored, so later look-ups return the same object. A failed look-up stores nothing and asks the
 * providers again next time.
 */
#include "platform/core/AssetLibrary.h"

namespace yr {

void AssetLibrary::add(std::string kind, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    // Copied, not moved, so the asset keeps its name. An earlier asset of the same kind and name
    // is replaced.
    std::string name = asset->name;
    assets_[std::move(kind)][std::move(name)] = std::move(asset);
}

void AssetLibrary::addProvider(std::string kind, Provider provider) {
    providers_[std::move(kind)].push_back(std::move(provider));
}

bool AssetLibrary::knowsKind(std::string_view kind) const {
    return assets_.find(kind) != assets_.end() || providers_.find(kind) != providers_.end();
}

std::shared_ptr<Asset> AssetLibrary::get(std::string_view kind, std::string_view name, std::string* error) {
    auto byKind = assets_.find(kind);
    if (byKind != assets_.end()) {
        auto it = byKind->second.find(name);
        if (it != byKind->second.end()) return it->second;
    }
    auto prov = providers_.find(kind);
    if (prov == providers_.end()) {
        if (byKind == assets_.end()) {
            if (error) *error = "unknown asset kind \"" + std::string(kind) + "\"";
        } else if (error) {
            *error = "no " + std::string(kind) + " named \"" + std::string(name) + "\"";
        }
        return nullptr;
    }
    std::string lastError;
    for (auto& p : prov->second) {
        std::string e;
        if (auto asset = p(name, &e)) {
            if (asset->name.empty()) asset->name = std::string(name);
            // Stored under the requested name, even if the provider named the asset otherwise.
            assets_[std::string(kind)][std::string(name)] = asset;
            return asset;
        }
        if (!e.empty()) lastError = e;
    }
    if (error) *error = lastError.empty() ? "no " + std::string(kind) + " named \"" + std::string(name) + "\"" : lastError;
    return nullptr;
}

}  // namespace yr
