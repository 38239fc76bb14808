#pragma once
// Components: the small behaviours attached to objects. The engine calls their
// hooks at fixed moments of the frame (see Engine.h for the order).
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/math/Quaternion.h"

namespace yr {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Transform;
class Time;
class Random;
class PreferenceStore;

// Which hooks a type overrides, so the engine only calls what does something.
enum HookBits : uint32_t {
    kHookFrame = 1u << 0,
    kHookAfterFrame = 1u << 1,
    kHookFixed = 1u << 2,
};

struct ComponentType {
    std::string name;
    uint32_t hooks = 0;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::vector<FieldDesc> fields;

    const FieldDesc* field(std::string_view fieldName) const {
        for (auto& f : fields)
            if (f.name == fieldName) return &f;
        return nullptr;
    }
    template <class T>
    static ComponentType make(const char* name);
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    virtual const ComponentType& type() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    bool hasStarted() const { return started_; }
    // Rises with every component added; look-ups order by it within an object.
    uint64_t creationOrder() const { return creationOrder_; }

    // --- Hooks -------------------------------------------------------------
    // Once, when its object is first active (a disabled component gets it too).
    virtual void onCreate() {}
    // Once, before the first frame hook.
    virtual void onStart() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Every rendered frame.
    virtual void onFrame() {}
    // Every frame after all other frame work.
    virtual void onAfterFrame() {}
    // Every fixed physics step, before the physics world steps.
    virtual void onFixedStep() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionBegin(const Collision& /*collision*/) {}
    virtual void onCollisionEnd(const Collision& /*collision*/) {}
    // When the component or its object is destroyed (only if created).
    virtual void onDestroy() {}

    // --- Services for game code ---------------------------------------------
    Time& time() const;
    Random& random() const;
    PreferenceStore& prefs() const;

    // Routines owned by this component: they end when it or its object is
    // destroyed or deactivated.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    // Delayed call of an operation by its name, after scaled seconds.
    template <class T>
    void invoke(std::string name, float seconds, void (T::*method)());
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    GameObject* findObject(std::string_view name) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    GameObject& instantiate(const GameObject& tmpl);
    GameObject& instantiate(const GameObject& tmpl, Vector3 position, Quaternion rotation);
    GameObject& instantiate(const GameObject& tmpl, Transform& parent);
    void destroy(GameObject& obj);
    void destroy(Component& component);

    template <class T>
    T* getComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class ObjectIndex;
    void invokeMethod(std::string name, float seconds, void (Component::*method)());

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyed_ = false;
    bool finalized_ = false;  // its disable and destroy hooks have run
    bool indexed_ = false;    // listed in the engine's by-type look-ups
    uint64_t creationOrder_ = 0;
};

// Declares the boilerplate of a component class.
#define YR_COMPONENT(T)                                                                  \
public:                                                                                  \
    static constexpr const char* staticTypeName() { return #T; }                         \
    static const ::yr::ComponentType& staticType() {                                     \
        static const ::yr::ComponentType t = ::yr::ComponentType::make<T>(#T);           \
        return t;                                                                        \
    }                                                                                    \
    const ::yr::ComponentType& type() const override { return staticType(); }           \
    std::unique_ptr<::yr::Component> clone() const override { return std::make_unique<T>(*this); }

template <class T>
ComponentType ComponentType::make(const char* name) {
    ComponentType t;
    t.name = name;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) t.hooks |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onAfterFrame), void (Component::*)()>) t.hooks |= kHookAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::onFixedStep), void (Component::*)()>) t.hooks |= kHookFixed;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    if constexpr (requires(Fields<T>& f) { T::reflect(f); }) {
        Fields<T> f(t.fields);
        T::reflect(f);
    }
    return t;
}

template <class T>
void Component::invoke(std::string name, float seconds, void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>);
    invokeMethod(std::move(name), seconds, static_cast<void (Component::*)()>(method));
}

}  // namespace yr

#include "platform/core/GameObject.h"

namespace yr {
template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}
}  // namespace yr
