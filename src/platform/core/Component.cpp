/*
 * Connects a component to its surroundings: calls go through the owning object to the engine, then
 * on to its clock, scheduler or object look-ups. Most of them dereference the owner unchecked, so
 * they need a component already attached to an object. setEnabled, isActiveAndEnabled and
 * startRoutine test for an owner first and also work on a detached one.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace yr {

// Only the enabled flag carries over; owner, creation order and life-cycle flags keep their
// defaults, so a clone starts detached and not yet created.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the engine is told, so isActiveAndEnabled already gives the new answer during
    // activate or deactivate.
    enabled_ = enabled;
    if (!owner_ || destroyed_) return;
    if (enabled)
        owner_->engine().activate(*this);
    else
        owner_->engine().deactivate(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }
PreferenceStore& Component::prefs() const { return engine().prefs(); }

RoutineId Component::startRoutine(Routine routine) {
    // A routine on an inactive object would be stopped at once; refuse it.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return 0;
    // The routine is moved, so the scheduler takes it over.
    return engine().scheduler().start(*this, std::move(routine));
}
void Component::stopRoutine(RoutineId id) { engine().scheduler().stop(id); }
void Component::stopAllRoutines() { engine().scheduler().stopAll(*this); }

void Component::invokeMethod(std::string name, float seconds, void (Component::*method)()) {
    if (destroyed_) return;
    auto& e = engine();
    // Turns the delay into a due time, added in double: 2.5 seconds asked for at 10.0 falls due at
    // 12.5.
    e.scheduler().invoke(*this, std::move(name), e.time().timeExact() + double(seconds), method);
}
void Component::cancelInvoke(std::string_view name) { engine().scheduler().cancelInvoke(*this, name); }
void Component::cancelInvoke() { engine().scheduler().cancelInvoke(*this, {}); }
bool Component::isInvoking(std::string_view name) const { return engine().scheduler().isInvoking(*this, name); }

GameObject* Component::findObject(std::string_view name) const { return engine().find(name); }
std::vector<GameObject*> Component::findObjectsWithTag(std::string_view tag) const {
    return engine().findObjectsWithTag(tag);
}
GameObject& Component::instantiate(const GameObject& tmpl) { return engine().instantiate(tmpl); }
GameObject& Component::instantiate(const GameObject& tmpl, Vector3 position, Quaternion rotation) {
    return engine().instantiate(tmpl, position, rotation);
}
GameObject& Component::instantiate(const GameObject& tmpl, Transform& parent) {
    return engine().instantiate(tmpl, &parent);
}
void Component::destroy(GameObject& obj) { engine().destroy(obj); }
void Component::destroy(Component& component) { engine().destroy(component); }

}  // namespace yr
