#pragma once
// Picks and applies the visual theme of the level being prepared: runs of themeCycleLenght levels share one
// theme, then the next theme takes over, and the list starts again after the last one. Applying a theme
// spawns its scenery into the level's environment holder and sets the fog, the sky and the two shared road
// materials (every road object that uses them changes with them; no road object is touched one by one).
#include <cstdint>
#include <memory>
#include <vector>

#include "levels/EnvironmentTheme.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"
#include "platform/render/Material.h"

class EnvironmentManager : public sky::Component, public sky::SceneSingleton<EnvironmentManager> {
    SKY_TYPE(EnvironmentManager)
public:
    // Instance() (SceneSingleton): the scene's environment manager.

    // Refuses a theme list the game cannot play: no theme, fewer than one level per theme, a pass through
    // the themes longer than the level counter counts, a theme without its scenery, road texture or sky,
    // no shared road materials.
    void Awake() override;
    // Chooses the theme of the level manager's counter (the level being prepared) and applies it. Called once
    // the level's object is active.
    void Init();
    // The same for the level counter's value `currentLevel` (1-based).
    void Init(int32_t currentLevel);
    // themeIndex and currentTheme for the level manager's counter.
    void CalculateThemeIndex();
    // Re-applies the theme at `index` (-1: the current index). An index outside the list is logged and ignored.
    void SetTheme(int32_t index);
    // Applies a theme drawn uniformly from the list.
    void SetRandomTheme();
    // Makes theme `index` current and applies it; an index outside the list is logged and ignored.
    void ApplyTheme(int32_t index);
    // Removes the scenery spawned last, if it is still there; nothing else.
    void ClearEnvironment();
    // The theme index for a level counter (1-based) over `themeCount` themes of `cycleLength` levels each.
    static int32_t ThemeIndexForLevel(int32_t currentLevel, int32_t themeCount, int32_t cycleLength);
    // currentTheme as a record for the automation driver and data (null before the first theme); setting it
    // changes the theme in force in memory, as the level's holder changes its container.
    std::shared_ptr<EnvironmentTheme> CurrentThemeRecord() const;
    void SetCurrentThemeRecord(const std::shared_ptr<EnvironmentTheme>& theme);

    std::vector<EnvironmentTheme> themes;              // the themes in play order
    sky::Ref<sky::GameObject> spawnedThemePrefab;      // the scenery spawned last
    EnvironmentTheme* currentTheme = nullptr;          // the theme in force, an entry of `themes`
    int32_t themeCycleLenght = 5;                      // levels per theme
    std::shared_ptr<sky::Material> roadUpperMaterial;  // shared by every road surface
    std::shared_ptr<sky::Material> roadSideMaterial;   // shared by every road side
    int32_t themeIndex = 0;                            // index of currentTheme in themes

private:
    void CalculateThemeIndex(int32_t currentLevel);
    int32_t CurrentLevel() const;
    bool IsThemeIndex(int32_t index) const { return index >= 0 && size_t(index) < themes.size(); }
    void Refuse(const std::string& field, const std::string& fault) const;
};
