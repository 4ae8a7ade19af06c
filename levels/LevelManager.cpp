#include "levels/LevelManager.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "persistence/PlayerGameProfile.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(LevelManager) {
    t.Order(-20);  // collects the levels before the game manager may ask for cycle 0, and starts before it
    t.Field("currentLevel", &LevelManager::currentLevel);
    t.Field("levelDataParent", &LevelManager::levelDataParent);
    t.Field("current", &LevelManager::current);
    t.Field("levels", &LevelManager::levels);
    t.Field("cycleLength", &LevelManager::cycleLength);
    t.Field("currentLevelInCycle", &LevelManager::currentLevelInCycle);
    t.Field("gameCycleIndex", &LevelManager::gameCycleIndex);
    t.Field("levelCycleData", &LevelManager::levelCycleData);
    t.Field("activeLevelCycle", &LevelManager::activeLevelCycle);
    t.Method("IncreaseCurrentLevel", &LevelManager::IncreaseCurrentLevel);
    t.Method("GetCycleByCycleIndex", &LevelManager::GetCycleByCycleIndex);
}

// --- creation and start-up -----------------------------------------------------------------------------

void LevelManager::Awake() {
    // Collecting comes first because the validation checks the list it fills.
    CollectLevels();
    ValidateAuthoredData();
}

// A child without a LevelConfig still takes a slot, so element i stays child i and
// ValidateAuthoredData can name the object at fault. Without a parent the list stays empty and the
// validation reports that.
void LevelManager::CollectLevels() {
    levels.clear();
    if (!levelDataParent) return;
    for (sky::Transform* child : levelDataParent->children())
        levels.emplace_back(child->gameObject()->GetComponent<LevelConfig>());
}

// The cycle rules below are what every later step relies on; bad authored data stops the load here with the
// place to fix, instead of failing in the middle of a race.
void LevelManager::ValidateAuthoredData() const {
    const sky::Scene* scene = gameObject()->scene();
    const std::string file = scene ? scene->path : std::string();
    const std::string where = gameObject()->Path();
    auto fail = [&](const std::string& field, const std::string& message) {
        throw sky::DataError(file, where, field, message);
    };
    if (!levelDataParent) fail("levelDataParent", "the level manager needs the parent of the level objects");
    const int32_t count = int32_t(levels.size());
    if (count == 0)
        fail("levelDataParent", "the level parent " + levelDataParent->gameObject()->Path() + " has no level objects");
    for (int32_t i = 0; i < count; ++i)
        if (!levels[size_t(i)])
            fail("levelDataParent", "level object " + levelDataParent->GetChild(i)->gameObject()->Path() + " (level " +
                                        std::to_string(i + 1) + ") has no LevelConfig");
    if (cycleLength < 1) fail("cycleLength", "cycleLength must be at least 1, not " + std::to_string(cycleLength));
    if (cycleLength > count)
        fail("cycleLength", "cycleLength " + std::to_string(cycleLength) + " is larger than the number of levels (" +
                                std::to_string(count) + "), so no cycle can be drawn");
    for (size_t c = 0; c < levelCycleData.size(); ++c) {
        const LevelsCycle& cycle = levelCycleData[c];
        const std::string field = "levelCycleData[" + std::to_string(c) + "]";
        if (cycle.cycleIndex != int32_t(c))
            fail(field + ".cycleIndex", "cycle \"" + cycle.cycleName + "\" has cycleIndex " +
                                            std::to_string(cycle.cycleIndex) + " but is at position " +
                                            std::to_string(c));
        if (int32_t(cycle.levelNumbers.size()) < cycleLength)
            fail(field + ".levelNumbers", "cycle \"" + cycle.cycleName + "\" holds " +
                                              std::to_string(cycle.levelNumbers.size()) +
                                              " level numbers, fewer than cycleLength " + std::to_string(cycleLength));
        for (size_t k = 0; k < cycle.levelNumbers.size(); ++k)
            if (cycle.levelNumbers[k] < 1 || cycle.levelNumbers[k] > count)
                fail(field + ".levelNumbers[" + std::to_string(k) + "]", "level number " +
                                                                             std::to_string(cycle.levelNumbers[k]) +
                                                                             " is outside 1.." + std::to_string(count));
    }
}

void LevelManager::UseProfile(PlayerGameProfile& live) { profile = &live; }

void LevelManager::Start() {
    currentLevel = Profile().currentLevel;
    InitLevelCycleData();
    current = Current();
}

