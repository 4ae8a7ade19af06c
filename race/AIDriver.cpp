#include "race/AIDriver.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_TrackPoint.h"
#include "race/BlobFollow.h"
#include "race/CarId.h"
#include "race/Flag.h"
#include "race/RaceHost.h"
#include "race/RaceManager.h"

SKY_REGISTER(AIDriver) {
    t.Base<sky::Vexa_AIController>();
    t.Field("hitTimer", &AIDriver::hitTimer);
    t.Field("hitActive", &AIDriver::hitActive);
    t.Field("hitCoolDown", &AIDriver::hitCoolDown);
    t.Field("killed", &AIDriver::killed);
    t.Field("raceFinished", &AIDriver::raceFinished);
    t.Field("identityBlob", &AIDriver::identityBlob);
    t.Field("raceIdentity", &AIDriver::raceIdentity);
    t.Field("carID", &AIDriver::carID);
    t.Field("carType", &AIDriver::carType);
    t.Field("AILoginFX", &AIDriver::AILoginFX);
    t.Method("SetCarID", &AIDriver::SetCarID);
    t.Method("TeleportAI", &AIDriver::TeleportAI);
    t.Method("HitByPlayer", &AIDriver::HitByPlayer);
}

void AIDriver::Awake() {
    sky::Vexa_AIController::Awake();
    TakeIdentity();
    // Ids are ready before any start-up step: the roster reads them when it prepares the level.
    SetCarID();
}

void AIDriver::TakeIdentity() {
    if (auto* canvas = GetComponentInChildren<sky::Canvas>(true)) identityBlob = canvas->gameObject();
    if (RaceManager* race = RaceManager::Instance()) raceIdentity = race->GetRandomAiIdentity();
    sky::GameObject* badge = identityBlob.get();
    if (!badge) return;
    if (auto* tag = badge->GetComponentInChildren<Flag>(true)) {
        WearTag(*tag);
        return;
    }
    // The badge's first child shows the flag, its second the name; a missing one is left out.
    const auto& children = badge->transform()->children();
    if (children.size() > 0)
        if (auto* flag = children[0]->gameObject()->GetComponent<sky::Image>()) flag->sprite = raceIdentity.flag;
    if (children.size() > 1)
        if (auto* name = children[1]->gameObject()->GetComponent<sky::Text>()) name->text = raceIdentity.name;
}

// The name tag follows this car over its badge anchor (the car itself without one) and shows while its body
// is in view; its only flag and name are the racer's, so the tag's own draw at start-up picks them. The car's
// BlobFollow, if it has one, keeps the anchor over it.
void AIDriver::WearTag(Flag& tag) {
    sky::Transform* anchor = transform()->Find("NameTagAnchor");
    tag.target = anchor ? anchor : transform();
    tag.Flags = {raceIdentity.flag};
    tag.Names = {raceIdentity.name};
    sky::MeshRenderer* body = nullptr;
    for (sky::MeshRenderer* r : gameObject()->GetComponentsInChildren<sky::MeshRenderer>(true))
        if (!body || r->gameObject()->name == "Body") body = r;
    tag.mesh = body;
    // The anchor is kept straight over the car, so the tag does not swing round with a car that rolls over.
    if (auto* follow = GetComponent<BlobFollow>()) {
        if (!follow->blob) follow->blob = anchor ? anchor->gameObject() : nullptr;
        if (!follow->playerCoM) follow->playerCoM = transform();
    }
}

void AIDriver::Update() {
    sky::Vexa_AIController::Update();
    PutTagAwayAfterTheRace();
}

// Won or failed, the race is over: the names would only show through the results views.
void AIDriver::PutTagAwayAfterTheRace() {
    if (tagPutAway_) return;
    RaceHost* host = RaceHost::Current();
    if (host && host->IsInGame()) {
        raced_ = true;
        return;
    }
    if (!raced_ || !identityBlob) return;
    if (auto* canvas = identityBlob->GetComponent<sky::Canvas>()) canvas->SetEnabled(false);
    tagPutAway_ = true;
}

void AIDriver::SetCarID() { carID = CarIdFromName(gameObject()->name); }

bool AIDriver::DriveGate() {
    RaceHost* host = RaceHost::Current();
    return host && host->IsInGame() && car && car->canControl;
}

void AIDriver::TeleportAI(sky::Ref<sky::Vexa_TrackPoint> wp, int32_t index, sky::Vec3 pos) {
    sky::NavMeshAgent* agent = navigationAgent.get();
    if (agent) agent->Warp(pos);
    currentWaypointIndex = index;
    targetWaypoint = wp;
    if (agent && wp && agent->isOnNavMesh()) agent->SetDestination(wp->transform()->position());
}

// ---- knock-out window -----------------------------------------------------------------------------------------

void AIDriver::HitByPlayer() {
    // A new hit restarts the window: it ends hitCoolDown after the latest hit.
    StopCoroutine(hitWindow_);
    hitWindow_ = StartCoroutine(HitWindow());
}

sky::Coroutine AIDriver::HitWindow() {
    hitActive = true;
    co_await sky::WaitForSecondsRealtime(hitCoolDown);
    hitActive = false;
}

// ---- finish ---------------------------------------------------------------------------------------------------

void AIDriver::OnTriggerEnter(sky::Collider& other) {
    sky::Vexa_AIController::OnTriggerEnter(other);  // brake zones
    if (!other.gameObject()->CompareTag("FN")) return;
    RaceHost* host = RaceHost::Current();
    if (!host || !host->IsInGame() || raceFinished || host->IsLevelFinished()) return;
    raceFinished = true;
    StartCoroutine(CountFinish());
}

sky::Coroutine AIDriver::CountFinish() {
    co_await sky::WaitForSeconds(kFinishCountDelay);
    // A level already won or failed meanwhile counts no more finishers.
    RaceHost* host = RaceHost::Current();
    if (host && host->IsInGame()) host->AddCountToFinishedEnemies();
}
