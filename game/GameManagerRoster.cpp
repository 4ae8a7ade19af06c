// The car roster steps of the game manager: which car the player drives, the AI field's models, hiding and
// revealing the AI cars, freezing and releasing every car, and numbering them for the standings.
//
// Freezing and releasing works on every car of the vehicle package. Choosing, swapping, hiding, revealing and
// numbering the cars needs the race subsystem's own car roles (the player script, the AI driver's model and
// size class, the race numbers); until those exist these steps are called at their place in the level's
// life and have no cars of those roles to act on.
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Vexa_CarController.h"

namespace Olvex {

void GameManager::SetPlayerObject() {}

void GameManager::SpawnNewCarForPlayer() { SetPlayerObject(); }

void GameManager::ChangeSteeringWheel() {}

void GameManager::PrepAICars() {}

void GameManager::HideAICarsForFakeLogin() {}

// Kinematic bodies are held in place on the grid, whatever their engines and the other cars do.
void GameManager::StopVexaControls() {
    for (sky::Vexa_CarController* car : sky::FindObjectsOfType<sky::Vexa_CarController>())
        if (car->rigid) car->rigid->isKinematic = true;
}

void GameManager::StartVexaControls() {
    for (sky::Vexa_CarController* car : sky::FindObjectsOfType<sky::Vexa_CarController>())
        if (car->rigid) car->rigid->isKinematic = false;
}

void GameManager::SetRaceIDs() {}

void GameManager::StartAICarReveals() {}

}  // namespace Olvex
