#pragma once
// Picks the visual theme of the level being prepared: runs of themeCycleLenght levels share one theme, then
// the next theme takes over, and the list starts again after the last one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Register.h"
#include "platform/core/SceneSingleton.h"

struct EnvironmentTheme {
    SKY_RECORD(EnvironmentTheme)
    std::string themeName;  // authored label
};

class EnvironmentManager : public sky::Component, public sky::SceneSingleton<EnvironmentManager> {
    SKY_TYPE(EnvironmentManager)
public:
    // Instance() (SceneSingleton): the scene's environment manager.

    // Refuses a theme cycle that the level counter cannot count through.
    void Awake() override;
    // Chooses the theme of the level counter's value `currentLevel` (1-based), the level being prepared.
    void Init(int32_t currentLevel);
    // The theme index for a level counter (1-based) over `themeCount` themes of `cycleLength` levels each.
    static int32_t ThemeIndexForLevel(int32_t currentLevel, int32_t themeCount, int32_t cycleLength);

    std::vector<EnvironmentTheme> themes;  // the themes in play order
    int32_t themeCycleLenght = 5;          // levels per theme
    int32_t themeIndex = 0;                // index of the theme in force
};
