#include "race/Out.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "race/AIDriver.h"
#include "race/RaceManager.h"

SKY_REGISTER(Out) {}

void Out::OnTriggerEnter(sky::Collider& other) {
    if (!other.CompareTag("AI")) return;
    // An "AI" collider without the car's body or driver on its own object is not a car: skipped.
    auto* body = other.gameObject()->GetComponent<sky::Rigidbody>();
    if (!body) return;
    body->isKinematic = true;
    auto* driver = other.gameObject()->GetComponent<AIDriver>();
    // Out of the race, knocked out or not: its name no longer hangs over the track.
    if (sky::GameObject* badge = driver ? driver->identityBlob.get() : nullptr)
        if (auto* canvas = badge->GetComponent<sky::Canvas>()) canvas->SetEnabled(false);
    if (!driver || driver->killed || !driver->hitActive) return;
    if (RaceManager* race = RaceManager::Instance()) race->AddEnemyKillCount();
    driver->killed = true;  // counted once, however many volumes it falls through
}
