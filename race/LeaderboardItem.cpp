#include "race/LeaderboardItem.h"

SKY_REGISTER(LeaderboardItem) {
    t.Field("parent", &LeaderboardItem::parent);
    t.Field("name", &LeaderboardItem::name);
    t.Field("reward", &LeaderboardItem::reward);
    t.Field("bg", &LeaderboardItem::bg);
    t.Field("kills", &LeaderboardItem::kills);
}
