// The car roster steps of the game manager: which car the player drives, the AI field's models, hiding and
// revealing the AI cars, freezing and releasing every car, and numbering them for the standings.
//
// Freezing and releasing works on every car of the vehicle package; finding the player's car and numbering
// the cars for the standings on the race's cars. Swapping, hiding and revealing the AI field's models are
// still to come: those steps are called at their place in the level's life and do nothing yet.
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "race/PlayerScript.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"

namespace Olvex {

// The car with the player script; with several, the last one the scene lists.
void GameManager::SetPlayerObject() {
    for (VehicleController* car : sky::FindObjectsOfType<VehicleController>()) {
        if (auto* script = car->GetComponent<PlayerScript>()) {
            playerObject = car->gameObject();
            script->SetCarID();
        }
    }
}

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

// At "GO!": the player's car is number 0, the AI cars 1, 2, 3 ... in scene order, and every car joins the
// standings (afresh, should it run twice).
void GameManager::SetRaceIDs() {
    RaceManager* race = RaceManager::Instance();
    if (race) race->raceCars.clear();
    int32_t next = 1;
    for (VehicleController* car : sky::FindObjectsOfType<VehicleController>()) {
        car->RaceID = car->CompareTag("Player") ? 0 : next++;
        if (race) race->raceCars.emplace_back(car);
    }
}

void GameManager::StartAICarReveals() {}

}  // namespace Olvex
