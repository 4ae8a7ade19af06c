#pragma once
// One row of the results leaderboard on the win view. It points at the row's parts; the scene owns them.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Register.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

struct LeaderboardItem {
    SKY_RECORD(LeaderboardItem)

    sky::Ref<sky::GameObject> parent;  // the row's object, shown or hidden as a whole
    sky::Ref<sky::Text> name;          // the racer's name ("YOU!" for the player)
    sky::Ref<sky::Text> reward;        // the racer's score
    sky::Ref<sky::Image> bg;           // the row's background, tinted for the player's row
    sky::Ref<sky::Text> kills;         // "x" and the racer's knock-out count
};
