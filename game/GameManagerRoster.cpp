// The car roster steps of the game manager: which car the player drives, the AI field's models, hiding and
// revealing the AI cars, freezing and releasing every car, and numbering them for the standings.
//
// The selected car and wheel are ids from the profile file, so they are checked against the shop's lists: a
// bad one keeps the car or picture already in place (the old car goes only once its successor exists).
#include <string>

#include "economy/ShopManager.h"
#include "game/CarTemplateModel.h"
#include "game/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "race/AIDriver.h"
#include "race/PlayerScript.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"

namespace Olvex {

namespace {

// The item with id `index` of a shop list, or null (and an error line) when the profile names none there.
const ShopItem* ItemAt(const std::vector<ShopItem>& items, int32_t index, const char* what) {
    if (index >= 0 && size_t(index) < items.size()) return &items[size_t(index)];
    sky::Log::Error(std::string("The profile selects ") + what + " " + std::to_string(index) +
                    ", which the shop does not have (" + std::to_string(items.size()) +
                    " items); the one in place stays");
    return nullptr;
}

// A car on the grid stays where it is put: no speed left over, and physics does not move it.
void Freeze(sky::GameObject* car) {
    auto* controller = car->GetComponent<sky::Vexa_CarController>();
    sky::Rigidbody* body = controller ? controller->rigid.get() : car->GetComponent<sky::Rigidbody>();
    if (!body) return;
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->isKinematic = true;
}

// Gone from every search at once; the object itself is removed at the end of the frame.
void Remove(sky::GameObject* car) {
    car->SetActive(false);
    sky::Destroy(car);
}

void SetBadgeShown(AIDriver& car, bool on) {
    if (sky::GameObject* badge = car.identityBlob.get())
        if (auto* canvas = badge->GetComponent<sky::Canvas>()) canvas->SetEnabled(on);
}

void SetProjectedShadow(AIDriver& car, bool on) {
    if (auto* shadow = car.GetComponentInChildren<sky::BlobShadow>(true)) shadow->SetEnabled(on);
}

}  // namespace

// The car with the player script; with several, the last one the scene lists.
void GameManager::SetPlayerObject() {
    for (VehicleController* car : sky::FindObjectsOfType<VehicleController>()) {
        if (auto* script = car->GetComponent<PlayerScript>()) {
            playerObject = car->gameObject();
            script->SetCarID();
        }
    }
}

// The placed player's car makes way for the car selected in the shop, in its place on the grid.
void GameManager::SpawnNewCarForPlayer() {
    SetPlayerObject();
    sky::GameObject* old = playerObject.get();
    sky::Log::Info("Player car: " + (old ? old->name : std::string("none")));
    if (old) {
        sky::Log::Info("Instantiate new player car");
        if (sky::GameObject* car = MakeSelectedCar(*old)) {
            Remove(old);
            playerObject = car;
            if (auto* controller = car->GetComponent<VehicleController>()) controller->AdjustCarCamera();
            car->GetComponent<PlayerScript>()->SetCarID();
        }
    }
    CheckAIUniqueCars();
}

// A frozen copy of the selected car at `old`'s place under the level object, or null when the selection or its
// template cannot give a player's car.
sky::GameObject* GameManager::MakeSelectedCar(const sky::GameObject& old) {
    const ShopItem* item = ItemAt(sm->shopItems_1, activeProfile.activeShopItemType_1_Index, "car");
    if (!item) return nullptr;
    if (!item->itemPrefab) {
        sky::Log::Error("Shop car " + std::to_string(item->itemId) + " has no template; the car in place stays");
        return nullptr;
    }
    LevelConfig* level = lm->Current();
    sky::Transform* parent = level ? level->transform() : old.transform()->parent();
    sky::GameObject* car =
        sky::Instantiate(item->itemPrefab, old.transform()->position(), old.transform()->rotation(), parent);
    if (!car->GetComponent<VehicleController>() || !car->GetComponent<PlayerScript>()) {
        sky::Log::Error(item->itemPrefab->assetPath + " is not a player's car; the car in place stays");
        Remove(car);
        return nullptr;
    }
    Freeze(car);
    return car;
}

void GameManager::ChangeSteeringWheel() {
    sky::Image* wheel = swerveSteeringWheel.get();
    if (!wheel) return;
    if (const ShopItem* item = ItemAt(sm->shopItems_2, activeProfile.activeShopItemType_2_Index, "steering wheel"))
        wheel->sprite = item->itemPic;
}

// Marks the AI templates whose model is already on the grid; the marks are only cleared by a swap.
void GameManager::PrepAICars() {
    RaceManager* race = RaceManager::Instance();
    if (!race) return;
    const std::vector<AIDriver*> field = sky::FindObjectsOfType<AIDriver>();
    for (AiPrefab& slot : race->AI_prefabs) {
        if (!slot.prefab) continue;
        const std::string model = CarTemplateModel::Of(*slot.prefab).carID;
        for (AIDriver* ai : field)
            if (ai->carID == model) slot.isUsedInLevel = true;
    }
}

// No AI car races the player's model: the first one that does is swapped for a free model of its size class
// (one swap per call; the shop calls this again with every car it selects).
void GameManager::CheckAIUniqueCars() {
    RaceManager* race = RaceManager::Instance();
    PlayerScript* player = playerObject ? playerObject->GetComponent<PlayerScript>() : nullptr;
    if (!race || !player) return;
    const std::string playerModel = player->carID;
    for (AIDriver* ai : sky::FindObjectsOfType<AIDriver>()) {
        if (ai->carID != playerModel) continue;
        AiPrefab* slot = FreeSlotFor(*race, ai->carType, playerModel);
        if (!slot) continue;
        slot->isUsedInLevel = true;
        SetAIPrefabFree(ai);
        SwapAICar(*ai, slot->prefab);
        return;
    }
}

// The first template of the size class not on the grid, never of the player's own model.
AiPrefab* GameManager::FreeSlotFor(RaceManager& race, CarType carType, const std::string& playerModel) {
    for (AiPrefab& slot : race.AI_prefabs) {
        if (slot.isUsedInLevel || !slot.prefab) continue;
        const CarTemplateModel model = CarTemplateModel::Of(*slot.prefab);
        if (model.carType == carType && model.carID != playerModel) return &slot;
    }
    return nullptr;
}

// The copy takes the replaced car's place and track, frozen and hidden like the rest of the field. The replaced
// racer's identity goes back to the pool first, so the copy draws from a pool as full as the grid left it:
// however often the shop swaps, every AI car on the grid shows a racer of its own.
void GameManager::SwapAICar(AIDriver& replaced, const sky::TemplateRef& prefab) {
    if (RaceManager* race = RaceManager::Instance()) race->ReturnAiIdentity(std::move(replaced.raceIdentity));
    replaced.raceIdentity = {};
    sky::Transform* at = replaced.transform();
    sky::GameObject* copy = sky::Instantiate(prefab, at->position(), at->rotation(), at->parent());
    auto* driver = copy->GetComponent<AIDriver>();
    driver->waypointsContainer = replaced.waypointsContainer;
    Remove(replaced.gameObject());
    Freeze(copy);
    HideAICar(driver);
}

void GameManager::SetAIPrefabFree(AIDriver* ai) {
    RaceManager* race = RaceManager::Instance();
    if (!race || !ai) return;
    for (AiPrefab& slot : race->AI_prefabs)
        if (slot.prefab && CarTemplateModel::Of(*slot.prefab).carID == ai->carID) slot.isUsedInLevel = false;
}

void GameManager::HideAICarsForFakeLogin() {
    for (AIDriver* ai : sky::FindObjectsOfType<AIDriver>())
        HideAICar(ai);
}

// Invisible, badge and all; it keeps its colliders and its place on the grid.
void GameManager::HideAICar(AIDriver* aiCar) {
    if (!aiCar) return;
    SetBadgeShown(*aiCar, false);
    SetProjectedShadow(*aiCar, false);
    for (sky::MeshRenderer* renderer : aiCar->gameObject()->GetComponentsInChildren<sky::MeshRenderer>(true))
        renderer->SetEnabled(false);
}

// The car "joins" the race: after its delay (real time, so it happens even while the game is paused) it
// appears with its badge and effect, casting real shadows instead of the projected one.
sky::Coroutine GameManager::AICarLoginEffect(sky::Ref<AIDriver> aiCar, float delay) {
    co_await sky::WaitForSecondsRealtime(delay);
    AIDriver* car = aiCar.get();
    if (!car) co_return;  // swapped or knocked off the grid meanwhile
    SetBadgeShown(*car, true);
    SetProjectedShadow(*car, false);
    if (sky::ParticleSystem* fx = car->AILoginFX.get()) fx->Play();
    for (sky::MeshRenderer* renderer : car->gameObject()->GetComponentsInChildren<sky::MeshRenderer>(true)) {
        renderer->shadowCastingMode = sky::ShadowCastingMode::On;
        renderer->SetEnabled(true);
    }
}

// Each AI car's reveal with its own delay, drawn in scene order from 0..3 s (both ends).
void GameManager::StartAICarReveals() {
    for (AIDriver* ai : sky::FindObjectsOfType<AIDriver>())
        StartCoroutine(AICarLoginEffect(sky::Ref<AIDriver>(ai), sky::Random::Range(0.0f, 3.0f)));
}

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

}  // namespace Olvex
