#pragma once
// One running tween: a value driven from its start to its end over a duration, after a delay, along an easing
// curve, with callbacks when it starts (after the delay) and when it completes. Made by Tweens (Tweens.h),
// stepped by the tween module each frame after the components' frame steps; the reference Tweens returns is
// valid until the tween completes or is killed (keep handle() to refer to it later).
//
// Timing is counted in whole milliseconds of accumulated time, so a tween of d seconds started at t lands on
// its end value exactly in the frame whose clock reaches t + delay + d, without float drift.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

namespace sky {

class Tween : public std::enable_shared_from_this<Tween> {
public:
    // Called with the eased progress, 0..1 (overshooting for back and elastic curves).
    using Apply = std::function<void(float progress)>;
    // Captures the start values; called once, when the delay has passed.
    using Begin = std::function<void()>;

    Tween(float duration, Begin begin, Apply apply, ObjectHandle target);
    ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetDelay(float seconds);               // before it starts, seconds (default 0)
    Tween& SetEase(Ease ease);                    // default Ease::OutQuad
    Tween& SetUnscaled(bool unscaled = true);     // real time instead of game time
    Tween& OnStart(std::function<void()> fn);     // when the delay has passed
    Tween& OnComplete(std::function<void()> fn);  // after the end value is applied

    // Stops it where it is; with complete, first jumps to the end value and runs the completion callback.
    void Kill(bool complete = false);

    bool started() const { return started_; }
    bool finished() const { return finished_; }
    bool unscaled() const { return unscaled_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    // The object the tween drives (its transform's owner), for KillTweensOf; empty for plain values.
    ObjectHandle target() const { return target_; }
    std::weak_ptr<Tween> handle() { return weak_from_this(); }

    // Advances by dt seconds; true while it still runs. Called by the tween module.
    bool Step(double dt);

private:
    void Start();
    void Finish();
    struct Curve;  // the tweeny curve, kept out of this header

    float Advance(int64_t elapsedMs);

    float duration_;   // seconds
    float delay_ = 0;  // seconds
    Ease ease_ = Ease::OutQuad;
    bool unscaled_ = false;
    Begin begin_;
    Apply apply_;
    std::function<void()> onStart_;
    std::function<void()> onComplete_;
    ObjectHandle target_;

    double clock_ = 0;  // seconds since the tween was made, delay included
    bool started_ = false;
    bool finished_ = false;
    std::unique_ptr<Curve> curve_;
    int64_t tickMs_ = 1;  // milliseconds per curve step (tweeny counts durations in 16 bits)
    int64_t ticks_ = 0;   // curve position, in steps
};

}  // namespace sky
