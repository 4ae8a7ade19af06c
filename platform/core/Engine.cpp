#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/DataError.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/ObjectWriter.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneCache.h"
#include "platform/core/Transform.h"

namespace sky {
namespace {
Engine* g_current = nullptr;

bool DispatchBefore(const Component* a, const Component* b) {
    const int oa = a->Type().executionOrder, ob = b->Type().executionOrder;
    return oa != ob ? oa < ob : a->creationSequence() < b->creationSequence();
}

// Calls one engine step on a component; a failing component is logged and the frame goes on, except for
// authored-data errors, which end the program.
template <class Fn>
void Guarded(Component* c, Fn&& fn) {
    try {
        fn();
    } catch (const DataError&) {
        throw;
    } catch (const std::exception& e) {
        Log::Error(c->Type().name + " on " + c->gameObject()->Path() + " failed: " + e.what());
    }
}
}  // namespace

Engine::Engine() : coroutines_(time_), invoker_(time_), activeScene_(std::make_unique<Scene>()) {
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
    objects_.clear();
    modules_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
Engine* Engine::CurrentOrNull() { return g_current; }

// ---- frame ------------------------------------------------------------------------------------------------

void Engine::Frame(double realDelta) {
    AdvanceTime(realDelta);
    for (auto& m : modules_) m.module->BeginFrame();
    RunPendingStarts();
    FixedSteps();
    RunPendingStarts();
    Dispatch(&Component::Update);
    invoker_.RunDue();
    coroutines_.ResumeFrame();
    for (auto& m : modules_) m.module->AfterUpdate(time_.deltaTime);
    Dispatch(&Component::LateUpdate);
    for (auto& m : modules_) m.module->AfterLateUpdate();
    for (auto& m : modules_) m.module->Render();
    coroutines_.ResumeEndOfFrame();
    while (!endOfFrame_.empty()) {
        auto calls = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& fn : calls) fn();
    }
    ProcessDestroys();
    if (pendingScene_) {
        const int index = *pendingScene_;
        pendingScene_.reset();
        LoadSceneNow(index);
    }
}

void Engine::RunFrames(int frames, double realDelta) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(realDelta);
}

void Engine::RunSeconds(double seconds, double realDelta) {
    const double end = time_.unscaledTime + seconds - 1e-9;
    while (time_.unscaledTime < end && !quitRequested_) Frame(realDelta);
}

void Engine::AdvanceTime(double realDelta) {
    if (realDelta < 0) realDelta = 0;
    ++time_.frameCount;
    time_.unscaledDeltaTime = float(realDelta);
    time_.unscaledTime += realDelta;
    const double capped = std::min(realDelta, double(time_.maximumDeltaTime));
    const double scaled = capped * time_.timeScale;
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
        for (auto& m : modules_) m.module->PhysicsStep(float(step));
        coroutines_.ResumeFixedStep();
        time_.fixedTime += step;
        time_.inFixedStep = false;
    }
}

void Engine::Dispatch(void (Component::*step)()) {
    // Components added during the pass wait in pendingDispatch_, so indices here stay valid.
    const size_t n = dispatch_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = dispatch_[i];
        if (!c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
        Guarded(c, [&] { (c->*step)(); });
    }
}

void Engine::MergePendingComponents() {
    if (pendingDispatch_.empty()) return;
    std::vector<Component*> add = std::move(pendingDispatch_);
    pendingDispatch_.clear();
    std::stable_sort(add.begin(), add.end(), DispatchBefore);
    for (Component* c : add) c->listed_ = true;
    if (dispatch_.empty() || !DispatchBefore(add.front(), dispatch_.back())) {
        dispatch_.insert(dispatch_.end(), add.begin(), add.end());
        return;
    }
    std::vector<Component*> merged;
    merged.reserve(dispatch_.size() + add.size());
    std::merge(dispatch_.begin(), dispatch_.end(), add.begin(), add.end(), std::back_inserter(merged),
               DispatchBefore);
    dispatch_ = std::move(merged);
}

