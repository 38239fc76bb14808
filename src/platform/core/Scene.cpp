/*
 * Turns a request by name or build index into one pending scene, once the build order and the
 * available builders allow it. A refused request leaves an earlier pending one in place.
 */
#include "platform/core/Scene.h"

#include <string>

#include "platform/core/Excerpt.h"
#include "platform/core/Log.h"

namespace yr {

int SceneManager::buildIndexOf(std::string_view name) const {
    // A name listed twice gives its first position.
    for (size_t i = 0; i < buildOrder_.size(); ++i)
        if (buildOrder_[i] == name) return int(i);
    return -1;
}

bool SceneManager::canLoad(std::string_view name) const {
    if (buildIndexOf(name) < 0) return false;
    // A code builder settles it without asking available_; with no available_ set, every listed
    // name passes.
    return builders_.find(name) != builders_.end() || !available_ || available_(name);
}

bool SceneManager::loadScene(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("Scene '" + excerpt(name) + "' couldn't be loaded because it is not in the build order");
        return false;
    }
    if (!canLoad(name)) {
        Log::error("Scene '" + excerpt(name) + "' couldn't be loaded because it has no document yet");
        return false;
    }
    // Replaces an earlier request still pending, so the last accepted one wins.
    pending_ = Scene{std::string(name), index};
    return true;
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= buildOrder_.size()) {
        Log::error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build order");
        return false;
    }
    const std::string& name = buildOrder_[size_t(buildIndex)];
    if (!canLoad(name)) {
        Log::error("Scene '" + excerpt(name) + "' couldn't be loaded because it has no document yet");
        return false;
    }
    // Keeps the index asked for, which for a repeated name can differ from buildIndexOf(name).
    pending_ = Scene{name, buildIndex};
    return true;
}

}  // namespace yr
