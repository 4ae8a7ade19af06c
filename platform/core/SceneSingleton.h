#pragma once
// The lazily found one-per-scene component behind a manager's static Instance(). A manager derives from
// SceneSingleton<itself> next to Component:
//
//     class GameManager : public sky::Component, public sky::SceneSingleton<GameManager> { ... };
//
// Instance() returns the cached component; when the cache is empty, its object has been destroyed (a scene
// reload) or it belongs to another engine than the current one (tests run engines one after the other, and
// may hold two at once), it searches the current scene for the first active component of the type, caches
// it and returns it. With no engine, or none in the scene, it returns null.
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace sky {

template <class T>
class SceneSingleton {
public:
    static T* Instance() {
        Engine* engine = Engine::CurrentOrNull();
        if (!engine) return nullptr;
        if (!cachedInstance || cachedEngine != engine) {
            cachedInstance = engine->FindObjectOfType<T>();
            cachedEngine = engine;
        }
        return cachedInstance.get();
    }

protected:
    // For a manager that makes itself the instance (the survivor of scene loads), or gives the post up.
    static void SetInstance(T* instance) {
        cachedInstance = instance;
        cachedEngine = instance ? Engine::CurrentOrNull() : nullptr;
    }

private:
    static inline Ref<T> cachedInstance;           // the component found last; reads null once it is destroyed
    static inline Engine* cachedEngine = nullptr;  // the engine it was found in; compared only, never followed
};

}  // namespace sky
