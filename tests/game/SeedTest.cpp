// Seeds that mean something, on the shipped first level with every game component: what the race draws
// (each AI racer's identity, the moment each AI car appears on the grid, the race itself down to the state
// hash) is the same for one seed however often it runs, and two seeds draw differently.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/RaceStateHash.h"
#include "platform/core/Engine.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/SceneCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/Vexa_Autopilot.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "race/AIDriver.h"
#include "tests/persistence/TempDataDir.h"

namespace {

struct Drawn {
    std::vector<std::string> identities;  // each AI car's racer, in scene order
    std::vector<int> revealFrames;        // the frame each AI car appeared on the grid after Play
    std::string hash;                     // the race's state where it ended
    bool operator==(const Drawn&) const = default;
};

// One launch of the game with `seed`: Play, the player's car on the autopilot, the race to its end.
Drawn Race(uint64_t seed) {
    TempDataDir dir;
    sky::SceneCache::Clear();
    sky::Random::InitState(seed);
    sky::Project::Load();
    sky::Engine engine;
    sky::ModuleOptions options;
    options.headless = true;
    sky::ModuleRegistry::InstallModules(engine, options);
    engine.SetBuildScenes(sky::Project::scenes());
    engine.LoadSceneNow(1);
    engine.RunFrames(2);
    sky::Vexa_InputManager::Ensure(engine).SetPlayerDriver(std::make_shared<sky::Vexa_Autopilot>());
    Olvex::GameManager* gm = Olvex::GameManager::Instance();
    // The level's AI cars, hidden on the grid until each one's reveal turns its renderers on.
    std::vector<AIDriver*> cars = engine.FindObjectsOfType<AIDriver>();
    std::vector<int> revealed(cars.size(), -1);
    auto shown = [](AIDriver* ai) {
        for (sky::MeshRenderer* r : ai->gameObject()->GetComponentsInChildren<sky::MeshRenderer>(true))
            if (r->enabled()) return true;
        return false;
    };
    Drawn d;
    gm->StartGameAtCurrentLevel();
    bool raced = false;
    for (int frame = 0; frame < 60 * 120 && !(raced && !gm->inGame); ++frame) {
        engine.Frame(1.0 / 60);
        raced = raced || gm->inGame;
        for (size_t i = 0; i < cars.size(); ++i)
            if (revealed[i] < 0 && shown(cars[i])) revealed[i] = frame;
    }
    EXPECT_TRUE(raced && !gm->inGame) << "seed " << seed << ": the race did not end";
    for (size_t i = 0; i < cars.size(); ++i) {
        d.identities.push_back(cars[i]->raceIdentity.name);
        d.revealFrames.push_back(revealed[i]);
    }
    d.hash = Olvex::RaceStateHash::Text(Olvex::RaceStateHash::Current());
    sky::SceneCache::Clear();
    return d;
}

TEST(Seeds, OneSeedDrawsOneRaceAndTwoSeedsDrawTwo) {
    const Drawn first = Race(1), again = Race(1), other = Race(2);
    ASSERT_EQ(first.identities.size(), 7u) << "the level's AI field";
    EXPECT_EQ(first, again) << "the same seed, another race";
    EXPECT_NE(first.identities, other.identities);
    EXPECT_NE(first.revealFrames, other.revealFrames);
    EXPECT_NE(first.hash, other.hash);
    for (int frame : first.revealFrames) {
        EXPECT_GE(frame, 0) << "an AI car never appeared";
        EXPECT_LE(frame, 3 * 60 + 1) << "revealed within 3 s";
    }
}

}  // namespace