void LevelManager::InitLevelCycleData() {
    activeLevelCycle = Profile().currentLevelsCycleData;
    gameCycleIndex = activeLevelCycle.cycleIndex;
    // In 64 bits: a stored index and level of any size give a position, not an overflow.
    currentLevelInCycle =
        int32_t(std::clamp<int64_t>(int64_t(currentLevel) - int64_t(activeLevelCycle.cycleIndex) * cycleLength,
                                    std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool LevelManager::FitStoredCycle() {
    PlayerGameProfile& live = Profile();
    if (StoredCycleFits(live)) return false;
    const int32_t k = std::max(0, (live.currentLevel - 1) / cycleLength);
    sky::Log::Error("stored level cycle " + std::to_string(live.currentLevelsCycleData.cycleIndex) +
                    " does not fit level " + std::to_string(live.currentLevel) + " of this game's " +
                    std::to_string(levels.size()) + " levels; playing cycle " + std::to_string(k) + " instead");
    gameCycleIndex = k;
    live.currentLevelsCycleData = GetCycleByCycleIndex(k);
    return true;
}

bool LevelManager::StoredCycleFits(const PlayerGameProfile& live) const {
    const LevelsCycle& cycle = live.currentLevelsCycleData;
    const int64_t position = int64_t(live.currentLevel) - int64_t(cycle.cycleIndex) * cycleLength;
    if (cycle.cycleIndex < 0 || position < 1 || position > cycleLength) return false;
    if (int32_t(cycle.levelNumbers.size()) < cycleLength) return false;
    return std::all_of(cycle.levelNumbers.begin(), cycle.levelNumbers.end(),
                       [&](int32_t n) { return n >= 1 && n <= int32_t(levels.size()); });
}

// --- the current level ---------------------------------------------------------------------------------

int32_t LevelManager::GetRealCurrentLevelIndexFromCycle() const {
    const auto& numbers = activeLevelCycle.levelNumbers;
    if (currentLevelInCycle < 1 || size_t(currentLevelInCycle) > numbers.size())
        throw std::out_of_range("position " + std::to_string(currentLevelInCycle) + " is outside cycle " +
                                std::to_string(activeLevelCycle.cycleIndex) + " of " + std::to_string(numbers.size()) +
                                " levels");
    // The result is a 1-based level number. With levelNumbers 3, 1, 4 and position 2 it is 1,
    // which Current maps to levels[0].
    return numbers[size_t(currentLevelInCycle - 1)];
}

LevelConfig* LevelManager::Current() {
    const int32_t n = GetRealCurrentLevelIndexFromCycle();
    if (n < 1 || size_t(n) > levels.size())
        throw std::out_of_range("level number " + std::to_string(n) + " is outside 1.." +
                                std::to_string(levels.size()));
    current = levels[size_t(n - 1)];
    return current.get();
}

// --- advancing -----------------------------------------------------------------------------------------

void LevelManager::IncreaseCurrentLevel() {
    PlayerGameProfile& live = Profile();
    if (currentLevel == std::numeric_limits<int32_t>::max() ||
        live.currentLevel == std::numeric_limits<int32_t>::max()) {
        sky::Log::Error("the level counter is at its limit; staying on level " + std::to_string(live.currentLevel));
        return;
    }
    currentLevel += 1;
    UpdateLevelCycleData();
    live.currentLevel += 1;
}

void LevelManager::UpdateLevelCycleData() {
    currentLevelInCycle += 1;
    // With cycleLength 5, leaving position 5 makes this 6 and starts the next cycle.
    // InitLevelCycleData works out the active cycle and position afresh after the reload.
    if (currentLevelInCycle > cycleLength) {
        gameCycleIndex += 1;
        Profile().currentLevelsCycleData = GetCycleByCycleIndex(gameCycleIndex);
    }
}

LevelsCycle LevelManager::GetCycleByCycleIndex(int32_t ind) {
    // An authored cycle is returned as a copy with no side effects. Any other index, a negative
    // one included, falls through to the draw, which also changes the profile in memory and the
    // position; writing the profile to disk is left to the callers.
    if (ind >= 0 && size_t(ind) < levelCycleData.size()) return levelCycleData[size_t(ind)];
    LevelsCycle drawn;
    drawn.cycleIndex = ind;  // both callers pass the active cycle index
    drawn.cycleName = "Random";
    drawn.levelNumbers = GenerateRandomLevelCycleLevels(levels);
    Profile().currentLevelsCycleData = drawn;
    currentLevelInCycle = 1;
    return drawn;
}

std::vector<int32_t> LevelManager::GenerateRandomLevelCycleLevels(const std::vector<sky::Ref<LevelConfig>>& levelList) {
    std::vector<int32_t> numbers;
    const int32_t count = int32_t(levelList.size());
    // Without this guard the loop below would never end, because it would run out of unused
    // numbers.
    if (cycleLength > count) throw std::logic_error("cycleLength is larger than the number of levels");
    while (int32_t(numbers.size()) < cycleLength) {
        // The upper bound is exclusive, so count + 1 lets the last level be drawn. A number
        // already in the list is thrown away and drawn again, which keeps play order random and
        // free of repeats.
        const int32_t n = sky::Random::Range(1, count + 1);
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    }
    return numbers;
}

PlayerGameProfile& LevelManager::Profile() const {
    if (!profile) throw std::logic_error("the level manager was given no profile; the scene's GameManager gives it");
    return *profile;
}

}  // namespace Olvex
