#pragma once
// The race's bookkeeper: the cars in the race ranked by race progress every other frame, the player's
// position in the position label ("1st", "2nd", ...), the player's knock-outs of AI cars in the kill label,
// the pool of AI racer identities handed out one per AI car, and the AI car templates the car roster
// draws from. One per race scene; every finished level reloads the scene, which restores all of it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"
#include "platform/ui/Text.h"
#include "race/AiIdentitiy.h"
#include "race/AiPrefab.h"

class VehicleController;

class RaceManager : public sky::Component, public sky::SceneSingleton<RaceManager> {
    SKY_TYPE(RaceManager)
public:
    // Instance() (SceneSingleton): the scene's race manager, searched again after a scene reload.

    // Refuses a scene without the position or kill label.
    void Awake() override;
    // No knock-outs yet: the kill label reads "0".
    void Start() override;
    // The standings, on even frames.
    void Update() override;

    // Takes one identity out of the pool at random, so no two AI cars share one. An empty pool (a scene with
    // more AI cars than identities) gives a blank identity and says so in the log.
    AiIdentitiy GetRandomAiIdentity();
    // Puts back the identity of an AI car that leaves the grid (the roster swapped its model), so the racer can
    // be drawn again and the pool does not run dry; a blank identity is not put back.
    void ReturnAiIdentity(AiIdentitiy identity);
    // Sorts the race's cars by race progress, the leader last (cars at equal progress keep their order),
    // and writes the player's position into the position label.
    void UpdateLeaderBoard();
    // One more knock-out by the player: the kill label reads "x" and the count, and "Enemy Kill!" shows.
    void AddEnemyKillCount();

    // "1st", "2nd", "3rd", and "th" after every other number ("11th", "21th").
    static std::string PositionText(int32_t position);

    std::vector<AiIdentitiy> aiIdentities;              // the identities not yet handed out
    std::vector<sky::Ref<VehicleController>> raceCars;  // every car in the race, filled at "GO!"
    int32_t playerPos = 0;                              // the player's position, 1 = leading; 0 before
    int32_t AIkillCount = 0;                            // knock-outs of AI cars by the player this race
    std::vector<AiPrefab> AI_prefabs;                   // AI car templates the roster may place
    sky::Ref<sky::Text> racePositionLabel;              // the player's position (the menu's label)
    sky::Ref<sky::Text> enemyKillCountLabel;            // the knock-out count (the menu's label)
};
