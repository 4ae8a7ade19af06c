#include "levels/EnvironmentManager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "levels/EnvProgHelper.h"
#include "levels/LevelManager.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSettings.h"

SKY_REGISTER(EnvironmentManager) {
    t.Field("themes", &EnvironmentManager::themes);
    t.Field("spawnedThemePrefab", &EnvironmentManager::spawnedThemePrefab);
    t.Property("currentTheme", &EnvironmentManager::CurrentThemeRecord, &EnvironmentManager::SetCurrentThemeRecord);
    t.Field("themeCycleLenght", &EnvironmentManager::themeCycleLenght);
    t.Field("roadUpperMaterial", &EnvironmentManager::roadUpperMaterial);
    t.Field("roadSideMaterial", &EnvironmentManager::roadSideMaterial);
    t.Field("themeIndex", &EnvironmentManager::themeIndex);
    t.Method("Init", static_cast<void (EnvironmentManager::*)()>(&EnvironmentManager::Init));
    t.Method("CalculateThemeIndex",
             static_cast<void (EnvironmentManager::*)()>(&EnvironmentManager::CalculateThemeIndex));
    t.Method("ClearEnvironment", &EnvironmentManager::ClearEnvironment);
    t.Method("ApplyTheme", &EnvironmentManager::ApplyTheme);
    t.Method("SetTheme", &EnvironmentManager::SetTheme);
    t.Method("SetRandomTheme", &EnvironmentManager::SetRandomTheme);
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

void EnvironmentManager::Refuse(const std::string& field, const std::string& fault) const {
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), field, fault);
}

// A pass through the themes is counted in levels, and the level counter is a 32-bit number.
void EnvironmentManager::Awake() {
    if (themes.empty()) Refuse("themes", "at least one theme is needed");
    const int64_t pass = int64_t(themeCycleLenght) * int64_t(themes.size());
    if (themeCycleLenght < 1 || pass > INT32_MAX)
        Refuse("themeCycleLenght",
               "levels per theme must be at least 1, and themes x levels per theme at most 2147483647, not " +
                   std::to_string(themeCycleLenght) + " x " + std::to_string(themes.size()));
    if (!roadUpperMaterial) Refuse("roadUpperMaterial", "the shared road-surface material is needed");
    if (!roadSideMaterial) Refuse("roadSideMaterial", "the shared road-side material is needed");
    for (size_t i = 0; i < themes.size(); ++i) {
        const std::string at = "themes[" + std::to_string(i) + "].";
        if (!themes[i].environmentPrefab) Refuse(at + "environmentPrefab", "the theme's scenery is needed");
        if (!themes[i].roadTexture) Refuse(at + "roadTexture", "the theme's road texture is needed");
        if (!themes[i].skyBoxMaterial) Refuse(at + "skyBoxMaterial", "the theme's sky is needed");
    }
    currentTheme = &themes[size_t(std::clamp<int32_t>(themeIndex, 0, int32_t(themes.size()) - 1))];
    // The progress display waits on the win view, inactive until a win: its data is checked now, at load.
    for (const EnvProgHelper* display : sky::FindObjectsOfType<EnvProgHelper>(true))
        display->CheckData();
}

// The level manager has taken the counter from the profile at its own start-up, before any level is prepared.
int32_t EnvironmentManager::CurrentLevel() const {
    const auto* lm = sky::FindObjectOfType<Olvex::LevelManager>(true);
    return lm ? lm->currentLevel : 1;
}

void EnvironmentManager::Init() { Init(CurrentLevel()); }

void EnvironmentManager::CalculateThemeIndex() { CalculateThemeIndex(CurrentLevel()); }

std::shared_ptr<EnvironmentTheme> EnvironmentManager::CurrentThemeRecord() const {
    return currentTheme ? std::make_shared<EnvironmentTheme>(*currentTheme) : nullptr;
}

// The entry in force takes the record; with no theme in force there is nothing to change.
void EnvironmentManager::SetCurrentThemeRecord(const std::shared_ptr<EnvironmentTheme>& theme) {
    if (!theme || !currentTheme) {
        sky::Log::Info("EnvironmentManager: currentTheme is an entry of the themes; it stays as it is");
        return;
    }
    *currentTheme = *theme;
}

void EnvironmentManager::Init(int32_t currentLevel) {
    CalculateThemeIndex(currentLevel);
    ClearEnvironment();
    ApplyTheme(themeIndex);
}

void EnvironmentManager::CalculateThemeIndex(int32_t currentLevel) {
    themeIndex = ThemeIndexForLevel(currentLevel, int32_t(themes.size()), themeCycleLenght);
    currentTheme = &themes[size_t(themeIndex)];
}

void EnvironmentManager::SetTheme(int32_t index) {
    if (index != -1) {
        if (!IsThemeIndex(index)) {
            sky::Log::Info("EnvironmentManager: no theme " + std::to_string(index) + " among " +
                           std::to_string(themes.size()) + "; the theme stays as it is");
            return;
        }
        themeIndex = index;
    }
    ClearEnvironment();
    ApplyTheme(themeIndex);
}

void EnvironmentManager::SetRandomTheme() {
    themeIndex = sky::Random::Range(0, int(themes.size()));
    ApplyTheme(themeIndex);
}

void EnvironmentManager::ApplyTheme(int32_t index) {
    if (!IsThemeIndex(index)) {
        sky::Log::Info("EnvironmentManager: no theme " + std::to_string(index) + " to apply among " +
                       std::to_string(themes.size()));
        return;
    }
    themeIndex = index;
    currentTheme = &themes[size_t(index)];
    EnvironmentTheme& theme = *currentTheme;
    // The holder inside the level in play takes the scenery; without one the theme's own container does.
    if (sky::GameObject* holder = sky::GameObject::FindWithTag("CurLevEnv")) theme.themeContainer = holder->transform();
    ClearEnvironment();
    spawnedThemePrefab = sky::Engine::Current().Instantiate(*theme.environmentPrefab, theme.themeContainer.get());

    sky::RenderSettings& look = sky::RenderSettings::Current();
    look.fogColor = theme.fogColor;
    look.fogStartDistance = theme.fogStartDistance;
    look.fogEndDistance = theme.fogEndDistance;
    look.skybox = theme.skyBoxMaterial;
    roadUpperMaterial->mainTexture = theme.roadTexture;
    roadSideMaterial->SetColor("_Color", theme.roadSideColor);
}

// Hidden at once: the destroy itself waits for the end of the frame, and the new scenery is spawned now.
void EnvironmentManager::ClearEnvironment() {
    sky::GameObject* old = spawnedThemePrefab.get();
    if (!old) return;
    old->SetActive(false);
    sky::Engine::Current().Destroy(old);
    spawnedThemePrefab = nullptr;
}
