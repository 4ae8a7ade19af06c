#pragma once
// The first scene's only behaviour: one second after start-up it opens the game scene (build index 1).
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"

class Preload : public sky::Component {
    SKY_TYPE(Preload)
public:
    void Start() override;

private:
    sky::Coroutine LoadGameScene();
};
