#pragma once
// The content checker: loads every scene and prefab document without running
// anything, and lists every fault.
#include <functional>
#include <memory>

#include "platform/content/ContentFault.h"
#include "platform/content/DocumentSource.h"

namespace yr {

class Engine;

struct ContentCheckReport {
    FaultList faults;
    size_t scenes = 0;   // scene documents checked
    size_t prefabs = 0;  // prefab documents checked
};

// `prepare` sets the engine up as the game does (its asset providers), so
// asset names are checked against what the game can make.
ContentCheckReport checkContent(std::shared_ptr<const DocumentSource> source,
                                const std::function<void(Engine&)>& prepare = {});

}  // namespace yr
