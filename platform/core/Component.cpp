#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sky {

Component::~Component() {
    // A component may outlive every engine, so a missing one is tolerated here, where Current()
    // would throw.
    if (Engine* e = Engine::CurrentOrNull()) {
        e->coroutines().StopAll(this);
        e->invoker().Cancel(this);
    }
}

Transform* Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }
bool Component::CompareTag(std::string_view t) const { return owner_->tag == t; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) owner_->engine().NoteSwitch();
    Engine::Current().EnabledChanged(this);
}

// Also answers false before an owner is set.
bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

CoroutineId Component::StartCoroutine(Coroutine c) {
    if (!owner_->activeInHierarchy()) {
        Log::Error("a timed sequence cannot start on the inactive object " + owner_->Path());
        return {};
    }
    return Engine::Current().coroutines().Start(this, std::move(c));
}

void Component::StopCoroutine(CoroutineId id) { Engine::Current().coroutines().Stop(id); }
void Component::StopAllCoroutines() { Engine::Current().coroutines().StopAll(this); }

void Component::Invoke(std::string_view method, float delay) {
    Engine::Current().invoker().Schedule(this, std::string(method), delay);
}
void Component::CancelInvoke() { Engine::Current().invoker().Cancel(this); }
bool Component::IsInvoking(std::string_view method) const {
    return Engine::Current().invoker().IsPending(this, std::string(method));
}

}  // namespace sky
