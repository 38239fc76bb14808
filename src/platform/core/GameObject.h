#pragma once
// An object in the scene: a name, a tag, a layer, an active flag, a transform
// and its components. Objects are created, copied and destroyed through the
// Engine, which owns them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace yr {

class Component;
class Engine;

class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    // Tags come from a fixed list; an unknown tag is refused and logged.
    bool setTag(std::string_view tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // Active in the scene: it and all its parents are active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Marked by destroy: finds skip it, it gets no more hooks, and it is freed
    // at the end of the frame.
    bool isDestroyed() const { return destroyed_; }

    // Kept, with its children, when another scene loads (top-level objects only).
    void markSurvivesSceneLoads();
    bool survivesSceneLoads() const { return survives_; }

    // --- Components ----------------------------------------------------------
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        addComponent(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* getComponent(std::string_view typeName) const;

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (alive(c.get()))
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (alive(c.get()))
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }

    // Child by path ("StarStuff/InnerStar"), inactive children included.
    GameObject* findChild(std::string_view path) const;

    Ref<GameObject> ref() const { return Ref<GameObject>(this); }

    // Rises with every object the engine makes; look-ups order by it.
    uint64_t creationOrder() const { return creationOrder_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class ObjectIndex;
    static bool alive(const Component* c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject().collectInChildren<T>(out, includeInactive);
    }
    void hierarchyChanged();
    void refreshActive(bool parentActive);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool survives_ = false;
    bool indexed_ = false;  // listed in the engine's name and tag look-ups
    uint64_t creationOrder_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Shows or hides a referenced object; nothing happens once it is gone.
inline void show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->setActive(shown);
}

}  // namespace yr
