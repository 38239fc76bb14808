#pragma once
// The engine: owns the objects, the clock, the scheduler, the scenes and the
// systems (physics, rendering, audio, input) that plug into the frame.
//
// One frame, Engine::step(frameTime), always runs in this order:
//   1. a pending scene change (every object not marked to survive is destroyed,
//      the new scene is built, time since level load restarts at 0);
//   2. the clock advances by the frame time (clamped to 1/3 s), scaled by the
//      time scale;
//   3. systems' beginFrame (input snapshot, file loads completing, VR poses),
//      after a preference file that waits for its writes is tried again
//      (every two seconds);
//   4. started hooks of components that have not started yet;
//   5. fixed steps, as many as the scaled time allows, each: fixed hooks of
//      every component, then each system's physicsStep (the physics world
//      steps and delivers its trigger and collision events);
//   6. frame hooks;
//   7. routines and delayed calls that are due;
//   8. after-frame hooks;
//   9. systems' render;
//  10. destruction of everything destroyed this frame;
//  11. systems' endFrame.
// Time scale 0 runs no fixed steps and stops scaled time and the waits on it.
// The loop never reads the wall clock: the caller passes the frame time.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Calendar.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectIndex.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/math/Random.h"

namespace yr {

class PreferenceStore;
class FileLoader;
class StateHash;

// A part of the platform that takes part in every frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Lower runs first within each hook.
    virtual int order() const { return 0; }
    virtual void beginFrame(Engine&) {}
    virtual void physicsStep(Engine&, float /*fixedDeltaTime*/) {}
    virtual void render(Engine&) {}
    virtual void endFrame(Engine&) {}
    // After a new scene has been built.
    virtual void sceneLoaded(Engine&) {}
    // Adds what this system keeps that a player could see differ (see
    // StateHash); called between frames, never inside one.
    virtual void hashState(const Engine&, StateHash&) const {}
};

struct EngineConfig {
    uint64_t seed = 1;
    // The app data folder. Empty: a fresh temporary folder, removed with the
    // engine, and a preference store in memory (what tests want).
    std::string dataDir;
    // How long opening the preference file waits for another program's lock.
    std::chrono::milliseconds prefsLockWait{2000};
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine most recently created and still alive.
    static Engine* current();

    void step(float frameTime);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    PreferenceStore& prefs();
    // The store if something has opened it, else null (opens nothing).
    PreferenceStore* prefsIfOpen() { return prefs_.get(); }
    FileLoader& files();
    const std::string& dataDir() const { return dataDir_; }
    AssetLibrary& assets() { return assets_; }
    Screen& screen() { return screen_; }
    // The date to write on what the game keeps; kFixedDate unless the
    // program gave a source (Calendar.h).
    std::string date() const { return dateSource_ ? dateSource_() : std::string(kFixedDate); }
    void setDateSource(DateSource source) { dateSource_ = std::move(source); }
    // Set when the player (or the window) asks the program to end.
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // --- Objects -------------------------------------------------------------
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Deep copy of a tree. Handles in reflected fields that point inside the
    // tree are remapped to the copy; handles pointing outside are kept.
    // Without a position the copy keeps the template's pose (world pose when
    // top-level, local pose under `parent`).
    GameObject& instantiate(const GameObject& tmpl, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& tmpl, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    void destroy(GameObject& obj);
    void destroy(Component& component);

    // --- Look-ups ------------------------------------------------------------
    // All of these read the engine's indexes (ObjectIndex.h): a probe, never a
    // walk over the objects. "First" means first in creation order among the
    // objects active in the hierarchy and not marked destroyed.
    GameObject* find(std::string_view name) const { return index_.firstNamed(name); }
    GameObject* findWithTag(std::string_view tag) const { return index_.firstTagged(tag); }
    // A copy, safe to keep while objects come and go; allWithTag walks without one.
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    // The first such object's first component of type T, if it is enabled.
    template <class T>
    T* findObjectOfType() const {
        const GameObject* seen = nullptr;
        for (Component* c : listOf<T>()) {
            if (!ObjectIndex::live(*c) || &c->gameObject() == seen) continue;
            seen = &c->gameObject();
            if (c->enabled()) return static_cast<T*>(c);
        }
        return nullptr;
    }
    // Every component of type T on those objects, enabled or not, as a copy.
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (T* t : allOfType<T>()) out.push_back(t);
        return out;
    }

