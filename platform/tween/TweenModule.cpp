#include "platform/tween/TweenModule.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/ModuleRegistry.h"

namespace sky {

TweenModule& TweenModule::Of(Engine& engine) {
    if (auto* m = engine.GetModule<TweenModule>()) return *m;
    return *engine.AddModule(std::make_unique<TweenModule>());
}

Tween& TweenModule::Add(std::shared_ptr<Tween> tween) {
    // Taken before the pointer is moved into a list, which leaves tween empty; the object itself
    // stays put, so the reference holds.
    Tween& t = *tween;
    (stepping_ ? added_ : tweens_).push_back(std::move(tween));
    return t;
}

int TweenModule::KillTweensOf(ObjectHandle target, bool complete) {
    int killed = 0;
    for (auto* list : {&tweens_, &added_})
        for (size_t i = 0; i < list->size(); ++i) {
            // Copy: a completion callback may add tweens to the list.
            std::shared_ptr<Tween> t = (*list)[i];
            if (t->finished() || !(t->target() == target)) continue;
            t->Kill(complete);
            ++killed;
        }
    return killed;
}

void TweenModule::KillAll() {
    for (auto& t : tweens_)
        t->Kill();
    for (auto& t : added_)
        t->Kill();
}

int TweenModule::count() const {
    int n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& t : *list)
            n += t->finished() ? 0 : 1;
    return n;
}

void TweenModule::AfterUpdate(float dt) {
    const double unscaled = Engine::Current().time().unscaledDeltaTime;
    stepping_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<Tween> t = tweens_[i];  // kept alive through its own callbacks
        const ObjectHandle target = t->target();
        // A tween whose object was destroyed ends quietly, like its object.
        if (target.slot != 0 && !Object::Lookup(target)) t->Kill();
        t->Step(t->unscaled() ? unscaled : double(dt));
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return t->finished(); });
    for (auto& t : added_)
        tweens_.push_back(std::move(t));
    added_.clear();
}

namespace {
const bool installed = ModuleRegistry::AddModule(
    {"tween", 30, [](Engine& engine, const ModuleOptions&) { engine.AddModule(std::make_unique<TweenModule>()); }});
}  // namespace

}  // namespace sky
