#pragma once
// A component: behaviour attached to a GameObject. The engine calls the virtual steps below in the order
// docs/frame-order.md writes down; every type registers its fields once (SKY_TYPE / SKY_REGISTER).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

namespace sky {

class GameObject;
class Transform;
class Collider;    // physics: the other collider of a trigger contact
struct Collision;  // physics: a collision contact

class Component : public Object {
public:
    ~Component() override;

    virtual const TypeInfo& Type() const = 0;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Timed sequences owned by this component. They stop when it is destroyed or its object deactivated.
    CoroutineId StartCoroutine(Coroutine c);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Calls the registered operation `method` of this component after `delay` seconds of game time.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // Steps called by the engine; override the ones a component needs. The three per-frame steps left as
    // they are here note that they did nothing, and the engine stops calling them on this component; so does
    // OnTriggerStay, which the physics world would otherwise call every step for every overlap. An override
    // of one of these must not call the base version.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { idleSteps_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleSteps_ |= kIdleLateUpdate; }
    virtual void FixedUpdate() { idleSteps_ |= kIdleFixedUpdate; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) { idleSteps_ |= kIdleTriggerStay; }
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    // The app went to the background (true) or came back (false): the window lost its focus or was
    // minimised, or the phone sent the app away. Between frames, to every awake, enabled, active component.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Engine bookkeeping, read by tests and tools.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    uint64_t creationSequence() const { return sequence_; }
    // False once OnTriggerStay has been seen to be the empty one above.
    bool hearsTriggerStay() const { return !(idleSteps_ & kIdleTriggerStay); }

private:
    friend class Engine;
    friend class ObjectBuilder;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool listed_ = false;  // in the engine's dispatch list
    // Per-frame steps this component's class leaves empty (kIdle* bits): a frame's many scenery, collider
    // and UI components cost the engine no call.
    enum : uint8_t { kIdleUpdate = 1, kIdleLateUpdate = 2, kIdleFixedUpdate = 4, kIdleTriggerStay = 8 };
    uint8_t idleSteps_ = 0;
    uint64_t sequence_ = 0;
};

// Declares the run-time type of a component or record in its class body.
#define SKY_TYPE(T)                             \
public:                                         \
    static const ::sky::TypeInfo& StaticType(); \
    const ::sky::TypeInfo& Type() const override { return StaticType(); }

#define SKY_RECORD(T) \
public:               \
    static const ::sky::TypeInfo& StaticType();

}  // namespace sky

#include "platform/core/GameObject.h"

namespace sky {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace sky
