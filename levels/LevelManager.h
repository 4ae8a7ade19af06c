#pragma once
// Which level is played next. The running level counter (1-based, kept in the profile) is read in cycles of
// cycleLength levels: the authored cycles first, then cycles drawn at random when they begin and stored whole
// in the profile, so a restart replays the same order. Nothing is kept between scene loads: every load
// rebuilds the position from the profile, and a level change takes effect through the reload after a level.
#include <cstdint>
#include <vector>

#include "levels/LevelConfig.h"
#include "levels/LevelsCycle.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

struct PlayerGameProfile;

namespace Olvex {

class LevelManager : public sky::Component {
    SKY_TYPE(LevelManager)
public:
    // The level at the current position of the active cycle; also cached in `current`. Throws
    // std::out_of_range when the position or the level number falls outside the lists.
    LevelConfig* Current();
    // One level on: the counter, the position in the cycle and, past the cycle's end, the next cycle, which
    // is saved with the profile at once. The level in play changes at the next scene load.
    void IncreaseCurrentLevel();
    // The authored cycle at `ind`, or a newly drawn one (stored in the profile at once) past the authored.
    LevelsCycle GetCycleByCycleIndex(int32_t ind);
    // cycleLength distinct level numbers drawn uniformly from 1 .. number of levels.
    std::vector<int32_t> GenerateRandomLevelCycleLevels(const std::vector<sky::Ref<LevelConfig>>& levelList);

    void Awake() override;
    void Start() override;

    int32_t currentLevel = 0;                   // running level counter, 1-based, copied from the profile
    sky::Ref<sky::Transform> levelDataParent;   // its direct children are the level objects
    sky::Ref<LevelConfig> current;              // the level being played
    std::vector<sky::Ref<LevelConfig>> levels;  // the levels in child order; level number n is element n-1
    int32_t cycleLength = 1;                    // levels per cycle
    int32_t currentLevelInCycle = 1;            // 1-based position of the current level in the active cycle
    int32_t gameCycleIndex = 0;                 // index of the active cycle
    std::vector<LevelsCycle> levelCycleData;    // the authored cycles, in cycle order
    LevelsCycle activeLevelCycle;               // the cycle being played, as the profile stored it

private:
    void CollectLevels();
    void ValidateAuthoredData() const;
    void InitLevelCycleData();
    int32_t GetRealCurrentLevelIndexFromCycle() const;
    void UpdateLevelCycleData();
    // A stored cycle that does not fit this scene's levels (an older build's profile) is replaced by the
    // cycle the counter belongs to, so a changed level list never stops the game.
    bool StoredCycleFits(const PlayerGameProfile& profile) const;
    PlayerGameProfile& Profile() const;
};

}  // namespace Olvex
