/*
 * Maintains sorted lists of objects and components as the engine reports changes. Creation inserts
 * at once, while destruction only marks the affected lists dirty; compact() later removes the
 * entries and clears their indexed_ flags. The lists store raw pointers, and sorting and filtering
 * read through them, so an entry must outlive its place in the list. A component can sit in
 * several type lists, which slotsOf finds once per component type and caches until typeList adds a
 * list.
 */
#include "platform/core/ObjectIndex.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace yr {

uint32_t detail::nextTypeSlot() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

namespace {
bool before(const GameObject* a, const GameObject* b) { return a->creationOrder() < b->creationOrder(); }
bool before(const Component* a, const Component* b) {
    // The owner's order decides first: a component with order 90 on object 3 comes before one with
    // order 40 on object 5.
    const uint64_t oa = a->gameObject().creationOrder(), ob = b->gameObject().creationOrder();
    return oa != ob ? oa < ob : a->creationOrder() < b->creationOrder();
}

// Entries are nearly always newer than everything listed, so try the end first.
template <class T>
void insertSorted(std::vector<T*>& items, T* item) {
    if (items.empty() || before(items.back(), item)) {
        items.push_back(item);
        return;
    }
    // Reached, for example, when an older object gains a component or changes its name or tag; the
    // search finds the first entry that is newer.
    items.insert(std::upper_bound(items.begin(), items.end(), item, [](const T* a, const T* b) { return before(a, b); }),
                 item);
}
}  // namespace

bool ObjectIndex::live(const GameObject& o) { return o.activeInHierarchy() && !o.isDestroyed(); }
bool ObjectIndex::live(const Component& c) { return !c.isDestroyed() && live(c.gameObject()); }
bool ObjectIndex::listed(const GameObject& o) { return !o.isDestroyed(); }
bool ObjectIndex::listed(const Component& c) { return !c.isDestroyed() && listed(c.gameObject()); }

// --- Objects -----------------------------------------------------------------

GameObject* ObjectIndex::first(const ObjectMap& map, std::string_view key) {
    auto it = map.find(key);
    if (it == map.end()) return nullptr;
    for (GameObject* o : it->second.items)
        if (live(*o)) return o;
    return nullptr;
}

const std::vector<GameObject*>& ObjectIndex::tagged(std::string_view tag) const {
    static const std::vector<GameObject*> none;
    auto it = tags_.find(tag);
    return it == tags_.end() ? none : it->second.items;
}

ObjectIndex::ObjectList& ObjectIndex::listFor(ObjectMap& map, const std::string& key) {
    auto it = map.find(std::string_view(key));
    if (it == map.end()) it = map.emplace(key, ObjectList{}).first;
    return it->second;
}

void ObjectIndex::insert(ObjectList& list, GameObject& o) { insertSorted(list.items, &o); }

void ObjectIndex::erase(ObjectList& list, GameObject& o) { std::erase(list.items, &o); }

void ObjectIndex::markDirty(ObjectList& list) {
    if (list.dirty) return;
    list.dirty = true;
    // The pointer stays good while the map grows, since unordered_map does not move its elements,
    // and lists that become empty are not removed.
    dirtyObjects_.push_back(&list);
}

void ObjectIndex::objectCreated(GameObject& o) {
    o.indexed_ = true;
    insert(listFor(names_, o.name()), o);
    insert(listFor(tags_, o.tag()), o);
}

void ObjectIndex::objectDestroyed(GameObject& o) {
    if (o.indexed_) {
        markDirty(listFor(names_, o.name()));
        markDirty(listFor(tags_, o.tag()));
    }
    // A component stops being listed once its owner is destroyed, so its type lists need
    // compacting even if the component itself was not marked.
    for (auto& c : o.components())
        if (c->indexed_) markDirty(*c);
}

void ObjectIndex::renamed(GameObject& o, const std::string& oldName) {
    if (!o.indexed_ || oldName == o.name()) return;
    erase(listFor(names_, oldName), o);
    ObjectList& now = listFor(names_, o.name());
    insert(now, o);
    // Destruction marked only the old list, so an entry moved after it must make its new list
    // dirty too, or compact() would pass it by.
    if (!listed(o)) markDirty(now);
}

void ObjectIndex::retagged(GameObject& o, const std::string& oldTag) {
    if (!o.indexed_ || oldTag == o.tag()) return;
    erase(listFor(tags_, oldTag), o);
    ObjectList& now = listFor(tags_, o.tag());
    insert(now, o);
    if (!listed(o)) markDirty(now);
}

// --- Components --------------------------------------------------------------

ObjectIndex::TypeList& ObjectIndex::typeList(uint32_t slot, Matcher matches) {
    // Slots can arrive out of order: slot 5 on an empty table makes six entries, and the five
    // unused ones have a null matches that slotsOf skips.
    if (slot >= types_.size()) types_.resize(slot + 1);
    types_[slot].matches = matches;
    // Cached answers were worked out without this list and would leave it out for types it
    // matches.
    slotsByType_.clear();
    return types_[slot];
}

void ObjectIndex::addAll(GameObject& o, TypeList& list) {
    if (!listed(o)) return;
    for (auto& c : o.components())
        if (!c->isDestroyed() && list.matches(c.get())) {
            c->indexed_ = true;
            // Appends without sorting, so the caller must walk objects in creation order.
            list.items.push_back(c.get());
        }
}

const std::vector<uint32_t>& ObjectIndex::slotsOf(const Component& c) {
    auto [it, added] = slotsByType_.try_emplace(&c.type());
    if (added)
        for (uint32_t s = 0; s < types_.size(); ++s)
            if (types_[s].matches && types_[s].matches(&c)) it->second.push_back(s);
    return it->second;
}

// Only a component that some list takes carries the flag, so after a
// compaction the flag means exactly "not destroyed and listed".
void ObjectIndex::insert(Component& c) {
    const std::vector<uint32_t>& slots = slotsOf(c);
    if (slots.empty()) return;
    c.indexed_ = true;
    for (uint32_t s : slots) insertSorted(types_[s].items, &c);
}

void ObjectIndex::markDirty(const Component& c) {
    for (uint32_t s : slotsOf(c)) {
        if (types_[s].dirty) continue;
        types_[s].dirty = true;
        // Kept as a slot number because a resize of types_ can move the lists.
        dirtyTypes_.push_back(s);
    }
}

void ObjectIndex::componentAdded(Component& c) {
    if (listed(c)) insert(c);
}

void ObjectIndex::componentDestroyed(Component& c) {
    if (c.indexed_) markDirty(c);
}

void ObjectIndex::compact() {
    for (ObjectList* list : dirtyObjects_) {
        list->dirty = false;
        // An object listed under a name is listed under its tag too; both
        // lists are dirty in the same round.
        std::erase_if(list->items, [](GameObject* o) {
            if (listed(*o)) return false;
            o->indexed_ = false;
            return true;
        });
    }
    dirtyObjects_.clear();
    for (uint32_t s : dirtyTypes_) {
        TypeList& list = types_[s];
        list.dirty = false;
        std::erase_if(list.items, [](Component* c) {
            if (listed(*c)) return false;
            c->indexed_ = false;
            return true;
        });
    }
    dirtyTypes_.clear();
}

}  // namespace yr
