#pragma once
// Inside the content module: documents parsed into JSON, and the builder that
// turns them into objects. Nothing outside platform/content includes this.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/ContentFault.h"
#include "platform/content/DocumentSource.h"
#include "platform/content/Layout.h"
#include "platform/core/Reflect.h"

namespace yr {

class Component;
class ComponentRegistry;
class Engine;
class GameObject;
class Terrain;
class Transform;

namespace content {

// Keeps the authors' key order, so faults come out in document order.
using Json = nlohmann::ordered_json;

struct Document {
    std::string path;  // inside the content folder: "prefabs/Coin.json"
    std::string file;  // as messages name it
    std::string name;  // the scene's or prefab's name
    Json root;
    bool exists = false;
    bool usable = false;               // read and parsed
    std::optional<ContentFault> fault;  // why it is not usable
};

Document readDocument(const DocumentSource& source, std::string path, std::string name);

// Scene and prefab names become file names: no folders, nothing hidden.
bool isDocumentName(std::string_view name);

// A place in a document, kept as a chain on the stack while building and
// turned into a JSON pointer only when a fault needs it.
struct Loc {
    const Loc* up = nullptr;
    std::string_view key;
    size_t index = 0;
    bool isIndex = false;
    // At the root only: a pointer already made, for places found again after
    // the build (an item a generator makes from its document).
    std::string_view prefix;

    Loc child(std::string_view k) const { return Loc{this, k, 0, false, {}}; }
    Loc at(size_t i) const { return Loc{this, {}, i, true, {}}; }
    std::string pointer() const;
};

// One step of a JSON pointer: "~" and "/" escaped.
std::string pointerToken(std::string_view token);

std::string describe(const Json& value);
// A name or path as JSON writes it, quotes and all.
std::string inQuotes(std::string_view s);

class PrefabCache {
public:
    explicit PrefabCache(const DocumentSource& source) : source_(source) {}
    // Parsed once; a prefab without a file gives a document that does not exist.
    const Document& get(const std::string& name);
    const std::vector<std::string>& names();
    // Figures (figures/<name>.json), the same way.
    const Document& figure(const std::string& name);
    const std::vector<std::string>& figureNames();

private:
    const DocumentSource& source_;
    std::map<std::string, std::unique_ptr<Document>, std::less<>> docs_, figures_;
    std::optional<std::vector<std::string>> names_, figureNames_;
};

// A figure document read into lines of points, as drawn: x right, y up.
// False, with a fault naming the file and place, when it cannot be used.
bool readFigure(const Document& doc, std::vector<layout::Line>& lines, FaultList& faults);

// Scene: paths from the scene root resolve against the scene's top-level
// objects. LonePrefab: a prefab checked on its own, where such paths are left
// for the scenes that place it.
enum class BuildMode { Scene, LonePrefab };

class SceneBuilder {
public:
    SceneBuilder(Engine& engine, const ComponentRegistry& registry, PrefabCache& prefabs, FaultList& faults,
                 BuildMode mode, std::string sceneName);

    void buildScene(const Document& doc);
    void buildLonePrefab(const std::string& name);
    // Wires every reference; call once, after building.
    void resolve();
    // Every top-level object built, the template holder included.
    const std::vector<GameObject*>& topLevel() const { return topLevel_; }

private:
    // The document an object description comes from. `root` is the prefab
    // instance the document built (relative paths stay inside it); null for a
    // scene document.
    struct Scope {
        const Document* doc = nullptr;
        GameObject* root = nullptr;
        std::string prefab;
    };
    struct Write {
        Component* component;
        const FieldDesc* field;
        uint64_t serial;
        const Scope* scope;
        std::vector<uint32_t> indices;  // into nested lists
    };
    struct PendingRef {
        Component* component;
        const FieldDesc* field;
        std::vector<uint32_t> indices;
        uint64_t serial;
        const TypeDesc* type;
        const Json* value;
        const Scope* scope;
        std::string where;
    };
    struct PathMatch {
        std::vector<GameObject*> objects;
        std::string error;
        std::string hint;  // " (did you mean ...)" when nothing matched
        bool unchecked = false;
    };
    struct Template {
        GameObject* root = nullptr;
        std::string problem;  // why the prefab cannot serve, repeated at every place naming it
    };
    struct FieldKey {
        const Component* component;
        const FieldDesc* field;
        bool operator==(const FieldKey&) const = default;
    };
    struct FieldKeyHash {
        size_t operator()(const FieldKey& k) const {
            return std::hash<const void*>()(k.component) * 31 + std::hash<const void*>()(k.field);
        }
    };

