#pragma once
// Steps every running tween once per frame, after the components' frame steps, invocations and timed
// sequences: game-time tweens by the frame's scaled time (they stand still at time scale 0), real-time
// tweens by the unscaled time. Tweens made during a step (from a callback) start stepping in the next frame.
#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/tween/Tween.h"

namespace sky {

class Engine;

class TweenModule final : public EngineModule {
public:
    // The engine's tween module, added on first use when the program did not install one.
    static TweenModule& Of(Engine& engine);

    Tween& Add(std::shared_ptr<Tween> tween);
    // Kills every tween that drives `target`; with complete, they jump to their end values first.
    int KillTweensOf(ObjectHandle target, bool complete = false);
    void KillAll();
    int count() const;  // tweens not yet finished

    void AfterUpdate(float dt) override;

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<std::shared_ptr<Tween>> added_;  // made during a step
    bool stepping_ = false;
};

}  // namespace sky
