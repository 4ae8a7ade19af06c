#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/EngineGuard.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace sky {
namespace {
Engine* g_current = nullptr;

// Lower execution order goes first; creation order breaks ties, so the result does not depend on
// how the components were gathered.
bool DispatchBefore(const Component* a, const Component* b) {
    const int oa = a->Type().executionOrder, ob = b->Type().executionOrder;
    return oa != ob ? oa < ob : a->creationSequence() < b->creationSequence();
}
}  // namespace

Engine::Engine() : coroutines_(time_), invoker_(time_), activeScene_(std::make_unique<Scene>()) {
    // Engines nest: the newest becomes current, and its destructor hands the role back to the one
    // before.
    previous_ = g_current;
    g_current = this;
    activeScene_->name = "Untitled";
    persistent_.name = "DontDestroyOnLoad";
}

Engine::~Engine() {
    // Everything goes without callbacks: the program is ending.
    coroutines_.Clear();
    invoker_.Clear();
    dispatch_.clear();
    pendingDispatch_.clear();
    for (auto& list : stepLists_)
        list.clear();
    objects_.clear();
    modules_.clear();
    locals_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

void Engine::SetScreenSize(int width, int height) { screenSize_ = Vec2(std::max(width, 1), std::max(height, 1)); }

// ---- frame ------------------------------------------------------------------------------------------------

void Engine::Frame(double realDelta) {
    // While it steps, this is the running engine (Current()), even if another was made after it.
    Engine* const outer = g_current;
    g_current = this;
    struct Restore {
        Engine* outer;
        ~Restore() { g_current = outer; }
    } restore{outer};
    AdvanceTime(frameClock_ ? frameClock_(realDelta) : realDelta);
    for (auto& m : modules_)
        m.module->BeginFrame();
    RunPendingStarts();
    FixedSteps();
    RunPendingStarts();
    Dispatch(&Component::Update);
    invoker_.RunDue();
    coroutines_.ResumeFrame();
    for (auto& m : modules_)
        m.module->AfterUpdate(time_.deltaTime);
    Dispatch(&Component::LateUpdate);
    for (auto& m : modules_)
        m.module->AfterLateUpdate();
    // A new scene's first frame has started its objects: templates its levels no longer copy let their
    // trees go before the frame draws (a first frame's drawing is when memory peaks).
    if (sceneLoadsStarted_ != sceneLoads_) {
        sceneLoadsStarted_ = sceneLoads_;
        Template::LetUnusedTreesGo();
    }
    for (auto& m : modules_)
        m.module->Render();
    coroutines_.ResumeEndOfFrame();
    while (!endOfFrame_.empty()) {
        auto calls = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : calls)
            fn();
    }
    ProcessDestroys();
    if (pendingScene_) {
        const int index = *pendingScene_;
        pendingScene_.reset();
        LoadSceneNow(index);
    }
}

void Engine::RunFrames(int frames, double realDelta) {
    for (int i = 0; i < frames && !quitRequested_; ++i)
        Frame(realDelta);
}

void Engine::RunSeconds(double seconds, double realDelta) {
    const double end = time_.unscaledTime + seconds - 1e-9;
    while (time_.unscaledTime < end && !quitRequested_)
        Frame(realDelta);
}

void Engine::AdvanceTime(double realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = float(realDelta);
    time_.unscaledTime += realDelta;
    // The cap holds for scaled time: a large time scale speeds the game up to the cap's worth of physics
    // steps a frame, never to an unbounded number of them.
    const double scale = std::isfinite(time_.timeScale) && time_.timeScale > 0 ? double(time_.timeScale) : 0.0;
    const double scaled = std::min(realDelta * scale, double(time_.maximumDeltaTime));
    time_.deltaTime = float(scaled);
    time_.time += scaled;
    time_.smoothDeltaTime = time_.smoothDeltaTime * 0.8f + float(scaled) * 0.2f;
    time_.fixedAccumulator += scaled;
}

void Engine::FixedSteps() {
    const double step = time_.fixedDeltaTime;
    while (time_.fixedAccumulator + 1e-9 >= step) {
        time_.fixedAccumulator -= step;
        time_.inFixedStep = true;
        RunPendingStarts();
        Dispatch(&Component::FixedUpdate);
        for (auto& m : modules_)
            m.module->PhysicsStep(float(step));
        coroutines_.ResumeFixedStep();
        time_.fixedTime += step;
        time_.inFixedStep = false;
    }
}

