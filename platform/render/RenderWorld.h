#pragma once
// What the renderer of one engine draws from: its enabled cameras, lights, mesh renderers, blob shadows and
// particle systems, each list in the order they were enabled. Components join the list of the engine that
// made their object, so two engines in one process (as the tests make) never see each other's objects.
#include <algorithm>
#include <vector>

namespace sky {

class BlobShadow;
class Camera;
class Component;
class Engine;
class Light;
class MeshRenderer;
class ParticleSystem;

class RenderWorld {
public:
    // The engine's lists, made on first use.
    static RenderWorld& Of(Engine& engine);
    // The lists of the component's engine if it has them (a component's destructor asks, and must not make
    // them while its engine is being torn down).
    static RenderWorld* Existing(const Component& component);

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> renderers;
    std::vector<BlobShadow*> blobShadows;
    std::vector<ParticleSystem*> particleSystems;

    // Puts `item` at the end of `list` (once); an enable step calls it.
    template <class T>
    static void Enable(std::vector<T*>& list, T* item) {
        Disable(list, item);
        list.push_back(item);
    }
    template <class T>
    static void Disable(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
};

}  // namespace sky
