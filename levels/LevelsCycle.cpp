#include "levels/LevelsCycle.h"

#include "persistence/JsonFields.h"

namespace Olvex {

SKY_REGISTER(LevelsCycle) {
    t.Field("cycleName", &LevelsCycle::cycleName);
    t.Field("cycleIndex", &LevelsCycle::cycleIndex);
    t.Field("levelNumbers", &LevelsCycle::levelNumbers);
}

void to_json(sky::Json& j, const LevelsCycle& c) {
    j = sky::Json::object();
    j["cycleName"] = c.cycleName;
    j["cycleIndex"] = c.cycleIndex;
    j["levelNumbers"] = c.levelNumbers;
}

void from_json(const sky::Json& j, LevelsCycle& c) {
    JsonFields in(j, "currentLevelsCycleData");
    in.Read("cycleName", c.cycleName);
    in.Read("cycleIndex", c.cycleIndex);
    in.Read("levelNumbers", c.levelNumbers);
}

}  // namespace Olvex