void Engine::Dispatch(void (Component::*step)()) {
    // Components added during the pass wait in pendingDispatch_, so the list walked here stays as it is.
    // A step the component's class does not have is skipped once it has been seen to do nothing, and the
    // component leaves that step's list after the pass.
    const int k = step == &Component::Update ? 0 : step == &Component::LateUpdate ? 1 : 2;
    const uint8_t idle = uint8_t(Component::kIdleUpdate << k);
    if (stepListsStale_) {
        for (Component* c : dispatch_)
            if (const auto known = idleByClass_.find(typeid(*c)); known != idleByClass_.end())
                c->idleSteps_ |= known->second;
        for (int s = 0; s < 3; ++s) {
            stepLists_[s].clear();
            for (Component* c : dispatch_)
                if (!(c->idleSteps_ & (Component::kIdleUpdate << s))) stepLists_[s].push_back(c);
            liveSeen_[s] = kLiveStale;
        }
        stepListsStale_ = false;
    }
    std::vector<Component*>& list = stepLists_[k];
    const size_t n = list.size();
    std::vector<uint32_t>& live = liveSteps_[k];
    if (liveSeen_[k] != switches_) {
        live.clear();
        for (size_t i = 0; i < n; ++i)
            if (list[i]->enabled_ && list[i]->owner_->activeInHierarchy_) live.push_back(uint32_t(i));
        liveSeen_[k] = switches_;
    }
    bool idleFound = false;
    auto visit = [&](Component* c) {
        if (!c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) return;
        Guarded(c, [&] { (c->*step)(); });
        idleFound = idleFound || (c->idleSteps_ & idle);
    };
    // The components off when the places were taken are still off, and skipped, until a step switches
    // something: from there on the whole list is walked, as it stands.
    const uint64_t switchesBefore = switches_;
    size_t rest = n;
    for (const uint32_t i : live) {
        visit(list[i]);
        if (switches_ != switchesBefore) {
            rest = size_t(i) + 1;
            break;
        }
    }
    for (size_t i = rest; i < n; ++i)
        visit(list[i]);
    if (!idleFound || stepListsStale_) return;
    std::erase_if(list, [this, idle](const Component* c) {
        if (!(c->idleSteps_ & idle)) return false;
        idleByClass_[typeid(*c)] |= idle;
        return true;
    });
    liveSeen_[k] = kLiveStale;
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    for (auto& m : modules_)
        m.module->ApplicationPause(paused);
    MergePendingComponents();
    const size_t n = dispatch_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = dispatch_[i];
        if (!c->awoken_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        Guarded(c, [&] { c->OnApplicationPause(paused); });
    }
}

void Engine::MergePendingComponents() {
    if (pendingDispatch_.empty()) return;
    std::vector<Component*> add = std::move(pendingDispatch_);
    pendingDispatch_.clear();
    std::stable_sort(add.begin(), add.end(), DispatchBefore);
    for (Component* c : add)
        c->listed_ = true;
    stepListsStale_ = true;
    if (dispatch_.empty() || !DispatchBefore(add.front(), dispatch_.back())) {
        dispatch_.insert(dispatch_.end(), add.begin(), add.end());
        return;
    }
    std::vector<Component*> merged;
    merged.reserve(dispatch_.size() + add.size());
    std::merge(dispatch_.begin(), dispatch_.end(), add.begin(), add.end(), std::back_inserter(merged), DispatchBefore);
    dispatch_ = std::move(merged);
    stepListsStale_ = true;
}

void Engine::RunPendingStarts() {
    MergePendingComponents();
    while (!startQueue_.empty()) {
        // The queue is emptied into a batch because Start may enable further components; the outer
        // loop then starts those too.
        std::vector<Component*> batch;
        for (auto& r : startQueue_)
            if (Component* c = r.get()) batch.push_back(c);
        startQueue_.clear();
        std::stable_sort(batch.begin(), batch.end(), DispatchBefore);
        for (Component* c : batch) {
            if (c->started_ || !c->startQueued_) continue;
            c->startQueued_ = false;
            if (!c->isActiveAndEnabled()) continue;  // queued again when it is next enabled
            c->started_ = true;
            Guarded(c, [&] { c->Start(); });
        }
        MergePendingComponents();
    }
}

// ---- components and activation ----------------------------------------------------------------------------

void Engine::ComponentAdded(Component* c) {
    c->sequence_ = nextSequence_++;
    if (dynamic_cast<Transform*>(c)) return;  // placement only: never stepped
    pendingDispatch_.push_back(c);
    // During a build the component is only listed; waking it here would run Awake before the rest
    // of the tree exists.
    if (building_ == 0 && c->owner_->activeInHierarchy_) Wake({c});
}

