#include "game/RaceStateHash.h"

#include <bit>
#include <cstdio>

#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "race/AIDriver.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"

namespace Olvex {
namespace {

// FNV-1a, 64 bits, fed value by value.
class Digest {
public:
    void Add(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            h_ = (h_ ^ uint8_t(v >> (8 * i))) * 0x100000001b3ull;
    }
    void Add(int32_t v) { Add(uint32_t(v), 4); }
    void Add(bool v) { Add(v ? 1u : 0u, 1); }
    void Add(float v) { Add(std::bit_cast<uint32_t>(v), 4); }
    void Add(const sky::Vec3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const sky::Quat& q) {
        Add(q.x);
        Add(q.y);
        Add(q.z);
        Add(q.w);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

void AddCar(Digest& d, VehicleController& car) {
    d.Add(car.transform()->position());
    d.Add(car.transform()->rotation());
    if (sky::Rigidbody* body = car.rigid.get()) {
        d.Add(body->velocity());
        d.Add(body->angularVelocity());
    }
    d.Add(car.raceProgress);
    d.Add(car.respawnPoint);
    d.Add(car.RaceID);
    d.Add(car.boost);
    d.Add(car.finishBrake);
    if (const auto* ai = car.GetComponent<AIDriver>()) {
        d.Add(ai->raceFinished);
        d.Add(ai->killed);
    }
}

}  // namespace

uint64_t RaceStateHash::Current() {
    Digest d;
    for (VehicleController* car : sky::FindObjectsOfType<VehicleController>())
        AddCar(d, *car);
    if (GameManager* game = GameManager::Instance()) {
        d.Add(game->inGame);
        d.Add(game->levelFinished);
        d.Add(game->levelScore);
        d.Add(game->levelBonusScore);
        d.Add(game->enemiesFinished);
        d.Add(game->LevelScore());
    }
    if (RaceManager* race = RaceManager::Instance()) {
        d.Add(race->playerPos);
        d.Add(race->AIkillCount);
    }
    for (uint32_t word : sky::Random::GetState())
        d.Add(word, 4);
    return d.value();
}

std::string RaceStateHash::Text(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace Olvex
