#pragma once
// Scenes and their loading. A scene is loaded by name (or by build index) and
// replaces the current one at the next frame boundary; only objects marked to
// survive scene loads are kept.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yr {

class Engine;

struct Scene {
    std::string name;
    int buildIndex = -1;
};

class SceneManager {
public:
    // Builds a scene's objects into the engine. Returns false when it cannot.
    using Builder = std::function<bool(Engine&, const std::string& name)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void setBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }
    int buildIndexOf(std::string_view name) const;

    // A scene built by code; takes precedence over the document loader.
    void registerBuilder(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    // Whether the loader has something to build a scene from.
    using Availability = std::function<bool(std::string_view name)>;
    // The fallback for every scene without a code builder (scene documents).
    // With `available`, a scene it has nothing for is refused before the
    // current one is torn down.
    void setLoader(Builder loader, Availability available = {}) {
        loader_ = std::move(loader);
        available_ = std::move(available);
    }

    // Asks for a scene change at the next frame boundary. A name that is not
    // in the build order, or that nothing can build yet, is logged in one line
    // and ignored: the current scene stays as it is.
    bool loadScene(std::string_view name);
    // Whether a load of the scene would be taken.
    bool canLoad(std::string_view name) const;
    bool loadScene(int buildIndex);

    const Scene& activeScene() const { return active_; }
    bool hasPendingLoad() const { return pending_.has_value(); }
    // Scene loads carried out so far: a new count is a new scene, also when
    // the same one was loaded again (a level reset).
    long loadCount() const { return loads_; }

    // Background loading priority is recorded for the game to read back;
    // loading here is instant.
    int backgroundLoadingPriority = 0;

private:
    friend class Engine;

    Engine& engine_;
    std::vector<std::string> buildOrder_;
    std::map<std::string, Builder, std::less<>> builders_;
    Builder loader_;
    Availability available_;
    std::optional<Scene> pending_;
    Scene active_;
    long loads_ = 0;
};

}  // namespace yr
