#pragma once
// The finish: the celebration effects that wait for the player's win, on the object whose trigger is tagged
// "FN". Its position is also where the player's car looks after a respawn at the last checkpoint.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace sky {
class ParticleSystem;
}  // namespace sky

class FinishPlatform : public sky::Component {
    SKY_TYPE(FinishPlatform)
public:
    void Start() override;  // stops every effect of the list: they wait for the win
    void PlayWinFX();       // plays every effect of the list

    std::vector<sky::Ref<sky::ParticleSystem>> winFXList;  // the celebration effects, may be empty
};
