#pragma once
// The race's host for the race's own tests: the race flags, score and counters the game manager keeps, as
// plain fields, so a test sets the state of the race and reads what the race asked of the game.
#include "platform/core/Ref.h"
#include "race/RaceHost.h"
#include "race/TurboGaugeTapper.h"

class RaceTestHost final : public RaceHost {
    SKY_TYPE(RaceTestHost)
public:
    bool IsInGame() const override { return inGame; }
    bool IsLevelFinished() const override { return levelFinished; }
    void SetLevelFinished() override { levelFinished = true; }
    int32_t& RaceLevelScore() override { return levelScore; }
    void ShowLevelScore() override { shownScore = levelScore; }
    TurboGaugeTapper* TurboGauge() override { return gauge.get(); }
    sky::TemplateRef WindEffect() const override { return wind; }
    bool IsShopOpen() const override { return shopOpen; }
    void WinGameAtCurrentLevel() override {
        ++wins;
        inGame = false;
    }
    void AddCountToFinishedEnemies() override { ++finishedEnemies; }

    bool inGame = false;
    bool levelFinished = false;
    bool shopOpen = false;
    int32_t levelScore = 0;
    int32_t shownScore = 0;   // the score as the last ShowLevelScore saw it
    int wins = 0;             // WinGameAtCurrentLevel calls
    int finishedEnemies = 0;  // AddCountToFinishedEnemies calls
    sky::Ref<TurboGaugeTapper> gauge;
    sky::TemplateRef wind;
};
