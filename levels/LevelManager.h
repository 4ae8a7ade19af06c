#pragma once
// Which level is played next. The running level counter (1-based, kept in the profile) is read in cycles of
// cycleLength levels: the authored cycles first, then cycles drawn at random when they begin and stored whole
// in the profile, so a restart replays the same order. Nothing is kept between scene loads: every load
// rebuilds the position from the profile, and a level change takes effect through the reload after a level.
// The profile is the game manager's live record, handed over at its creation (UseProfile); the level manager
// changes it in place and leaves saving it to its owner.
#include <cstdint>
#include <vector>

#include "levels/LevelConfig.h"
#include "persistence/LevelsCycle.h"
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
    // The live profile this level manager reads and advances; given before the start-up step.
    void UseProfile(PlayerGameProfile& live);
    // A stored cycle that does not fit this scene's levels (an older build's profile, or a damaged one) is
    // replaced by the cycle the profile's level belongs to, with an error line, so a changed level list
    // never stops the game. Returns whether the profile changed (and so needs saving).
    bool FitStoredCycle();
    // One level on: the counter, the position in the cycle and, past the cycle's end, the next cycle, all in
    // the profile, which the caller then saves. The level in play changes at the next scene load. At the
    // counter's 32-bit limit the level stays where it is.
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
    bool StoredCycleFits(const PlayerGameProfile& live) const;
    PlayerGameProfile& Profile() const;

    PlayerGameProfile* profile = nullptr;  // the game manager's activeProfile; not owned
};

}  // namespace Olvex