void Engine::Wake(const std::vector<Component*>& batch) {
    std::vector<Ref<Component>> order;
    {
        std::vector<Component*> sorted = batch;
        std::stable_sort(sorted.begin(), sorted.end(), DispatchBefore);
        for (Component* c : sorted)
            order.emplace_back(c);
    }
    for (auto& r : order) {
        Component* c = r.get();
        if (!c || c->awoken_ || !c->owner_->activeInHierarchy_) continue;
        c->awoken_ = true;
        c->Awake();
        if (r && c->enabled_ && c->owner_->activeInHierarchy_) EnableComponent(c);
    }
}

void Engine::EnableComponent(Component* c) {
    c->OnEnable();
    // Start happens once in a component's life; startQueued_ prevents a second queue entry when it
    // is disabled and enabled again before starting.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.emplace_back(c);
    }
}

void Engine::DisableComponent(Component* c) { c->OnDisable(); }

void Engine::ActivationChanged(const std::vector<GameObject*>& changed, bool nowActive) {
    if (building_ > 0) return;
    std::vector<Component*> comps;
    for (GameObject* o : changed)
        for (auto& c : o->components_)
            if (!dynamic_cast<Transform*>(c.get())) comps.push_back(c.get());
    if (nowActive) {
        std::vector<Component*> fresh, again;
        for (Component* c : comps)
            (c->awoken_ ? again : fresh).push_back(c);
        Wake(fresh);
        for (Component* c : again)
            if (c->enabled_ && c->owner_->activeInHierarchy_) EnableComponent(c);
        return;
    }
    for (Component* c : comps) {
        if (c->awoken_ && c->enabled_) DisableComponent(c);
        coroutines_.StopAll(c);  // an inactive object runs no timed sequences
    }
}

void Engine::EnabledChanged(Component* c) {
    // In these cases the stored flag is enough: Wake and ActivationChanged read it when the
    // component comes to life.
    if (building_ > 0 || !c->owner_->activeInHierarchy_ || !c->awoken_) return;
    if (c->enabled_) EnableComponent(c);
    else DisableComponent(c);
}

// ---- objects -----------------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* o = owned.get();
    o->engine_ = this;
    o->name = std::move(name);
    o->storageIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    auto t = std::unique_ptr<Component>(new Transform());
    o->transform_ = static_cast<Transform*>(t.get());
    o->Attach(std::move(t));
    if (parent) {
        o->transform_->parent_ = parent;
        parent->children_.push_back(o->transform_);
        o->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    } else {
        AddRoot(o, activeScene_.get());
    }
    return o;
}

void Engine::AddRoot(GameObject* o, Scene* scene) {
    o->scene_ = scene ? scene : activeScene_.get();
    o->scene_->roots.push_back(o);
}

void Engine::RemoveRoot(GameObject* o) {
    // Both scenes are searched, and an object listed in neither is left alone.
    Scene* scenes[] = {activeScene_.get(), &persistent_};
    for (Scene* s : scenes) {
        auto it = std::find(s->roots.begin(), s->roots.end(), o);
        if (it != s->roots.end()) {
            s->roots.erase(it);
            break;
        }
    }
}

void Engine::DontDestroyOnLoad(GameObject* o) {
    if (!o) return;
    // The whole tree moves, even when the call names a child.
    GameObject* root = o->transform()->root()->gameObject();
    if (root->scene_ == &persistent_) return;
    RemoveRoot(root);
    AddRoot(root, &persistent_);
}

void Engine::Destroy(Object* object, float delay) {
    if (!object) return;
    // Only an immediate destroy marks the object now; a delayed one stays unmarked while it waits.
    // A delay of 2 requested at game time 10 is due at 12, and the wait stands still while the
    // time scale is 0.
    if (delay <= 0) object->destroying_ = true;
    destroyQueue_.push_back({object, time_.time + (delay > 0 ? delay : 0)});
}

void Engine::ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
    // Depth-first over each root, the active scene first; visit returns false to stop.
    std::vector<GameObject*> stack;
    const Scene* scenes[] = {activeScene_.get(), &persistent_};
    for (const Scene* s : scenes) {
        for (GameObject* root : s->roots) {
            stack.assign(1, root);
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                if (!includeInactive && !o->activeInHierarchy_) continue;
                if (!visit(*o)) return;
                auto& kids = o->transform_->children_;
                for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                    stack.push_back((*it)->gameObject());
            }
        }
    }
}

void Engine::AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

}  // namespace sky
