#include "platform/core/GameObject.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

namespace sky {

GameObject::~GameObject() {
    // Components go in reverse order of creation; the Transform (first) last.
    while (!components_.empty())
        components_.pop_back();
}

// Only the root's scene_ counts, so moving a root carries its whole subtree along.
Scene* GameObject::scene() const { return transform_->root()->gameObject()->scene_; }

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_->parent();
    std::vector<GameObject*> changed;
    // Under an inactive parent the effective flag stays false whatever activeSelf_ says, so
    // changed stays empty and the Engine is not called.
    RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true, changed);
    if (!changed.empty()) Engine::Current().ActivationChanged(changed, on);
}

void GameObject::RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;  // children depend only on this flag, so they are unchanged too
    activeInHierarchy_ = now;
    engine_->NoteSwitch();
    changed.push_back(this);
    for (Transform* c : transform_->children())
        c->gameObject()->RefreshActiveInHierarchy(now, changed);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    // The raw pointer is taken beforehand because c is null after this move.
    components_.push_back(std::move(c));
    Engine::Current().ComponentAdded(raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    // A type without a create function cannot be instantiated, and a second Transform would break
    // the rule of one per object.
    if (!type.create || &type == &Transform::StaticType()) {
        Log::Error("cannot add a component of type " + type.name + " to " + Path());
        return nullptr;
    }
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->Type().IsA(type)) return c.get();
    return nullptr;
}

std::string GameObject::Path() const {
    std::string p = name;
    for (Transform* t = transform_->parent(); t; t = t->parent())
        p = t->gameObject()->name + "/" + p;
    return p;
}

GameObject* GameObject::FindInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots) {
        // Root names may repeat: if the rest of the path fails under one match, the search goes on
        // to the next. "A/B/C" splits into root "A" and remainder "B/C".
        if (r->name != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

GameObject* GameObject::Find(std::string_view path) {
    Engine& e = Engine::Current();
    if (!path.empty() && path.front() == '/') {
        // The leading slash forces a root lookup, so "/Game" matches only a root while "Game" may
        // match at any depth.
        path.remove_prefix(1);
    } else if (path.find('/') == std::string_view::npos) {
        // A bare name: the first active object of that name, in scene order.
        GameObject* named = nullptr;
        e.ForEachObject([&](GameObject& o) {
            if (o.name != path) return true;
            named = &o;
            return false;
        });
        return named;
    }
    GameObject* o = FindInRoots(e.activeScene().roots, path);
    if (!o) o = FindInRoots(e.persistentScene().roots, path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject& o) {
        if (o.tag != tag) return true;
        found = &o;
        return false;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Engine::Current().ForEachObject([&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
        return true;
    });
    return out;
}

}  // namespace sky
