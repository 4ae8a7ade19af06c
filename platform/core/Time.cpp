#include "platform/core/Time.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/Engine.h"

namespace sky {
namespace {
TimeState& T() { return Engine::Current().time(); }
}  // namespace

float Time::time() { return float(T().time); }
float Time::unscaledTime() { return float(T().unscaledTime); }
double Time::timeAsDouble() { return T().time; }
double Time::unscaledTimeAsDouble() { return T().unscaledTime; }
float Time::fixedTime() { return float(T().fixedTime); }
float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return T().smoothDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds)) throw std::invalid_argument("the physics step is a finite number of seconds");
    T().fixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f;
}
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale)) throw std::invalid_argument("the time scale is a finite number");
    T().timeScale = scale < 0 ? 0 : scale;
}
int64_t Time::frameCount() { return T().frameCount; }

}  // namespace sky
