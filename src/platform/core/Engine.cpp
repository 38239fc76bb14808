/*
 * Runs the life of game objects, from creation through per-frame hooks to destruction, and drives
 * the clock, scenes and systems around them. Adding a component files its raw pointer in hook
 * lists that step() walks by index, while objects_ holds the owning pointers. Creation is deferred
 * by a build depth: activation waits in pendingActivation_ until the outermost scope closes.
 * Destruction is deferred too: destroy() sets flags and queues, and flushDestroyed() later runs
 * the last hooks, purges the lists and frees memory, in that order. Code that adds another list of
 * raw pointers must have it purged there as well.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/StateHash.h"
#include "platform/storage/AppData.h"
#include "platform/storage/FileLoader.h"
#include "platform/storage/PreferenceStore.h"

namespace yr {

namespace {
Engine* gCurrent = nullptr;
}

Engine* Engine::current() { return gCurrent; }

Engine::Engine(EngineConfig config)
    : random_(config.seed), scenes_(*this), scheduler_(time_), prefsLockWait_(config.prefsLockWait) {
    // Engines nest: the newest becomes current and remembers the one before, which the destructor
    // puts back if this engine is still current then.
    previous_ = gCurrent;
    gCurrent = this;
    if (config.dataDir.empty()) {
        // The process id separates programs running at once and the counter separates engines
        // within one program. A folder left under the same name by an earlier process is emptied
        // before use.
        static std::atomic<int> counter{0};
        auto dir = std::filesystem::temp_directory_path() /
                   ("yarnrace-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir, ec);
        dataDir_ = dir.string();
        ownsTempDataDir_ = true;
        prefsInMemory_ = true;
    } else {
        dataDir_ = config.dataDir;
        std::error_code ec;
        std::filesystem::create_directories(dataDir_, ec);
    }
}

// Only roots are marked, since marking recurses to children. A destroy hook may create new
// objects, so the sweep repeats, but at most eight times; whatever still remains is freed by
// clear() without its hooks.
Engine::~Engine() {
    // Objects first (their destroy hooks may still use systems), then systems.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        for (auto& o : objects_)
            if (!o->transform().parent()) markDestroyed(*o);
        flushDestroyed();
    }
    objects_.clear();
    systemSlots_.clear();
    systems_.clear();
    prefs_.reset();
    if (ownsTempDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    if (gCurrent == this) gCurrent = previous_;
}

// Opened on first use, so an engine whose preferences are never asked for touches no store. step()
// tests prefs_ directly for the same reason.
PreferenceStore& Engine::prefs() {
    if (!prefs_) {
        prefs_ = prefsInMemory_ ? PreferenceStore::openInMemory()
                                : PreferenceStore::open(storage::preferenceStorePath(dataDir_), prefsLockWait_);
    }
    return *prefs_;
}

FileLoader& Engine::files() { return ensureSystem<FileLoader>(); }

void Engine::insertSystem(std::unique_ptr<EngineSystem> system) {
    // Slots also remember failed look-ups, so a cached "none" must be forgotten or the new system
    // would stay invisible to system<S>().
    systemSlots_.clear();
    systems_.push_back(std::move(system));
    // Stable, so systems of equal order run in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

// --- Objects -----------------------------------------------------------------

GameObject& Engine::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.creationOrder_ = ++creationCounter_;
    if (parent) o.transform().setParent(parent, false);
    index_.objectCreated(o);
    return o;
}

// Files the component in the lists its type's hook flags ask for, then tries to activate it. Start
// is queued even when the component is inactive; runStarts() holds it back until it is created,
// active and enabled.
void Engine::componentAdded(Component& c) {
    if (c.owner_->destroyed_) {
        // Too late to live: it goes with its object.
        c.destroyed_ = true;
        return;
    }
    index_.componentAdded(c);
    const uint32_t hooks = c.type().hooks;
    if (hooks & kHookFrame) frameHooks_.push_back(&c);
    if (hooks & kHookAfterFrame) afterFrameHooks_.push_back(&c);
    if (hooks & kHookFixed) fixedHooks_.push_back(&c);
    pendingStart_.push_back(&c);
    activate(c);
}

// Brings a component up as far as its state allows: onCreate once in its life, onEnable each time
// it becomes enabled on an active object. An inactive object gets neither, so onCreate waits for
// the first activation.
void Engine::activate(Component& c) {
    if (buildDepth_ > 0) {
        pendingActivation_.push_back(&c);
        return;
    }
    if (c.destroyed_ || !c.owner_->activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    // Everything is tested again because onCreate may have disabled or destroyed the component or
    // deactivated its object. The flag is set before the call so that a nested activate() cannot
    // run onEnable twice.
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.owner_->activeInHierarchy_) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
}

void Engine::deactivate(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    // Routines end with their object's activity, not with the enabled flag.
    if (!c.owner_->activeInHierarchy_) scheduler_.stopAll(c);
}

// Only the outermost scope does work: with depth 2 the inner close drops it to 1 and returns, and
// the next close reaches 0 and runs the waiting activations.
void Engine::closeBuildScope() {
    if (--buildDepth_ > 0) return;
    // Hooks may open scopes and add components; take the list in rounds.
    while (!pendingActivation_.empty()) {
        // Moving the list out first lets hooks append to pendingActivation_ without disturbing the
        // loop; the additions form the next round.
        auto batch = std::move(pendingActivation_);
        pendingActivation_.clear();
        for (Component* c : batch) activate(*c);
    }
}

// Copies parent before children and skips anything already destroyed. Each source and copy pair
// goes into map, which instantiate() needs to redirect references. It must run inside a build
// scope, or hooks would see fields still pointing into the source.
GameObject& Engine::cloneTree(const GameObject& src, Transform* parent,
                              std::vector<std::pair<const Object*, Object*>>& map) {
    GameObject& o = createObject(src.name_, parent);
    o.setTag(src.tag_);
    o.layer_ = src.layer_;
    o.transform_.localPosition_ = src.transform_.localPosition_;
    o.transform_.localRotation_ = src.transform_.localRotation_;
    o.transform_.localScale_ = src.transform_.localScale_;
    // The local pose was written straight to the fields, so the transform has to be told that it
    // changed.
    o.transform_.touch();
    o.setActive(src.activeSelf_);
    map.emplace_back(&src, &o);
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        auto copy = c->clone();
        map.emplace_back(c.get(), copy.get());
        o.addComponent(std::move(copy));
    }
    for (Transform* child : src.transform_.children()) {
        if (child->gameObject().destroyed_) continue;
        cloneTree(child->gameObject(), &o.transform_, map);
    }
    return o;
}

namespace {
// A target missing from the map lies outside the copied tree and keeps its handle; an empty handle
// is left as it is.
void remapRef(void* field, const std::unordered_map<const Object*, Object*>& map) {
    auto* ref = static_cast<RefBase*>(field);
    if (Object* target = ref->object()) {
        auto it = map.find(target);
        if (it != map.end()) *ref = RefBase(it->second);
    }
}

void remapField(void* field, const TypeDesc& type, const std::unordered_map<const Object*, Object*>& map) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: remapRef(field, map); break;
        case FieldKind::List:
            // Lists of plain values are skipped whole. A list of lists recurses, so references at
            // any nesting depth are reached.
            if (type.element->kind == FieldKind::ObjectRef || type.element->kind == FieldKind::ComponentRef ||
                type.element->kind == FieldKind::List) {
                size_t n = type.listSize(field);
                for (size_t i = 0; i < n; ++i) remapField(type.listAt(field, i), *type.element, map);
            }
            break;
        default: break;
    }
}
}  // namespace

GameObject& Engine::instantiate(const GameObject& tmpl, Transform* parent) {
    GameObject* result;
    {
        // Keeps every hook of the copy waiting until the references below are remapped and the
        // pose is set.
        BuildScope scope(*this);
        std::vector<std::pair<const Object*, Object*>> pairs;
        result = &cloneTree(tmpl, parent, pairs);
        result->setName(result->name_ + "(Clone)");
        // A copy made without a parent from a nested template would otherwise treat the template's
        // local pose as its world pose. With the template at local x 2 under a parent at x 10,
        // unrotated and unscaled, the copy goes to 12.
        if (!parent && tmpl.transform_.parent()) {
            result->transform_.setPosition(tmpl.transform_.position());
            result->transform_.setRotation(tmpl.transform_.rotation());
        }
        std::unordered_map<const Object*, Object*> map(pairs.begin(), pairs.end());
        for (auto& [from, to] : pairs) {
            auto* comp = dynamic_cast<Component*>(to);
            if (!comp) continue;
            for (const FieldDesc& f : comp->type().fields) remapField(f.address(*comp), *f.type, map);
        }
    }
    return *result;
}

GameObject& Engine::instantiate(const GameObject& tmpl, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* result;
    {
        // The inner instantiate() closes only a nested scope, so hooks first run once this pose is
        // in place.
        BuildScope scope(*this);
        result = &instantiate(tmpl, parent);
        result->transform_.setPosition(position);
        result->transform_.setRotation(rotation);
    }
    return *result;
}

// Marks the object and its whole subtree, queueing each object once; the early return makes
// repeated calls harmless. Nothing is freed, so pointers stay usable until flushDestroyed().
// Components are flagged but not queued, since the flush reaches them through their object.
void Engine::markDestroyed(GameObject& obj) {
    if (obj.destroyed_) return;
    obj.destroyed_ = true;
    index_.objectDestroyed(obj);
    dyingObjects_.push_back(&obj);
    for (auto& c : obj.components_) c->destroyed_ = true;
    for (Transform* child : obj.transform_.children()) markDestroyed(child->gameObject());
}

void Engine::destroy(GameObject& obj) { markDestroyed(obj); }

void Engine::destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    index_.componentDestroyed(component);
    dyingComponents_.push_back(&component);
}

// Works in rounds because final hooks may destroy more; those land in the waiting lists and keep
// the loop going. Within a round all hooks run before anything is freed, so they can still reach
// other objects dying with them.
void Engine::flushDestroyed() {
    auto finalHooks = [this](Component& c) {
        // A component destroyed on its own and then again with its object is reached through both
        // lists, yet gets its final hooks once.
        if (c.finalized_) return;
        c.finalized_ = true;
        if (c.enabledCalled_) {
            c.enabledCalled_ = false;
            c.onDisable();
        }
        if (c.created_) c.onDestroy();
        scheduler_.forget(c);
    };
    // The round's lists trade buffers with the waiting lists, so a frame that
    // destroys something allocates nothing once they have grown.
    std::vector<GameObject*>& objs = flushObjects_;
    std::vector<Component*>& comps = flushComponents_;
    while (!dyingObjects_.empty() || !dyingComponents_.empty()) {
        objs.clear();
        comps.clear();
        objs.swap(dyingObjects_);
        comps.swap(dyingComponents_);
        for (GameObject* o : objs)
            for (size_t i = 0; i < o->components_.size(); ++i) finalHooks(*o->components_[i]);
        for (Component* c : comps) finalHooks(*c);

        auto gone = [](Component* c) { return c->destroyed_; };
        std::erase_if(frameHooks_, gone);
        std::erase_if(afterFrameHooks_, gone);
        std::erase_if(fixedHooks_, gone);
        std::erase_if(pendingStart_, gone);
        std::erase_if(pendingActivation_, gone);

        // Nothing freed below may stay listed.
        index_.compact();
        // Must come before objects are freed, because it reads each component's owner.
        for (Component* c : comps) {
            GameObject* owner = c->owner_;
            if (owner->destroyed_) continue;  // freed with its object
            std::erase_if(owner->components_, [c](const auto& p) { return p.get() == c; });
        }
        std::vector<GameObject*>& freeing = flushFreeing_;
        freeing.assign(objs.begin(), objs.end());
        // Sorted by address for the binary searches below; objs keeps the order of destruction.
        std::sort(freeing.begin(), freeing.end());
        auto inRound = [&](GameObject* g) { return std::binary_search(freeing.begin(), freeing.end(), g); };
        for (GameObject* o : objs) {
            Transform& t = o->transform_;
            // Only a surviving parent needs its child list edited; a parent dying in this round
            // has its list cleared anyway.
            if (t.parent_ && !inRound(&t.parent_->gameObject())) t.parent_->detachChild(&t);
            t.parent_ = nullptr;
            t.touch();
            for (Transform* child : t.children_) {
                if (inRound(&child->gameObject())) continue;
                // A child that joined after the destroy goes too, in the next round.
                markDestroyed(child->gameObject());
                // The link is cut now because the parent is freed at the end of this round, while
                // the child lives until the next.
                child->parent_ = nullptr;
                child->touch();
            }
            t.children_.clear();
        }
        std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
            return std::binary_search(freeing.begin(), freeing.end(), p.get());
        });
    }
}

// --- Scenes ------------------------------------------------------------------

void Engine::swapScene() {
    Scene next = *scenes_.pending_;
    // Cleared before any hook or builder runs, so a scene change requested by one of them stays
    // pending for the next step.
    scenes_.pending_.reset();
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->survives_) markDestroyed(*o);
    flushDestroyed();
    time_.levelLoadTime_ = time_.time_;
    // Fixed time jumps to the present, so the new scene does not run steps owed from the old one.
    time_.fixedTime_ = time_.time_;
    scenes_.active_ = next;
    ++scenes_.loads_;
    bool ok = false;
    {
        // A builder registered for the name wins over the general loader. Hooks wait for the scope
        // to close, when the whole scene is in place.
        BuildScope scope(*this);
        auto it = scenes_.builders_.find(next.name);
        if (it != scenes_.builders_.end())
            ok = it->second(*this, next.name);
        else if (scenes_.loader_)
            ok = scenes_.loader_(*this, next.name);
    }
    if (!ok) Log::error("Scene '" + next.name + "' could not be built");
    for (auto& s : systems_) s->sceneLoaded(*this);
}

// --- The frame ---------------------------------------------------------------

void Engine::runStarts() {
    // Walks by index because onStart may add components, which are then started in this same pass.
    // Finished entries become null and are erased at the end, keeping indexes steady; those not
    // yet active stay for a later frame.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        if (c->destroyed_) {
            pendingStart_[i] = nullptr;
            continue;
        }
        if (c->created_ && c->isActiveAndEnabled()) {
            pendingStart_[i] = nullptr;
            c->started_ = true;
            c->onStart();
        }
    }
    std::erase(pendingStart_, nullptr);
}

namespace {
// Tested just before each call, so a component disabled or destroyed by an earlier hook in the
// same pass is skipped.
inline bool hookable(const Component* c) {
    return c->hasStarted() && c->enabled() && !c->isDestroyed() && c->gameObject().activeInHierarchy();
}
}  // namespace

void Engine::runFixedStep() {
    for (size_t i = 0; i < fixedHooks_.size(); ++i) {
        Component* c = fixedHooks_[i];
        if (hookable(c)) c->onFixedStep();
    }
    for (auto& s : systems_) s->physicsStep(*this, Time::kFixedDeltaTime);
}

void Engine::step(float frameTime) {
    if (scenes_.pending_) swapScene();

    // A negative, zero or NaN frame time fails the comparison and counts as 0; the frame still
    // runs and is counted.
    float dt = frameTime > 0.0f ? std::min(frameTime, Time::kMaximumDeltaTime) : 0.0f;
    time_.unscaledDeltaTime_ = dt;
    time_.unscaledTime_ += dt;
    time_.deltaTime_ = dt * time_.timeScale_;
    time_.time_ += double(time_.deltaTime_);
    ++time_.frameCount_;

    // Progress the file could not take yet goes in as soon as it can.
    if (prefs_ && !prefs_->savesToFile() && time_.unscaledTime_ >= prefsRetryAt_) {
        prefs_->retry();
        prefsRetryAt_ = time_.unscaledTime_ + PreferenceStore::kRetrySeconds;
    }

    for (auto& s : systems_) s->beginFrame(*this);

    runStarts();

    // Fixed steps catch up with scaled time; a long stall is dropped rather
    // than replayed.
    constexpr int kMaxFixedSteps = int(Time::kMaximumDeltaTime / Time::kFixedDeltaTime) + 1;
    constexpr double kStep = Time::kFixedDeltaTime;
    int steps = 0;
    // The small tolerance keeps rounding in the summed times from pushing a step that is just due
    // into the next frame.
    while (time_.fixedTime_ + kStep <= time_.time_ + 1e-7) {
        if (steps == kMaxFixedSteps) {
            // Drops whole steps but keeps the fraction. With a step of 0.02, time 10.00 and fixed
            // time 9.95, the remainder is 0.01 and fixed time becomes 9.99.
            time_.fixedTime_ = time_.time_ - std::fmod(time_.time_ - time_.fixedTime_, kStep);
            break;
        }
        time_.fixedTime_ += kStep;
        time_.inFixedStep_ = true;
        runFixedStep();
        time_.inFixedStep_ = false;
        ++steps;
    }
    fixedStepsLastFrame_ = size_t(steps);

    for (size_t i = 0; i < frameHooks_.size(); ++i) {
        Component* c = frameHooks_[i];
        if (hookable(c)) c->onFrame();
    }

    scheduler_.runDue(time_.frameCount_);

    for (size_t i = 0; i < afterFrameHooks_.size(); ++i) {
        Component* c = afterFrameHooks_[i];
        if (hookable(c)) c->onAfterFrame();
    }

    for (auto& s : systems_) s->render(*this);

    // Runs after render, so objects destroyed by this frame's hooks are still in memory while
    // systems draw, and are gone by endFrame.
    flushDestroyed();

    for (auto& s : systems_) s->endFrame(*this);
}

// Entries go in a fixed sequence, with systems in their sorted order, so two runs can be compared
// entry by entry. Object contents are not added here, only their count; further detail comes from
// the systems.
void Engine::hashState(StateHash& out) const {
    out.clear();
    out.add(nullptr, "clock", "time", time_.time_);
    out.add(nullptr, "clock", "fixedTime", time_.fixedTime_);
    out.add(nullptr, "clock", "unscaledTime", time_.unscaledTime_);
    out.add(nullptr, "clock", "levelLoadTime", time_.levelLoadTime_);
    out.add(nullptr, "clock", "timeScale", time_.timeScale_);
    out.add(nullptr, "clock", "frameCount", time_.frameCount_);
    const auto rs = random_.state();
    out.add(nullptr, "random", "state", rs.data(), rs.size());
    out.add(nullptr, "objects", "count", uint64_t(objects_.size()));
    for (auto& s : systems_) s->hashState(*this, out);
}

// --- Finding -----------------------------------------------------------------

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : allWithTag(tag)) out.push_back(o);
    return out;
}

}  // namespace yr
