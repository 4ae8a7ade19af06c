#pragma once
// What the race's components ask of the game that runs the race: its race flags, the level's score, the start
// turbo gauge, the wind effect and the level's end. The game manager is the race host; this base keeps race/
// below game/ (the race never includes the game manager, it finds its host by this type).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Template.h"

class TurboGaugeTapper;

class RaceHost : public sky::Component {
    SKY_TYPE(RaceHost)
public:
    // The scene's host, searched again once a scene reload destroyed it; null without one.
    static RaceHost* Current();

    virtual bool IsInGame() const = 0;                // the race runs: from "GO!" to the win or fail
    virtual bool IsLevelFinished() const = 0;         // the player's car has reached the finish
    virtual void SetLevelFinished() = 0;              // ... now
    virtual int32_t& RaceLevelScore() = 0;            // the score of the level being played
    virtual void ShowLevelScore() = 0;                // ... has changed: the race's score labels show it now
    virtual TurboGaugeTapper* TurboGauge() = 0;       // the start turbo gauge, may be null
    virtual sky::TemplateRef WindEffect() const = 0;  // the race camera's wind streaks, may be null
    virtual bool IsShopOpen() const = 0;              // the shop covers the main view
    virtual void WinGameAtCurrentLevel() = 0;
    virtual void AddCountToFinishedEnemies() = 0;
};
