#include "platform/tween/Tween.h"

#include <tweeny/tweeny.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sky {

struct Tween::Curve {
    tweeny::tween<float> tween;
};

namespace {

tweeny::tween<float> MakeCurve(Ease ease, uint16_t ticks) {
    auto t = tweeny::from(0.0f).to(1.0f).during(ticks);
    using E = tweeny::easing;
    switch (ease) {
    case Ease::Linear: t.via(E::linear); break;
    case Ease::InQuad: t.via(E::quadraticIn); break;
    case Ease::OutQuad: t.via(E::quadraticOut); break;
    case Ease::InOutQuad: t.via(E::quadraticInOut); break;
    case Ease::InCubic: t.via(E::cubicIn); break;
    case Ease::OutCubic: t.via(E::cubicOut); break;
    case Ease::InOutCubic: t.via(E::cubicInOut); break;
    case Ease::InSine: t.via(E::sinusoidalIn); break;
    case Ease::OutSine: t.via(E::sinusoidalOut); break;
    case Ease::InOutSine: t.via(E::sinusoidalInOut); break;
    case Ease::InExpo: t.via(E::exponentialIn); break;
    case Ease::OutExpo: t.via(E::exponentialOut); break;
    case Ease::InOutExpo: t.via(E::exponentialInOut); break;
    case Ease::InBack: t.via(E::backIn); break;
    case Ease::OutBack: t.via(E::backOut); break;
    case Ease::InOutBack: t.via(E::backInOut); break;
    case Ease::InBounce: t.via(E::bounceIn); break;
    case Ease::OutBounce: t.via(E::bounceOut); break;
    case Ease::InOutBounce: t.via(E::bounceInOut); break;
    case Ease::InElastic: t.via(E::elasticIn); break;
    case Ease::OutElastic: t.via(E::elasticOut); break;
    case Ease::InOutElastic: t.via(E::elasticInOut); break;
    }
    return t;
}

// Rounding to the nearest millisecond hides float error: 0.1f is slightly above 0.1 as a double
// and still gives 100. Negative times count as 0.
int64_t ToMs(double seconds) { return int64_t(std::llround(std::max(0.0, seconds) * 1000.0)); }

}  // namespace

Tween::Tween(float duration, Begin begin, Apply apply, ObjectHandle target)
    : duration_(std::max(0.0f, duration)), begin_(std::move(begin)), apply_(std::move(apply)), target_(target) {}

Tween::~Tween() = default;

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

// Completing a tween that never started still runs its start callbacks first. Without complete,
// neither the end value nor onComplete_ is delivered.
void Tween::Kill(bool complete) {
    if (finished_) return;
    if (complete) {
        if (!started_) Start();
        if (!finished_) Finish();
        return;
    }
    finished_ = true;
}

bool Tween::Step(double dt) {
    if (finished_) return false;
    clock_ += std::max(0.0, dt);
    // Both ends in whole milliseconds, so "delay + duration" is reached in exactly one frame.
    const int64_t clockMs = ToMs(clock_);
    const int64_t delayMs = ToMs(delay_);
    if (clockMs < delayMs) return true;
    if (!started_) {
        Start();
        if (finished_) return false;  // killed from its own start callback
    }
    // A long frame can pass both delay and duration, in which case the tween starts and finishes
    // in this one call.
    const int64_t runMs = clockMs - delayMs;
    if (runMs >= ToMs(duration_)) {
        Finish();
        return false;
    }
    apply_(Advance(runMs));
    return !finished_;
}

void Tween::Start() {
    started_ = true;
    const int64_t ms = ToMs(duration_);
    // Ticks must fit in 16 bits, so long tweens use coarser ones: 100 s is 100000 ms, giving 2 ms
    // per tick and 50000 ticks.
    tickMs_ = std::max<int64_t>(1, (ms + 65534) / 65535);
    curve_ = std::make_unique<Curve>(Curve{MakeCurve(ease_, uint16_t(std::max<int64_t>(1, ms / tickMs_)))});
    if (begin_) begin_();
    if (onStart_) onStart_();
}

float Tween::Advance(int64_t elapsedMs) {
    // An absolute seek each frame: tweeny's relative steps lag a step behind over many small frames.
    ticks_ = elapsedMs / tickMs_;
    // The cast selects the overload that takes ticks; a float would be read as progress.
    return curve_->tween.seek(int32_t(ticks_), true);
}

void Tween::Finish() {
    // Set first, so a Kill from either callback returns at once instead of finishing twice.
    finished_ = true;
    // The exact end value, whatever the curve's rounding.
    apply_(1.0f);
    if (onComplete_) onComplete_();
}

}  // namespace sky