    void fault(const Scope& scope, const Loc& loc, std::string what);
    void fault(const Scope& scope, const std::string& pointer, std::string what);
    GameObject* buildNode(const Json& j, const Loc& loc, Transform* parent, const Scope& scope, int depth,
                          std::string_view defaultName);
    GameObject& buildPlain(const Json& j, const Loc& loc, Transform* parent, const Scope& scope, int depth,
                           std::string_view defaultName);
    GameObject* buildInstance(const Json& j, const Loc& loc, Transform* parent, const Scope& scope, int depth);
    GameObject* buildPrefabRoot(const std::string& name, const Loc& loc, const Scope& scope, Transform* parent,
                                int depth);
    std::string prefabProblem(const std::string& name);
    GameObject& createObject(std::string name, Transform* parent);
    bool applyProperty(GameObject& o, std::string_view key, const Json& v, const Loc& loc, const Scope& scope);
    void buildChildren(const Json& j, const Loc& loc, GameObject& o, const Scope& scope, int depth);
    void buildComponents(const Json& j, const Loc& loc, GameObject& o, const Scope& scope);
    void buildComponent(const Json& j, const Loc& loc, GameObject& o, const Scope& scope);
    void bindFields(Component& c, const Json& j, const Loc& loc, const Scope& scope, bool componentEntry);
    void readValue(const Json& v, const TypeDesc& t, void* addr, Write& w, const Loc& loc);
    void queueRef(const Json& v, const TypeDesc& t, void* addr, Write& w, const Loc& loc);
    void applyOverrides(GameObject& root, const Json& j, const Loc& loc, const Scope& scope, const std::string& prefab);
    bool ensureTemplate(const std::string& name, const Loc& loc, const Scope& scope);
    PathMatch matchPath(std::string_view path, GameObject* from, GameObject* boundary,
                        std::string_view boundaryName) const;
    Object* resolveRef(const PendingRef& p);
    std::string placeOf(const GameObject& o, const Scope& scope) const;
    std::vector<std::string_view> componentTypeNames() const;

    Engine& engine_;
    const ComponentRegistry& registry_;
    PrefabCache& prefabs_;
    FaultList& faults_;
    BuildMode mode_;
    std::string sceneName_;

    std::deque<Scope> scopes_;  // stable: pending references point at them
    std::vector<std::string> instanceStack_;  // prefabs being built, to refuse cycles
    std::vector<GameObject*> topLevel_;
    std::vector<GameObject*> sceneRoots_;
    GameObject* holder_ = nullptr;  // parent of the templates: inactive, found by no search
    std::map<std::string, Template, std::less<>> templates_;
    std::vector<PendingRef> pending_;
    // Components whose type needs others beside it, with where they were written.
    struct Needy {
        Component* component;
        std::string file, pointer;
    };
    std::vector<Needy> needy_;
    void checkRequirements();
    std::unordered_map<FieldKey, uint64_t, FieldKeyHash> serials_;  // last write of each field
    uint64_t serial_ = 0;
    std::unordered_map<std::string_view, std::vector<GameObject*>> rootIndex_;

    // --- Layout (SceneLayout.cpp): standing on the ground, children made by
    // generators, zones kept clear of scenery. All of it waits until the
    // whole scene is built, so it sees every object, override and ground.
    struct Ground {
        GameObject* object = nullptr;
        bool at = false;
        Vector2 xz;  // local to the parent, like a position
        const Scope* atScope = nullptr;
        std::string atWhere;
        float lift = 0;
        const Scope* liftScope = nullptr;
        std::string liftWhere;
    };
    struct Generator {
        bool scatter = false;  // else points along a line or figure
        GameObject* object = nullptr;
        const Scope* scope = nullptr;
        const Json* spec = nullptr;
        std::string where;
        int depth = 0;
        bool done = false;
    };
    struct ClearZone {
        GameObject* object = nullptr;
        const Scope* scope = nullptr;
        const Json* spec = nullptr;
        std::string where;
    };
    struct Placed {
        Vector2 at;  // world x, z
        float turn = 0, scale = 1;
        bool onGround = true;
        float lift = 0, height = 0;
        int kind = 0;
    };
    Ground& groundFor(GameObject& o);
    bool applyLayoutProperty(GameObject& o, std::string_view key, const Json& v, const Loc& loc, const Scope& scope);
    void checkPlacementKeys(const Json& j, const Loc& loc, const Scope& scope);
    void queueGenerators(const Json& j, const Loc& loc, GameObject& o, const Scope& scope, int depth);
    void layOut();
    void expandAlong(Generator& g);
    void expandScatter(Generator& g, const std::vector<layout::Shape>& sceneClear);
    std::vector<layout::Shape> sceneClearZones();
    bool readShapes(const Json& v, const std::string& where, GameObject& owner, const Scope& scope,
                    std::vector<layout::Shape>& out);
    bool readShape(const Json& v, const std::string& where, GameObject& owner, const Scope& scope,
                   std::vector<layout::Shape>& out);
    bool pointsOf(const std::string& path, const std::string& where, GameObject& owner, const Scope& scope,
                  std::vector<Vector2>& out, bool& unchecked);
    void makeItems(const Generator& g, const std::vector<const Json*>& kinds, const std::vector<Placed>& places,
                   const std::string& itemsWhere, bool kindIndexed);
    void standOnGround();
    bool groundHeight(float x, float z, float& y) const;
    bool underTemplates(const GameObject& o) const;

    std::vector<Ground> ground_;
    std::unordered_map<const GameObject*, size_t> groundOf_;
    std::vector<Generator> generators_;
    std::vector<ClearZone> clearZones_;
    std::unordered_map<const GameObject*, size_t> clearOf_;
    std::vector<Terrain*> terrains_;
    std::deque<Json> madeItems_;  // item descriptions built from, kept while references resolve
};

}  // namespace content
}  // namespace yr
