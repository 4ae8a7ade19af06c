#include "levels/EnvironmentManager.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/DataError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"

SKY_REGISTER(EnvironmentTheme) { t.Field("themeName", &EnvironmentTheme::themeName); }

SKY_REGISTER(EnvironmentManager) {
    t.Field("themes", &EnvironmentManager::themes);
    t.Field("themeCycleLenght", &EnvironmentManager::themeCycleLenght);
    t.Field("themeIndex", &EnvironmentManager::themeIndex);
}

// The wrap-around uses a modulus one short of a full pass and then steps back one more, so from the second
// pass on the last theme lasts cycleLength - 2 levels and the first one cycleLength + 1.
// Counted in 64 bits: a level counter and a theme pass of any 32-bit size never overflow.
int32_t EnvironmentManager::ThemeIndexForLevel(int32_t currentLevel, int32_t themeCount, int32_t cycleLength) {
    if (themeCount < 1 || cycleLength < 1) return 0;
    int64_t l = int64_t(currentLevel) - 1;
    const int64_t n = int64_t(cycleLength) * themeCount - 1;
    if (n > 0 && l > n) l = (l % n) - 1;
    const int64_t index = std::max<int64_t>(0, l / cycleLength);
    return int32_t(std::min<int64_t>(index, themeCount - 1));
}

// A pass through the themes is counted in levels, and the level counter is a 32-bit number.
void EnvironmentManager::Awake() {
    if (themes.empty()) return;
    const int64_t pass = int64_t(themeCycleLenght) * int64_t(themes.size());
    if (themeCycleLenght >= 1 && pass <= INT32_MAX) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), "themeCycleLenght",
                         "levels per theme must be at least 1, and themes x levels per theme at most 2147483647, not " +
                             std::to_string(themeCycleLenght) + " x " + std::to_string(themes.size()));
}

void EnvironmentManager::Init(int32_t currentLevel) {
    if (themes.empty()) return;
    themeIndex = ThemeIndexForLevel(currentLevel, int32_t(themes.size()), themeCycleLenght);
}
