#pragma once
// Named assets of each kind ("mesh", "material", "texture", "clip", "font").
// A module registers either ready-made assets or a provider that makes an
// asset from its name on first use (a material document, a generated clip).
// Each Engine has its own library, so a test that changes a material changes
// only its own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Asset.h"

namespace yr {

class AssetLibrary {
public:
    // Returns the asset, or nullptr with `error` set when it can't be made.
    using Provider = std::function<std::shared_ptr<Asset>(std::string_view name, std::string* error)>;

    void add(std::string kind, std::shared_ptr<Asset> asset);
    void addProvider(std::string kind, Provider provider);

    // Looks the name up, asking the kind's providers when it is not known yet.
    std::shared_ptr<Asset> get(std::string_view kind, std::string_view name, std::string* error = nullptr);
    template <class T>
    std::shared_ptr<T> get(std::string_view name, std::string* error = nullptr) {
        return std::dynamic_pointer_cast<T>(get(T::kKind, name, error));
    }
    bool knowsKind(std::string_view kind) const;

private:
    std::map<std::string, std::map<std::string, std::shared_ptr<Asset>, std::less<>>, std::less<>> assets_;
    std::map<std::string, std::vector<Provider>, std::less<>> providers_;
};

}  // namespace yr
