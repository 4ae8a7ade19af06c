#pragma once
// The engine: owns the objects of the loaded scenes, steps time, components, timed sequences, delayed
// invocations and the installed modules, and carries out destruction and scene loads at the end of a frame.
// docs/frame-order.md writes down the order of one frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/CoroutineScheduler.h"
#include "platform/core/EngineModule.h"
#include "platform/core/GameObject.h"
#include "platform/core/Invoker.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

namespace sky {

class Component;
class GameObject;
class ObjectBuilder;
class Transform;
class TypeInfo;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (tests make one per test).
    static Engine& Current();
    static Engine* CurrentOrNull();

    // One whole frame, `realDelta` seconds after the previous one.
    void Frame(double realDelta);
    void RunFrames(int frames, double realDelta = 1.0 / 60);
    // Frames at a fixed real delta until `seconds` of real time have passed.
    void RunSeconds(double seconds, double realDelta = 1.0 / 60);

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Copies an object tree: fresh objects and components with the original's field values; references
    // inside the tree point at the copies. Creation steps of the copies run at once.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const Template& source, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Takes effect at the end of the frame (or after `delay` seconds of game time).
    void Destroy(Object* object, float delay = 0);
    // Keeps a root object (and its children) alive across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // Scenes. The build's scene list is given by index; loads happen at the end of the frame.
    void SetBuildScenes(std::vector<std::string> paths);
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    void LoadScene(int buildIndex);
    // Loads at once (start-up, tests). Throws DataError on bad data.
    void LoadSceneNow(int buildIndex);
    // Reads a build scene's file and the files it names into the caches, so that loading it later only builds
    // its objects (a preload scene's wait hides the reading); returns how many files it read. Throws DataError
    // on a bad scene file; a bad file it names is left for the load to report.
    int PrepareScene(int buildIndex);
    // Loads a scene document at once; `path` only names it in errors.
    void LoadSceneFromJson(const Json& doc, const std::string& path, int buildIndex = -1);
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return persistent_; }
    bool sceneLoadPending() const { return pendingScene_.has_value(); }
    int sceneLoadCount() const { return sceneLoads_; }
    // Wall time of the last scene load (unloading the old scene, building and waking the new one), seconds.
    double lastSceneLoadSeconds() const { return lastSceneLoadSeconds_; }

    // Scene-order walk over the active scene, then the surviving objects.
    void ForEachObject(const std::function<bool(GameObject&)>& visit, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Runs `fn` at the end of this frame, after rendering and the end-of-frame sequences.
    void AtEndOfFrame(std::function<void()> fn);

    TimeState& time() { return time_; }
    CoroutineScheduler& coroutines() { return coroutines_; }
    Invoker& invoker() { return invoker_; }

    template <class M>
    M* AddModule(std::unique_ptr<M> module);
    template <class M>
    M* GetModule() const;

    // The program tells the engine when the app goes to the background and comes back (a window's focus or
    // minimising, a phone's background events); a change reaches the modules, then the components'
    // OnApplicationPause, at once.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }

    // State a subsystem keeps per engine without being a module (its lists of enabled components): made on
    // first use, destroyed after the engine's objects and modules.
    template <class T>
    T& Local();
    template <class T>
    T* FindLocal() const;  // null until Local<T>() made it

    // Pixels of the window (or of the headless screen), set by the program and its front end.
    Vec2 screenSize() const { return screenSize_; }
    void SetScreenSize(int width, int height);  // at least 1 x 1

    // A recording or a replay decides how long each frame is: given the frame's real delta, the clock returns
    // the one the frame runs with (none: the real delta).
    void SetFrameClock(std::function<double(double realDelta)> clock) { frameClock_ = std::move(clock); }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Called by GameObject and Component.
    void ComponentAdded(Component* c);
    void ActivationChanged(const std::vector<GameObject*>& changed, bool nowActive);
    void EnabledChanged(Component* c);
    // An object's activeInHierarchy or a component's enabled flag has just changed.
    void NoteSwitch() { ++switches_; }
    void RemoveRoot(GameObject* o);
    void AddRoot(GameObject* o, Scene* scene);

    size_t objectCount() const { return objects_.size(); }

private:
    struct ModuleSlot {
        std::type_index type;
        std::unique_ptr<EngineModule> module;
    };
    struct LocalSlot {
        std::type_index type;
        std::shared_ptr<void> state;  // owns a T; shared_ptr keeps T's destructor
    };
    struct PendingDestroy {
        Ref<Object> target;
        double due = 0;
    };

    void AdvanceTime(double realDelta);
    void RunPendingStarts();
    void FixedSteps();
    void Dispatch(void (Component::*step)());
    void MergePendingComponents();
    void ProcessDestroys();
    void RunDestroyCallbacks(GameObject* o, std::vector<GameObject*>& doomed);
    void RunDestroyCallbacks(Component* c);
    void Unlink();
    void DeleteObjects(const std::vector<GameObject*>& doomed);
    void Wake(const std::vector<Component*>& batch);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void UnloadActiveScene();
    std::vector<Component*> BuildBatch(const std::string& file, const std::function<void(ObjectBuilder&)>& build);
    GameObject* InstantiateJson(const Json& object, const std::string& file, Transform* parent, const Vec3* position,
                                const Quat* rotation);

    TimeState time_;
    CoroutineScheduler coroutines_;
    Invoker invoker_;
    std::vector<ModuleSlot> modules_;
    std::vector<LocalSlot> locals_;
    Vec2 screenSize_{540, 960};  // pixels

    std::vector<std::unique_ptr<GameObject>> objects_;  // unordered storage; the scenes hold the order
    std::vector<Component*> dispatch_;                  // sorted by (execution order, creation sequence)
    std::vector<Component*> pendingDispatch_;           // added since the last merge
    // Per step (update, late update, fixed update): dispatch_ less the components seen to leave that step
    // empty, so a pass walks only the components that have one; remade when dispatch_ changes.
    std::vector<Component*> stepLists_[3];
    bool stepListsStale_ = true;
    // Per step, the places in its list of the components that were on (enabled, on an active object) when
    // liveSeen_ was switches_ (kLiveStale: the places are to be taken again): a pass walks only those until
    // something is switched on or off in it, then the rest of the whole list. Most components of a loaded game
    // sit on inactive objects (the other levels).
    static constexpr uint64_t kLiveStale = ~uint64_t(0);  // a count of switches never reaches it
    std::vector<uint32_t> liveSteps_[3];
    uint64_t liveSeen_[3] = {kLiveStale, kLiveStale, kLiveStale};
    uint64_t switches_ = 0;
    // The steps each class of component was seen to leave empty (kIdle* bits): the same for every one of its
    // components, so the many that never ran (on inactive objects) leave the lists too.
    std::unordered_map<std::type_index, uint8_t> idleByClass_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::function<void()>> endOfFrame_;
    std::function<double(double)> frameClock_;  // see SetFrameClock
    int building_ = 0;  // > 0 while a scene or copy is being built: its steps wait until it is whole

    std::unique_ptr<Scene> activeScene_;
    Scene persistent_;  // objects kept across loads
    std::vector<std::string> buildScenes_;
    std::optional<int> pendingScene_;
    int sceneLoads_ = 0;
    int sceneLoadsStarted_ = 0;        // sceneLoads_ at the last scene start (see Template::LetUnusedTreesGo)
    double lastSceneLoadSeconds_ = 0;  // see lastSceneLoadSeconds()
    uint64_t nextSequence_ = 1;
    bool quitRequested_ = false;
    bool applicationPaused_ = false;  // in the background, as the program last said
    Engine* previous_ = nullptr;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject(
        [&](GameObject& o) {
            if (auto* c = o.GetComponent<T>()) {
                found = c;
                return false;
            }
            return true;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject(
        [&](GameObject& o) {
            for (auto* c : o.GetComponents<T>())
                out.push_back(c);
            return true;
        },
        includeInactive);
    return out;
}

template <class M>
M* Engine::AddModule(std::unique_ptr<M> module) {
    M* raw = module.get();
    static_cast<EngineModule*>(raw)->engine_ = this;
    modules_.push_back({std::type_index(typeid(M)), std::move(module)});
    return raw;
}

template <class M>
M* Engine::GetModule() const {
    for (auto& slot : modules_)
        if (slot.type == std::type_index(typeid(M))) return static_cast<M*>(slot.module.get());
    for (auto& slot : modules_)
        if (auto* m = dynamic_cast<M*>(slot.module.get())) return m;
    return nullptr;
}

template <class T>
T& Engine::Local() {
    if (T* found = FindLocal<T>()) return *found;
    auto state = std::make_shared<T>();
    T* raw = state.get();
    locals_.push_back({std::type_index(typeid(T)), std::move(state)});
    return *raw;
}

template <class T>
T* Engine::FindLocal() const {
    for (auto& slot : locals_)
        if (slot.type == std::type_index(typeid(T))) return static_cast<T*>(slot.state.get());
    return nullptr;
}

// Free functions in the style the game's components use.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}
inline void Destroy(Object* o, float delay = 0) { Engine::Current().Destroy(o, delay); }
inline void DontDestroyOnLoad(GameObject* o) { Engine::Current().DontDestroyOnLoad(o); }
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& source, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

}  // namespace sky
