#pragma once
// The first scene's only behaviour: one second after start-up it opens the game scene (build index 1). The
// wait hides the game scene's first reading: once the splash has been shown, its files are read ahead.
#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"

class Preload : public sky::Component {
    SKY_TYPE(Preload)
public:
    void Start() override;
    void Update() override;

private:
    sky::Coroutine LoadGameScene();

    bool prepared = false;  // the game scene's files have been read ahead
};