    // Walks without a copy. Objects made or activated during the walk may or
    // may not be visited; take the find* copy when a walk changes the world.
    template <class T, class List>
    class LiveRange {
    public:
        struct iterator {
            const List* list;
            size_t i;
            void skip() {
                while (i < list->size() && !ObjectIndex::live(*(*list)[i])) ++i;
            }
            T* operator*() const { return static_cast<T*>((*list)[i]); }
            iterator& operator++() {
                ++i;
                skip();
                return *this;
            }
            bool operator!=(const iterator& o) const { return i < list->size() && i != o.i; }
        };
        explicit LiveRange(const List& list) : list_(&list) {}
        iterator begin() const {
            iterator it{list_, 0};
            it.skip();
            return it;
        }
        iterator end() const { return {list_, list_->size()}; }

    private:
        const List* list_;
    };
    template <class T>
    LiveRange<T, std::vector<Component*>> allOfType() const {
        return LiveRange<T, std::vector<Component*>>(listOf<T>());
    }
    LiveRange<GameObject, std::vector<GameObject*>> allWithTag(std::string_view tag) const {
        return LiveRange<GameObject, std::vector<GameObject*>>(index_.tagged(tag));
    }

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Groups construction: hooks of components added inside a build scope run
    // when the outermost scope closes, so references can be wired first.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }
        ~BuildScope() { e_.closeBuildScope(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& e_;
    };
    bool building() const { return buildDepth_ > 0; }

    // --- Systems -------------------------------------------------------------
    // Looked up once per type and kept until a system is added: rays and
    // sounds ask for theirs many times a frame, and each miss of a cast
    // through the list costs more than the ray's own test.
    template <class S>
    S* system() const {
        const uint32_t slot = componentTypeSlot<S>();
        if (slot < systemSlots_.size() && systemSlots_[slot].known) return static_cast<S*>(systemSlots_[slot].system);
        S* found = nullptr;
        for (auto& s : systems_)
            if ((found = dynamic_cast<S*>(s.get()))) break;
        if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1);
        systemSlots_[slot] = {found, true};
        return found;
    }
    template <class S, class... Args>
    S& addSystem(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        insertSystem(std::move(s));
        return ref;
    }
    template <class S>
    S& ensureSystem() {
        if (S* s = system<S>()) return *s;
        return addSystem<S>();
    }
    void insertSystem(std::unique_ptr<EngineSystem> system);

    // The state a replay compares, taken between frames: the clock, the
    // random source, the count of objects, then every system's part.
    void hashState(StateHash& out) const;

    // Statistics for tests and the overlay.
    size_t objectCount() const { return objects_.size(); }
    size_t fixedStepsLastFrame() const { return fixedStepsLastFrame_; }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    // The list for T, made on its first look-up.
    template <class T>
    const std::vector<Component*>& listOf() const {
        return index_.ofType(
            componentTypeSlot<T>(), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
            objects_);
    }

    void componentAdded(Component& c);
    void activate(Component& c);
    void deactivate(Component& c);
    void closeBuildScope();
    void runStarts();
    void runFixedStep();
    void flushDestroyed();
    void markDestroyed(GameObject& obj);
    void swapScene();
    GameObject& cloneTree(const GameObject& src, Transform* parent, std::vector<std::pair<const Object*, Object*>>& map);

    Time time_;
    Random random_;
    SceneManager scenes_;
    Scheduler scheduler_;
    std::string dataDir_;
    bool ownsTempDataDir_ = false;
    AssetLibrary assets_;
    Screen screen_;
    bool quitRequested_ = false;
    DateSource dateSource_;
    std::unique_ptr<PreferenceStore> prefs_;
    bool prefsInMemory_ = false;
    std::chrono::milliseconds prefsLockWait_{2000};
    double prefsRetryAt_ = 0;  // unscaled time of the next try of a preference file that waits

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Mutable: a list for a type is made by the first look-up, which is const.
    mutable ObjectIndex index_;
    uint64_t creationCounter_ = 0;
    std::vector<Transform*> activityScratch_;  // GameObject::refreshActive's walk
    std::vector<GameObject*> flushObjects_, flushFreeing_;  // flushDestroyed's rounds
    std::vector<Component*> flushComponents_;
    std::vector<Component*> frameHooks_, afterFrameHooks_, fixedHooks_, pendingStart_;
    std::vector<Component*> pendingActivation_;
    std::vector<GameObject*> dyingObjects_;
    std::vector<Component*> dyingComponents_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    struct SystemSlot {
        void* system = nullptr;  // the S* found, or none
        bool known = false;
    };
    mutable std::vector<SystemSlot> systemSlots_;  // by componentTypeSlot<S>()
    int buildDepth_ = 0;
    size_t fixedStepsLastFrame_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace yr
