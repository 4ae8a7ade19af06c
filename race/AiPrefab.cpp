#include "race/AiPrefab.h"

SKY_REGISTER(AiPrefab) {
    t.Field("prefab", &AiPrefab::prefab);
    t.Field("isUsedInLevel", &AiPrefab::isUsedInLevel);
}
