#include "levels/EnvironmentManager.h"

#include <algorithm>

#include "platform/core/Register.h"

SKY_REGISTER(EnvironmentTheme) { t.Field("themeName", &EnvironmentTheme::themeName); }

SKY_REGISTER(EnvironmentManager) {
    t.Field("themes", &EnvironmentManager::themes);
    t.Field("themeCycleLenght", &EnvironmentManager::themeCycleLenght);
    t.Field("themeIndex", &EnvironmentManager::themeIndex);
}

// The wrap-around uses a modulus one short of a full pass and then steps back one more, so from the second
// pass on the last theme lasts cycleLength - 2 levels and the first one cycleLength + 1.
int32_t EnvironmentManager::ThemeIndexForLevel(int32_t currentLevel, int32_t themeCount, int32_t cycleLength) {
    if (themeCount < 1 || cycleLength < 1) return 0;
    int32_t l = currentLevel - 1;
    const int32_t n = cycleLength * themeCount - 1;
    if (n > 0 && l > n) l = (l % n) - 1;
    int32_t index = std::max(0, l / cycleLength);
    return std::min(index, themeCount - 1);
}

void EnvironmentManager::Init(int32_t currentLevel) {
    if (themes.empty()) return;
    themeIndex = ThemeIndexForLevel(currentLevel, int32_t(themes.size()), themeCycleLenght);
}