void Engine::RunPendingStarts() {
    MergePendingComponents();
    while (!startQueue_.empty()) {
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
    if (building_ == 0 && c->owner_->activeInHierarchy_) Wake({c});
}

void Engine::Wake(const std::vector<Component*>& batch) {
    std::vector<Ref<Component>> order;
    {
        std::vector<Component*> sorted = batch;
        std::stable_sort(sorted.begin(), sorted.end(), DispatchBefore);
        for (Component* c : sorted) order.emplace_back(c);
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
        for (Component* c : comps) (c->awoken_ ? again : fresh).push_back(c);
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
    if (building_ > 0 || !c->owner_->activeInHierarchy_ || !c->awoken_) return;
    if (c->enabled_) EnableComponent(c);
    else DisableComponent(c);
}

// ---- objects -----------------------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* o = owned.get();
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
    GameObject* root = o->transform()->root()->gameObject();
    if (root->scene_ == &persistent_) return;
    RemoveRoot(root);
    AddRoot(root, &persistent_);
}

void Engine::Destroy(Object* object, float delay) {
    if (!object) return;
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
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
            }
        }
    }
}

void Engine::AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

// ---- destruction -------------------------------------------------------------------------------------------

void Engine::RunDestroyCallbacks(GameObject* o, std::vector<GameObject*>& doomed) {
    // Pre-order over the tree: each component gets its disable step (if it was enabled) then its destroy step.
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        auto& kids = g->transform_->children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    for (GameObject* g : tree) {
        if (g->doomed_) continue;  // already in this batch (its parent was destroyed too)
        g->doomed_ = true;
        g->destroying_ = true;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroying_ = true;
            if (!c->awoken_) continue;
            if (c->enabled_ && g->activeInHierarchy_) Guarded(c, [&] { c->OnDisable(); });
            Guarded(c, [&] { c->OnDestroy(); });
        }
        doomed.push_back(g);
    }
}

void Engine::RunDestroyCallbacks(Component* c) {
    c->destroying_ = true;
    if (!c->awoken_) return;
    if (c->enabled_ && c->owner_->activeInHierarchy_) Guarded(c, [&] { c->OnDisable(); });
    Guarded(c, [&] { c->OnDestroy(); });
}

void Engine::Unlink() {
    // Components of the doomed objects were marked by their destroy steps.
    auto dead = [](Component* c) { return c->IsDestroying(); };
    std::erase_if(dispatch_, dead);
    std::erase_if(pendingDispatch_, dead);
}

void Engine::DeleteObjects(const std::vector<GameObject*>& doomed) {
    // Unhook the trees from their parents and scenes first, then free the objects.
    for (GameObject* g : doomed) {
        Transform* t = g->transform_;
        if (t->parent_ && !t->parent_->gameObject()->doomed_) t->DetachFromParent();
        else if (!t->parent_) RemoveRoot(g);
    }
    for (GameObject* g : doomed) {
        const size_t i = g->storageIndex_;
        std::unique_ptr<GameObject> owned = std::move(objects_[i]);
        if (i + 1 != objects_.size()) {
            objects_[i] = std::move(objects_.back());
            objects_[i]->storageIndex_ = i;
        }
        objects_.pop_back();
        owned.reset();
    }
}

void Engine::ProcessDestroys() {
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Object*> due;
        std::vector<PendingDestroy> later;
        for (auto& p : destroyQueue_) {
            Object* o = p.target.get();
            if (!o) continue;
            if (p.due <= time_.time + 1e-7) due.push_back(o);
            else later.push_back(p);
        }
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        std::vector<GameObject*> doomed;
        std::vector<Component*> doomedComponents;
        for (Object* o : due) {
            if (Object::Lookup(o->Handle()) != o) continue;
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                if (!g->doomed_) RunDestroyCallbacks(g, doomed);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (dynamic_cast<Transform*>(c)) {
                    Log::Error("a Transform cannot be destroyed; destroy its object instead");
                    c->destroying_ = false;
                    continue;
                }
                if (!c->owner_->doomed_) {
                    RunDestroyCallbacks(c);
                    doomedComponents.push_back(c);
                }
            }
        }
        Unlink();
        for (Component* c : doomedComponents) {
            auto& list = c->owner_->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
        DeleteObjects(doomed);
    }
}

