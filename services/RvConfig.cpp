#include "services/RvConfig.h"

SKY_REGISTER(RvConfig) {
    t.Field("placementName", &RvConfig::placementName);
    t.Field("rvIdAndroid", &RvConfig::rvIdAndroid);
    t.Field("rvIdIos", &RvConfig::rvIdIos);
}
