#include "services/ActiveRvConfig.h"

SKY_REGISTER(ActiveRvConfig) {
    t.Field("placementName", &ActiveRvConfig::placementName);
    t.Field("rvId", &ActiveRvConfig::rvId);
}
