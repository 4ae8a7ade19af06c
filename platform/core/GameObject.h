#pragma once
// A scene object: name, tag, layer, active flag, one Transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"

namespace sky {

class Component;
class Engine;
class Transform;
class TypeInfo;
struct Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    // The engine that made this object (a process may run several, as tests do).
    Engine& engine() const { return *engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs the creation step of components that never had one, then enable steps;
    // deactivating runs disable steps and stops the components' timed sequences.
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Path from the scene root, "Parent/Child".
    std::string Path() const;

    // Scene queries over the active scene and the objects that survive loads, active objects only.
    // Find takes a path from a root ("Managers/Game") or a bare name, searched in scene order.
    static GameObject* Find(std::string_view path);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // The object at "Root/Child/..." among these roots, active or not; null if none.
    static GameObject* FindInRoots(const std::vector<GameObject*>& roots, std::string_view path);

private:
    friend class Engine;
    friend class ObjectBuilder;
    friend class Transform;
    GameObject() = default;
    void Attach(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed);

    Engine* engine_ = nullptr;  // the owner of this object's storage
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;  // components_[0] is the Transform
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Scene* scene_ = nullptr;  // the scene a root belongs to; children ask their root
    bool doomed_ = false;     // in the batch being destroyed at the end of this frame
    size_t storageIndex_ = 0;
};

namespace detail {
// The component as a T, or null. A component is of a final class exactly when its dynamic type is that
// class: one look at the type instead of a cast's walk of the class tree (component lookups run hundreds of
// thousands of times in a race).
template <class T, class C>
T* ComponentAs(C* c) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<C, T>) {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    return out;
}

}  // namespace sky

#include "platform/core/Transform.h"
