#include "platform/core/GameObject.h"

#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Tags.h"

namespace yr {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

bool GameObject::alive(const Component* c) { return !c->isDestroyed(); }

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

void GameObject::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::exchange(name_, std::move(name));
    engine_->index_.renamed(*this, old);
}

bool GameObject::setTag(std::string_view tag) {
    if (!isKnownTag(tag)) {
        Log::error("unknown tag \"" + std::string(tag) + "\" on object \"" + name_ + "\"");
        return false;
    }
    if (tag_ == tag) return true;
    std::string old = std::exchange(tag_, std::string(tag));
    engine_->index_.retagged(*this, old);
    return true;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer >= layers::kCount) {
        Log::error("layer " + std::to_string(layer) + " out of range on object \"" + name_ + "\"");
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::hierarchyChanged() {
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (!destroyed_) {
            // The components it has now: hooks may add more (and the list may
            // move), but none leaves before the frame ends.
            const size_t had = components_.size();
            for (size_t i = 0; i < had; ++i) {
                if (now)
                    engine_->activate(*components_[i]);
                else
                    engine_->deactivate(*components_[i]);
            }
        }
    }
    // Hooks may reparent children, so walk the children as they were, from
    // the engine's scratch list (reused, so switching objects on and off
    // allocates nothing; indices stay valid while nested calls grow it).
    std::vector<Transform*>& scratch = engine_->activityScratch_;
    const size_t base = scratch.size();
    scratch.insert(scratch.end(), transform_.children().begin(), transform_.children().end());
    const size_t end = scratch.size();
    for (size_t i = base; i < end; ++i) scratch[i]->gameObject().refreshActive(activeInHierarchy_);
    scratch.resize(base);
}

void GameObject::markSurvivesSceneLoads() {
    if (transform_.parent()) {
        Log::warning("only top-level objects survive scene loads: \"" + name_ + "\" has a parent");
        return;
    }
    survives_ = true;
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.creationOrder_ = ++engine_->creationCounter_;
    components_.push_back(std::move(component));
    engine_->componentAdded(c);
    return c;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->isDestroyed() && c->type().name == typeName) return c.get();
    return nullptr;
}

GameObject* GameObject::findChild(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t && t != &transform_ ? &t->gameObject() : nullptr;
}

}  // namespace yr
