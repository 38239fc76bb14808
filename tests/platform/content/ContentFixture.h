/*
 * Gives content tests something for their documents to name: components whose reflected fields are
 * the keys a document may set, a material asset, and a source that serves documents from memory. A
 * test registers the components first, then hands the documents and the asset set-up to the code
 * that loads or checks content. Gadget refers to other objects and to a Marker, so references of
 * both sorts can be tried.
 */
#pragma once
// Small component and asset types for the content tests, and the engine set-up
// their documents need.
#include <map>
#include <memory>
#include <string>

#include "platform/content/DocumentSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace yr::test {

class Swatch : public Asset {
public:
    static constexpr const char* kKind = "material";
    const char* assetKind() const override { return kKind; }
};

class Marker : public Component {
    YR_COMPONENT(Marker)
public:
    std::string label;
    Color tint = Color::white();
    Ref<GameObject> owner;
    static void reflect(Fields<Marker>& f) {
        f.add("label", &Marker::label).add("tint", &Marker::tint).add("owner", &Marker::owner);
    }
};

// One field of every kind a document can set.
class Gadget : public Component {
    YR_COMPONENT(Gadget)
public:
    bool armed = false;
    int count = 0;
    float speed = 1.0f;
    std::string title;
    Vector2 size;
    Vector3 offset;
    Quaternion turn;
    Ref<GameObject> self, lid, target, sparkPrefab;
    Ref<Marker> marker;
    std::vector<Ref<GameObject>> waypoints;
    std::vector<Vector3> path;
    std::shared_ptr<Swatch> material;

    // What the create hook saw: references are wired before it runs.
    bool created = false;
    bool targetSetAtCreate = false;
    void onCreate() override {
        created = true;
        targetSetAtCreate = bool(target);
    }

    // A document can set just the fields added here. The two flags written by onCreate are absent,
    // so a document cannot fake them.
    static void reflect(Fields<Gadget>& f) {
        f.add("armed", &Gadget::armed)
            .add("count", &Gadget::count)
            .add("speed", &Gadget::speed)
            .add("title", &Gadget::title)
            .add("size", &Gadget::size)
            .add("offset", &Gadget::offset)
            .add("turn", &Gadget::turn)
            .add("self", &Gadget::self)
            .add("lid", &Gadget::lid)
            .add("target", &Gadget::target)
            .add("sparkPrefab", &Gadget::sparkPrefab)
            .add("marker", &Gadget::marker)
            .add("waypoints", &Gadget::waypoints)
            .add("path", &Gadget::path)
            .add("material", &Gadget::material);
    }
};

// The registry is global and several tests of one program call this, so adding a type again must
// do no harm.
inline void registerTestTypes() {
    ComponentRegistry::global().add<Marker>();
    ComponentRegistry::global().add<Gadget>();
}

// Materials "Grass" and "Rock" exist; any other name is unknown.
inline void addTestAssets(Engine& engine) {
    engine.assets().addProvider("material", [](std::string_view name, std::string*) -> std::shared_ptr<Asset> {
        // Null is the answer for an unknown name; the error text is left unset.
        if (name != "Grass" && name != "Rock") return nullptr;
        return std::make_shared<Swatch>();
    });
}

// Keys are paths such as scenes/Level.json, values the JSON text.
inline std::shared_ptr<MemorySource> documents(std::map<std::string, std::string> docs) {
    return std::make_shared<MemorySource>(std::move(docs));
}

}  // namespace yr::test
