// The car roster steps of the game manager: which car the player drives, the AI field's models, hiding and
// revealing the AI cars, freezing and releasing every car, and numbering them for the standings.
//
// The cars themselves (vehicle controllers, the player script, the AI drivers) come with the race
// subsystem. Until a level holds such cars there is nothing for these steps to place, freeze or reveal, so
// each is called at its place in the level's life and acts on the cars the level has: none yet.
#include "game/GameManager.h"

namespace Olvex {

void GameManager::SetPlayerObject() {}

void GameManager::SpawnNewCarForPlayer() { SetPlayerObject(); }

void GameManager::ChangeSteeringWheel() {}

void GameManager::PrepAICars() {}

void GameManager::HideAICarsForFakeLogin() {}

void GameManager::StopVexaControls() {}

void GameManager::StartVexaControls() {}

void GameManager::SetRaceIDs() {}

void GameManager::StartAICarReveals() {}

}  // namespace Olvex
