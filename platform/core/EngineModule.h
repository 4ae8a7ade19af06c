#pragma once
// A subsystem that the engine steps alongside the components (physics, input, tweens, rendering, audio).
// Modules are installed by the program, so the core knows none of them.

namespace sky {

class Engine;
struct Scene;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}                       // first step of a frame: read input
    virtual void PhysicsStep(float /*dt*/) {}          // after the components' physics steps, once per fixed step
    virtual void AfterUpdate(float /*dt*/) {}          // after frame steps, invocations and timed sequences
    virtual void AfterLateUpdate() {}                  // after late frame steps: cameras, listeners
    virtual void Render() {}                           // draw the frame
    virtual void SceneUnloading(Scene& /*scene*/) {}   // before the scene's objects are discarded
    virtual void SceneLoaded(Scene& /*scene*/) {}      // after a scene's objects were created and awoken
    virtual void ScenePrepared() {}                    // after Engine::PrepareScene read a scene's files ahead
    virtual void ApplicationPause(bool /*paused*/) {}  // the app went to the background or came back

    // The engine this module was added to (set by Engine::AddModule, so not yet in a constructor).
    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    Engine* engine_ = nullptr;  // the owner
};

}  // namespace sky
