#pragma once
// One AI racer's identity: the name and flag on the badge above its car and in the results. The race
// manager holds the scene's pool and hands each AI car a different one.
#include <memory>
#include <string>

#include "platform/core/Register.h"
#include "platform/ui/Sprite.h"

struct AiIdentitiy {
    SKY_RECORD(AiIdentitiy)

    std::string name;                   // the racer's display name; empty for a blank identity
    std::shared_ptr<sky::Sprite> flag;  // the racer's flag picture; none for a blank identity
};