// ---- scenes ------------------------------------------------------------------------------------------------

void Engine::SetBuildScenes(std::vector<std::string> paths) { buildScenes_ = std::move(paths); }

void Engine::LoadScene(int buildIndex) { pendingScene_ = buildIndex; }

void Engine::UnloadActiveScene() {
    for (auto& m : modules_) m.module->SceneUnloading(*activeScene_);
    // Destroy steps may make new objects in the scene being left; those go too.
    for (int round = 0; round < 8 && !activeScene_->roots.empty(); ++round) {
        std::vector<GameObject*> doomed;
        const std::vector<GameObject*> roots = activeScene_->roots;
        for (GameObject* r : roots) RunDestroyCallbacks(r, doomed);
        Unlink();
        DeleteObjects(doomed);
    }
    destroyQueue_.clear();
}

void Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= buildScenes_.size())
        throw DataError("project.json", "", "scenes",
                        "no scene at build index " + std::to_string(buildIndex));
    const std::string& path = buildScenes_[size_t(buildIndex)];
    LoadSceneFromJson(*SceneCache::Get(path), path, buildIndex);
}

void Engine::LoadSceneFromJson(const Json& doc, const std::string& path, int buildIndex) {
    UnloadActiveScene();
    auto scene = std::make_unique<Scene>();
    scene->path = path;
    scene->buildIndex = buildIndex;
    scene->name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : path;
    activeScene_ = std::move(scene);
    ++sceneLoads_;
    Wake(BuildBatch(path, [&](ObjectBuilder& b) { b.BuildScene(doc, *activeScene_); }));
    for (auto& m : modules_) m.module->SceneLoaded(*activeScene_);
}

// ---- copies ------------------------------------------------------------------------------------------------

std::vector<Component*> Engine::BuildBatch(const std::string& file, const std::function<void(ObjectBuilder&)>& build) {
    // While building, no step runs: the batch's creation steps wait until every object and reference exists.
    struct Building {
        int& depth;
        explicit Building(int& d) : depth(d) { ++depth; }
        ~Building() { --depth; }
    } guard(building_);
    ObjectBuilder builder(*this, file);
    build(builder);
    builder.Finish();
    return builder.components();
}

GameObject* Engine::InstantiateJson(const Json& object, const std::string& file, Transform* parent,
                                    const Vec3* position, const Quat* rotation) {
    GameObject* root = nullptr;
    std::vector<Component*> batch =
        BuildBatch(file, [&](ObjectBuilder& b) { root = b.BuildObject(object, parent, activeScene_.get()); });
    root->name += "(Clone)";
    if (position && rotation) root->transform_->SetPositionAndRotation(*position, *rotation);
    // The builder set the copies' active flags without steps; refresh them under the new parent.
    Wake(batch);
    return root;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    Json j = ObjectWriter::Write(original);
    return InstantiateJson(j, original.Path(), parent, nullptr, nullptr);
}

GameObject* Engine::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    Json j = ObjectWriter::Write(original);
    return InstantiateJson(j, original.Path(), parent, &position, &rotation);
}

GameObject* Engine::Instantiate(const Template& source, Transform* parent) {
    return InstantiateJson(source.root, source.assetPath, parent, nullptr, nullptr);
}

GameObject* Engine::Instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    return InstantiateJson(source.root, source.assetPath, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const TemplateRef& source, Transform* parent) {
    if (!source) throw std::runtime_error("Instantiate of an empty template");
    return Engine::Current().Instantiate(*source, parent);
}
GameObject* Instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation, Transform* parent) {
    if (!source) throw std::runtime_error("Instantiate of an empty template");
    return Engine::Current().Instantiate(*source, position, rotation, parent);
}

}  // namespace sky
