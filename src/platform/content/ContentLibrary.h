#pragma once
// Scene and prefab documents (the format is in docs/content-format.md).
//
// A scene document builds its objects into the engine; references between
// objects are resolved once the whole scene is built, and the engine's build
// scope holds back every create hook until then. Prefabs are parsed once and
// kept. A faulty document builds what it can and lists each fault.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentFault.h"
#include "platform/content/DocumentSource.h"

namespace yr {

class ComponentRegistry;
class Engine;
class GameObject;

class ContentLibrary {
public:
    // Component types are looked up in `registry` (by default the global one)
    // when a document is built.
    explicit ContentLibrary(std::shared_ptr<const DocumentSource> source);
    ContentLibrary(std::shared_ptr<const DocumentSource> source, const ComponentRegistry& registry);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    const DocumentSource& source() const;

    // The scene names of scenes/build-order.json, in order. Entries that are
    // not usable are faults; a scene listed whose document cannot be read
    // (missing, a folder) is kept in the order, so build indices stay as
    // written, and noted in `unreadable`: the game could not load it.
    std::vector<std::string> buildOrder(FaultList& faults, FaultList& unreadable) const;
    // Whether the scene has a document to build from.
    bool hasScene(std::string_view name) const;

    // Builds the scene "scenes/<name>.json" into the engine. False (with a
    // fault) only when the document cannot be read or parsed; otherwise the
    // scene is built as far as its faults allow.
    bool buildScene(Engine& engine, std::string_view name, FaultList& faults);

    // Builds a document without running anything: every object built is
    // destroyed again before any of its hooks could run. A prefab is checked
    // on its own, so paths from the scene root inside it are left for the
    // scenes that place it.
    bool checkScene(Engine& engine, std::string_view name, FaultList& faults);
    bool checkPrefab(Engine& engine, std::string_view name, FaultList& faults);
    // A figure document (figures/<name>.json): lines of points for crystals
    // to be spaced along.
    bool checkFigure(std::string_view name, FaultList& faults);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Lets the engine's scene manager build every scene that has no code builder
// from its document, and takes the build order from the documents. Faults are
// written to the log as they are found.
std::shared_ptr<ContentLibrary> installSceneDocuments(Engine& engine, std::shared_ptr<const DocumentSource> source);

}  // namespace yr
