#pragma once
// What the game looks up every frame, kept ready: objects by name and by tag,
// components by type. The engine tells the index when an object is created,
// renamed, retagged or destroyed and when a component is added or destroyed,
// so a look-up is a hash probe (names, tags) or an array slot (types) and
// never walks the object list or allocates.
//
// Each list holds its entries in creation order (objects by creation, then
// components in the order they were added), so "the first active one" is the
// first live entry. A list holds everything not marked destroyed, active or
// not, and the look-ups skip what is inactive: switching objects on and off,
// which the game does every frame, changes no list. Destroyed entries are
// skipped at once and dropped when the engine compacts the lists, before it
// frees anything.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace yr {

class Component;
struct ComponentType;
class GameObject;

namespace detail {
uint32_t nextTypeSlot();
}

// A small number per C++ type the game looks components up by, handed out on
// first use; it indexes the engine's per-type lists.
template <class T>
uint32_t componentTypeSlot() {
    static const uint32_t slot = detail::nextTypeSlot();
    return slot;
}

class ObjectIndex {
public:
    // A live object is active in the hierarchy and not marked destroyed; a live
    // component is not marked destroyed and sits on a live object.
    static bool live(const GameObject& o);
    static bool live(const Component& c);
    // What the lists keep: everything not marked destroyed.
    static bool listed(const GameObject& o);
    static bool listed(const Component& c);

    // --- Told by the engine ---------------------------------------------------
    void objectCreated(GameObject& o);
    void objectDestroyed(GameObject& o);  // marked destroyed
    void renamed(GameObject& o, const std::string& oldName);
    void retagged(GameObject& o, const std::string& oldTag);
    void componentAdded(Component& c);
    void componentDestroyed(Component& c);
    // Drops entries marked destroyed. Must run before anything listed is freed.
    void compact();

    // --- Look-ups -------------------------------------------------------------
    GameObject* firstNamed(std::string_view name) const { return first(names_, name); }
    GameObject* firstTagged(std::string_view tag) const { return first(tags_, tag); }
    // Every entry listed under a tag, live or not yet compacted (walks filter).
    const std::vector<GameObject*>& tagged(std::string_view tag) const;

    // The list of components whose type casts to T. Made on first use from
    // `everyObject` (the one walk over the world for this type), then kept.
    using Matcher = bool (*)(const Component*);
    template <class Objects>
    const std::vector<Component*>& ofType(uint32_t slot, Matcher matches, const Objects& everyObject) {
        if (slot >= types_.size() || !types_[slot].matches) {
            compact();  // after this every flagged component is listed, so one scan fills the list
            TypeList& list = typeList(slot, matches);
            for (auto& o : everyObject) addAll(*o, list);
        }
        return types_[slot].items;
    }

private:
    struct ObjectList {
        std::vector<GameObject*> items;
        bool dirty = false;
    };
    struct TypeList {
        std::vector<Component*> items;
        Matcher matches = nullptr;
        bool dirty = false;
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ObjectMap = std::unordered_map<std::string, ObjectList, StringHash, std::equal_to<>>;

    static GameObject* first(const ObjectMap& map, std::string_view key);
    ObjectList& listFor(ObjectMap& map, const std::string& key);
    void insert(ObjectList& list, GameObject& o);
    void erase(ObjectList& list, GameObject& o);
    void markDirty(ObjectList& list);
    TypeList& typeList(uint32_t slot, Matcher matches);
    void addAll(GameObject& o, TypeList& list);
    const std::vector<uint32_t>& slotsOf(const Component& c);
    void insert(Component& c);
    void markDirty(const Component& c);

    ObjectMap names_, tags_;
    std::vector<TypeList> types_;
    // Which per-type lists a component's own type belongs to; cleared when a
    // list is added.
    std::unordered_map<const ComponentType*, std::vector<uint32_t>> slotsByType_;
    std::vector<ObjectList*> dirtyObjects_;
    std::vector<uint32_t> dirtyTypes_;
};

}  // namespace yr
