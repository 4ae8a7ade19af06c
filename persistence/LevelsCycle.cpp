#include "persistence/LevelsCycle.h"

#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(LevelsCycle) {
    t.Field("cycleName", &LevelsCycle::cycleName);
    t.Field("cycleIndex", &LevelsCycle::cycleIndex);
    t.Field("levelNumbers", &LevelsCycle::levelNumbers);
}

void to_json(sky::Json& j, const LevelsCycle& c) { j = sky::SaveRecord(c); }
void from_json(const sky::Json& j, LevelsCycle& c) { sky::LoadRecord(j, c, "currentLevelsCycleData"); }

}  // namespace Olvex
