#pragma once
// Position, rotation and scale of an object in its parent's space, and the
// hierarchy. World values are computed through the parents on demand.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"

namespace yr {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    // Parent and children point at each other by address, so a copy would not be known to them.
    // Deleting the copy operations also rules out moves.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // --- Hierarchy -----------------------------------------------------------
    Transform* parent() const { return parent_; }
    // keepWorldPose: the object stays where it is in the world; otherwise its
    // local values are kept and it moves with the new parent.
    void setParent(Transform* parent, bool keepWorldPose = true);
    size_t childCount() const { return children_.size(); }
    // There is no range check; i must be below childCount().
    Transform& child(size_t i) const { return *children_[i]; }
    // This is the live list, not a copy. Calling setParent on a child while looping over it
    // changes the list and invalidates iterators.
    const std::vector<Transform*>& children() const { return children_; }
    Transform& root();
    bool isChildOf(const Transform& other) const;
    // Child by path "A/B/C", inactive children included.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;

    // --- Local ---------------------------------------------------------------
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) {
        localPosition_ = p;
        touch();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        touch();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) {
        localScale_ = s;
        touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::euler(e);
        touch();
    }

    // --- World ---------------------------------------------------------------
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    Vector3 lossyScale() const;
    // Both setters depend on the parent's pose alone, so neither disturbs what the other has
    // stored.
    void setPositionAndRotation(Vector3 p, Quaternion q) {
        setPosition(p);
        setRotation(q);
    }

    // Each axis getter recomputes the world rotation; code that needs several axes can call
    // rotation() once and reuse it.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::lookRotation(f)); }

    // Changes whenever the local values or the parent of this transform or of
    // any of its parents change, and only then: an unchanged stamp means an
    // unchanged world pose and scale, which spares the physics world
    // recomputing hundreds of standing colliders' poses every step.
    uint64_t poseStamp() const {
        uint64_t s = stamp_;
        for (const Transform* p = parent_; p; p = p->parent_) s = std::max(s, p->stamp_);
        return s;
    }

    Matrix4x4 localToWorldMatrix() const;
    // A scale of 0 anywhere up the chain leaves a matrix with no inverse, whereas
    // inverseTransformPoint handles that case per axis.
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Vector3 transformPoint(Vector3 p) const;
    Vector3 inverseTransformPoint(Vector3 p) const;
    // Rotation only.
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    // Scale plays no part here, so the length of d is kept, unlike in inverseTransformVector.
    Vector3 inverseTransformDirection(Vector3 d) const { return Quaternion::inverse(rotation()) * d; }
    // Rotation and scale.
    Vector3 transformVector(Vector3 v) const;
    Vector3 inverseTransformVector(Vector3 v) const;

    // --- Motion --------------------------------------------------------------
    void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    // Reads the target's position once; the object does not go on following it.
    void lookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { lookAt(target.position(), worldUp); }
    void rotate(Vector3 eulerDeg, Space space = Space::Self);
    void rotate(Vector3 axis, float angleDeg, Space space = Space::Self);
    void rotateAround(Vector3 point, Vector3 axis, float angleDeg);
    void translate(Vector3 delta, Space space = Space::Self);

private:
    friend class GameObject;
    friend class Engine;
    void detachChild(Transform* child);
    // Stamps come from one counter for the whole process, so a changed
    // parent's stamp is larger than any stamp its children had.
    static uint64_t nextStamp();
    void touch() { stamp_ = nextStamp(); }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    uint64_t stamp_ = nextStamp();
};

}  // namespace yr
