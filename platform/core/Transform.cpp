#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

namespace sky {

// Placement is authored with the object keys (position, rotation, scale); these properties serve tools.
SKY_REGISTER(Transform) {
    // Writes go through the setters so that a changed value also marks the cached world values
    // stale.
    t.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    t.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    t.Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
    t.Property("position", &Transform::position, &Transform::SetPosition);
    t.Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
}

void Transform::MarkDirty() {
    // Children inherit the change; a subtree already dirty stays so until read, but its version still grows.
    dirty_ = true;
    ++version_;
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Rotate() multiplies onto the stored value again and again; normalizing here stops rounding
    // errors from building up into a skewed matrix.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        const Mat4 local = AffineTRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            world_ = AffineProduct(parent_->localToWorldMatrix(), local);
            worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Out of date, only the placement is worked out: the parent's matrix carries the local position, and the turn
// and scale (most of the matrix's cost) wait for a reader of the whole matrix. A car's wheel mounts are read
// this way every physics step, after the car has moved.
Vec3 Transform::position() const {
    if (!dirty_) return Vec3(world_[3]);
    return parent_ ? AffinePoint(parent_->localToWorldMatrix(), localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    // Called only for its side effect of refreshing worldRotation_.
    localToWorldMatrix();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    // The w of 1 makes the parent's translation count. Under a parent at (10, 0, 0) with scale 2,
    // world (14, 0, 0) is stored as local (2, 0, 0).
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse has to be multiplied on the
    // left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    MarkDirty();
}

// Same conversions as the two separate setters, but the subtree is walked once and the version
// grows by one instead of two.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    if (parent_) {
        localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 1)); }

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    const Vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction to face, so the rotation stays as
    // it is.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    // Relies on the link being kept on both sides: a transform with a parent is in that parent's
    // children_. The caller must still mark the subtree stale and enter the object in the root
    // list if it stays without a parent.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a loop
    // World values must be read before the links change; afterwards they would be derived from the
    // new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    Engine& engine = Engine::Current();
    GameObject* go = gameObject();
    Scene* scene = go->scene();
    if (parent_) {
        DetachFromParent();
    } else {
        engine.RemoveRoot(go);
    }
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    } else {
        engine.AddRoot(go, scene);
    }
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(worldPos, 1));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            const Vec3 ps = parent_->lossyScale();
            // Divides the parent's scale out: world 6 under a parent of 2 becomes local 3. An axis
            // the parent flattens to 0 gets 0 instead of a division by zero.
            localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                               ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkDirty();
    std::vector<GameObject*> changed;
    // A root has nothing above it to switch it off, hence true. The new parent may be inactive, so
    // moving an object can change its active state.
    go->RefreshActiveInHierarchy(parent_ ? parent_->gameObject()->activeInHierarchy() : true, changed);
    if (!changed.empty()) engine.ActivationChanged(changed, changed.front()->activeInHierarchy());
}

// Takes one name per turn: "A/B" looks for A among the children, then B among A's children. The
// first match in sibling order is final, with no return to a later sibling of the same name. An
// empty path yields this transform.
Transform* Transform::Find(std::string_view pathBelow) const {
    const Transform* t = this;
    while (!pathBelow.empty()) {
        const size_t slash = pathBelow.find('/');
        const std::string_view part = pathBelow.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        pathBelow = slash == std::string_view::npos ? std::string_view() : pathBelow.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& sib = parent_->children_;
        return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
    }
    auto& roots = gameObject()->scene()->roots;
    return int(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        list.erase(it);
        // The index counts positions after the item has been taken out. In [A, B, C], moving A to
        // 1 gives [B, A, C], and any index above 2 is clamped to 2, the end.
        const size_t at = size_t(std::clamp(index, 0, int(list.size())));
        list.insert(list.begin() + long(at), item);
    };
    if (parent_) move(parent_->children_, this);
    else move(gameObject()->scene()->roots, gameObject());
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself, which is what makes SetParent() refuse an object as its
// own parent. A null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

}  // namespace sky
