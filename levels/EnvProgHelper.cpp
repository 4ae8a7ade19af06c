#include "levels/EnvProgHelper.h"

#include <algorithm>

#include "levels/EnvironmentManager.h"
#include "levels/LevelManager.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"

SKY_REGISTER(EnvProgHelper) {
    t.Field("progSlider", &EnvProgHelper::progSlider);
    t.Field("currentThemeIcon", &EnvProgHelper::currentThemeIcon);
    t.Field("nextThemeIcon", &EnvProgHelper::nextThemeIcon);
}

void EnvProgHelper::Awake() { CheckData(); }

void EnvProgHelper::CheckData() const {
    const char* missing = !progSlider         ? "progSlider"
                          : !currentThemeIcon ? "currentThemeIcon"
                          : !nextThemeIcon    ? "nextThemeIcon"
                                              : nullptr;
    if (!missing) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), missing, "the progress display needs it");
}

int32_t EnvProgHelper::ProgressTarget(int32_t currentLevel, int32_t themeCycleLenght) {
    const int32_t t = (currentLevel - 1) % themeCycleLenght;
    return t == 0 ? themeCycleLenght : t;
}

void EnvProgHelper::Start() {
    EnvironmentManager* env = EnvironmentManager::Instance();
    auto* lm = sky::FindObjectOfType<Olvex::LevelManager>(true);
    if (!env || !env->currentTheme || !lm) return;
    currentTheme = env->currentTheme;
    const size_t next = size_t(env->themeIndex) + 1;
    nextTheme = next < env->themes.size() ? &env->themes[next] : &env->themes.front();
    currentThemeIcon->sprite = currentTheme->themeIcon;
    nextThemeIcon->sprite = nextTheme->themeIcon;

    progSlider->wholeNumbers = false;
    progSlider->minValue = 0;
    progSlider->maxValue = float(env->themeCycleLenght);
    const int32_t target = ProgressTarget(lm->currentLevel, env->themeCycleLenght);
    progSlider->SetValue(float(target - 1));
    StartCoroutine(AnimateProgressSlider(float(target)));
}

// The last step lands on the target itself, so the bar neither overshoots nor keeps stepping at the maximum.
sky::Coroutine EnvProgHelper::AnimateProgressSlider(float target) {
    co_await sky::WaitForEndOfFrame();
    while (progSlider && progSlider->value() < target) {
        co_await sky::WaitForSecondsRealtime(kStep);
        if (!progSlider) co_return;
        progSlider->SetValue(std::min(target, progSlider->value() + kStep));
    }
}
