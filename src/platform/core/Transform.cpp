/*
 * Keeps a tree of transforms that store only parent-relative values and works out world values by
 * walking the parent links on each call, with no cached pose. World setters go the other way: they
 * convert the given value into the parent's space, store it and take a new stamp. Code that writes
 * a local field directly must call touch() itself, or poseStamp() would report an unchanged pose.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "platform/core/GameObject.h"

namespace yr {

// fetch_add returns the old value, so the first stamp is 1. Relaxed order is enough because only
// the number's uniqueness and growth matter; no other data is published through it.
uint64_t Transform::nextStamp() {
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    // Read before relinking, since these getters walk parent_ and would otherwise answer for the
    // new parent.
    if (keepWorldPose) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (parent_) parent_->detachChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Needed even when the local values stay the same, because the new parent chain changes the
    // world pose.
    touch();
    if (keepWorldPose) {
        setPosition(wp);
        setRotation(wr);
        // World scale 6 under a parent scale of 2 becomes local 3; on an axis where the parent's
        // scale is 0 the world value is stored as it is.
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z};
        touch();
    }
    // Comes last, so the links and local values are already final when the owner hears of the
    // change.
    owner_->hierarchyChanged();
}

// Edits only this list; the child's parent_ is left for the caller to update.
void Transform::detachChild(Transform* child) { std::erase(children_, child); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

// Takes the first child with a matching name at each level and never backtracks: if two children
// are called "A" and only the second has a "B", "A/B" gives null. Empty parts are skipped, so
// "A//B" equals "A/B" and an empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent * local, hence the inverse on the left. Quaternion::inverse only
    // flips signs, which is right for unit quaternions alone, so the result is normalized before
    // it is stored.
    localRotation_ = (parent_ ? Quaternion::inverse(parent_->rotation()) * q : q).normalized();
    touch();
}

// A per-axis product that ignores rotation: under a parent scaled (2, 1, 1), a child turned 90
// degrees about z still reports 2 on x, though its y axis is the one stretched.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::scale(s, p->localScale_);
    return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
    for (const Transform* p = parent_; p; p = p->parent_)
        m = Matrix4x4::trs(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

Vector3 Transform::transformPoint(Vector3 p) const {
    Vector3 v = localRotation_ * Vector3::scale(p, localScale_) + localPosition_;
    return parent_ ? parent_->transformPoint(v) : v;
}

// Undoes transformPoint from the outermost ancestor inwards: with local position x 1, scale 2 and
// no rotation, 3 maps to 7 and back through (7 - 1) / 2. An axis scaled to 0 can't be undone and
// gives 0.
Vector3 Transform::inverseTransformPoint(Vector3 p) const {
    Vector3 local = parent_ ? parent_->inverseTransformPoint(p) : p;
    Vector3 v = Quaternion::inverse(localRotation_) * (local - localPosition_);
    return {localScale_.x != 0 ? v.x / localScale_.x : 0, localScale_.y != 0 ? v.y / localScale_.y : 0,
            localScale_.z != 0 ? v.z / localScale_.z : 0};
}

Vector3 Transform::transformVector(Vector3 v) const {
    Vector3 r = localRotation_ * Vector3::scale(v, localScale_);
    return parent_ ? parent_->transformVector(r) : r;
}

Vector3 Transform::inverseTransformVector(Vector3 v) const {
    Vector3 local = parent_ ? parent_->inverseTransformVector(v) : v;
    Vector3 r = Quaternion::inverse(localRotation_) * local;
    return {localScale_.x != 0 ? r.x / localScale_.x : 0, localScale_.y != 0 ? r.y / localScale_.y : 0,
            localScale_.z != 0 ? r.z / localScale_.z : 0};
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the current rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(d, worldUp));
}

void Transform::rotate(Vector3 eulerDeg, Space space) {
    Quaternion q = Quaternion::euler(eulerDeg);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left of the world rotation.
        localRotation_ = (localRotation_ * q).normalized();
        touch();
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(Vector3 axis, float angleDeg, Space space) {
    if (space == Space::Self) {
        localRotation_ = (localRotation_ * Quaternion::angleAxis(angleDeg, axis)).normalized();
        touch();
    } else {
        setRotation(Quaternion::angleAxis(angleDeg, axis) * rotation());
    }
}

void Transform::rotateAround(Vector3 point, Vector3 axis, float angleDeg) {
    Quaternion q = Quaternion::angleAxis(angleDeg, axis);
    Vector3 p = position();
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

// Self turns delta by the world rotation but does not scale it, so a delta of length 1 means one
// world unit even under a parent scaled by 2.
void Transform::translate(Vector3 delta, Space space) {
    if (space == Space::Self)
        setPosition(position() + transformDirection(delta));
    else
        setPosition(position() + delta);
}

}  // namespace yr
