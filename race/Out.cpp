#include "race/Out.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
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
    if (!driver || driver->killed || !driver->hitActive) return;
    if (RaceManager* race = RaceManager::Instance()) race->AddEnemyKillCount();
    driver->killed = true;  // counted once, however many volumes it falls through
}
