// The game's waypoints on the scenario track: the checkpoint boxes, race progress and the player's respawn
// point with "Shortcut!", the AI teleport (its chance, its refusals in order, where it puts the car), and the
// waypoint trail laid by WayPointsIns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/Vexa_ChaseCamera.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/Checkpoint.h"
#include "race/GameplayFeedback.h"
#include "race/Out.h"
#include "race/RaceManager.h"
#include "race/Vexa_Waypoint.h"
#include "race/WayPointsIns.h"
#include "tests/race/RaceCarFixture.h"

namespace {

class WaypointTest : public ::testing::Test, public RaceCarFixture {
protected:
    WaypointTest() : RaceCarFixture(true) {
        // The in-race message and its label, wired before the feedback wakes (it refuses to run without one).
        sky::GameObject* menu = engine.CreateObject("Menu");
        menu->SetActive(false);
        label = engine.CreateObject("Feedback", menu->transform())->AddComponent<sky::Text>();
        menu->AddComponent<GameplayFeedback>()->label = label;
        menu->SetActive(true);
        // Waypoints 5 and 20 turned off the track's line: a box faces the next waypoint all the same, and the
        // last one (with no next) turns with its waypoint.
        for (int order : {5, 20})
            Wp(order)->transform()->SetRotation(sky::EulerToQuat({0, 40, 0}) * Wp(order)->transform()->rotation());
        engine.RunFrames(1, kFrame);  // the waypoints start: their checkpoint boxes
    }

    Vexa_Waypoint* Wp(int order) { return dynamic_cast<Vexa_Waypoint*>(track.container->waypoints[order - 1].get()); }
    sky::Vec3 At(int order) { return track.points[size_t(order - 1)]; }

    // The car's own collider enters checkpoint `order`; true when "Shortcut!" showed.
    bool Pass(sky::GameObject* car, int order) {
        label->text = "";
        Wp(order)->OnTriggerEnter(*car->GetComponent<sky::Collider>());
        return label->text == "Shortcut!";
    }

    // The player's camera: a chase-camera rig with its lens, looking from `from` toward `to`.
    sky::Camera* PlayerCamera() {
        if (!lens) {
            sky::GameObject* rig = engine.CreateObject("ChaseCamera");
            auto* chase = rig->AddComponent<sky::Vexa_ChaseCamera>();
            lens = engine.CreateObject("Lens", rig->transform())->AddComponent<sky::Camera>();
            sky::VehicleRegistry::Instance()->activePlayerCamera = chase;
        }
        return lens;
    }
    void Look(const sky::Vec3& from, const sky::Vec3& to) {
        PlayerCamera()->transform()->SetPositionAndRotation(from, sky::LookRotation(glm::normalize(to - from)));
    }

    sky::Text* label = nullptr;
    sky::Camera* lens = nullptr;
};

TEST_F(WaypointTest, CheckpointBoxStandsAcrossTheRoadOnItsWaypointFacingTheNext) {
    for (int order : {5, 20}) {
        Vexa_Waypoint* wp = Wp(order);
        ASSERT_EQ(wp->order, order);
        sky::GameObject* child = wp->checkPoint.get();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->name, "Checkpoint");
        EXPECT_EQ(child->transform()->parent(), wp->transform());
        EXPECT_EQ(child->layer, sky::Physics::kIgnoreRaycastLayer);
        EXPECT_EQ(child->GetComponent<Checkpoint>()->parentWaypoint.get(), wp);
        sky::BoxCollider* box = wp->checkPointTrigger.get();
        ASSERT_EQ(box, child->GetComponent<sky::BoxCollider>());
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(box->size, sky::Vec3(track.options.roadWidth, 6, 4));
        EXPECT_EQ(box->center, sky::Vec3(0, 3, 0));
        EXPECT_LT(glm::length(child->transform()->position() - At(order)), 1e-3f);
        if (order < 20) {
            const sky::Vec3 toNext = glm::normalize(At(order + 1) - At(order));
            EXPECT_GT(glm::dot(child->transform()->forward(), toNext), 0.9999f) << "faces the next waypoint";
        } else {
            EXPECT_GT(glm::dot(child->transform()->forward(), wp->transform()->forward()), 0.9999f)
                << "the last keeps its waypoint's rotation";
        }
    }
}

TEST_F(WaypointTest, ProgressAndRespawnPointFollowTheCheckpointsPassedWithShortcutOnAGap) {
    struct Case {
        const char* what;
        std::vector<int> passed;      // checkpoints in the order the player's car passes them
        std::set<int> noRespawn;      // waypoints whose useAsRespawnPoint is false
        int progress, respawn;        // afterwards
        std::vector<int> shortcutAt;  // the checkpoints that showed "Shortcut!"
    };
    const Case cases[] = {
        {"in order", {1, 2, 3}, {}, 3, 3, {}},
        {"one skipped", {1, 3}, {}, 3, 3, {3}},
        {"three skipped, then on", {1, 5, 6}, {}, 6, 6, {5}},
        {"backwards after 5", {1, 2, 3, 4, 5, 2}, {}, 2, 2, {}},
        {"a waypoint that is no respawn point", {1, 2, 3}, {2}, 3, 3, {3}},
    };
    sky::GameObject* player = Car(true);
    VehicleController* c = Controller(player);
    RunFor(kFrame);
    for (const Case& k : cases) {
        c->raceProgress = c->respawnPoint = 0;
        for (int order = 1; order <= 20; ++order)
            Wp(order)->useAsRespawnPoint = !k.noRespawn.count(order);
        std::vector<int> shown;
        for (int order : k.passed)
            if (Pass(player, order)) shown.push_back(order);
        EXPECT_EQ(c->raceProgress, k.progress) << k.what;
        EXPECT_EQ(c->respawnPoint, k.respawn) << k.what;
        EXPECT_EQ(shown, k.shortcutAt) << k.what;
    }
    // An AI car keeps its progress the same way and has no respawn point to move.
    sky::GameObject* ai = Car(false, 10, 5, "CarAI");
    EXPECT_FALSE(Pass(ai, 1) || Pass(ai, 3));
    EXPECT_EQ(Controller(ai)->raceProgress, 3);
    EXPECT_EQ(Controller(ai)->respawnPoint, 0);
}

TEST_F(WaypointTest, AnAiCarDrivingTheTrackPassesEveryCheckpointOnceInOrder) {
    host->inGame = true;
    sky::GameObject* ai = Car(false, 10, 0, "CarAI");
    VehicleController* c = Controller(ai);
    c->rigid->isKinematic = false;
    std::vector<int> seen;
    for (int i = 0; i < 90 * 50 && c->raceProgress < 20; ++i) {
        engine.RunFrames(1, kFrame);
        if (seen.empty() || seen.back() != c->raceProgress) seen.push_back(c->raceProgress);
    }
    std::vector<int> expected{0};
    for (int order = 1; order <= 20; ++order)
        expected.push_back(order);
    EXPECT_EQ(seen, expected);
}

TEST_F(WaypointTest, FarBehindAiCarIsTeleportedAboutHalfTheTimeAndNeverWithALeadOfFour) {
    sky::Random::InitState(7);
    sky::GameObject* player = Car(true);
    sky::GameObject* ai = Car(false, 10, 5, "CarAI");
    RunFor(kFrame);  // the player's car registers
    const sky::Vec3 home = ai->transform()->position();
    auto teleports = [&](int playerProgress, int trials) {
        int moved = 0;
        for (int i = 0; i < trials; ++i) {
            Controller(player)->raceProgress = playerProgress;
            Controller(ai)->raceProgress = 3;
            Wp(playerProgress - 1)->AITeleportAvailable = true;
            ai->transform()->SetPosition(home);
            Pass(ai, 4);
            if (glm::length(ai->transform()->position() - home) > 1) ++moved;
        }
        return moved;
    };
    EXPECT_EQ(teleports(8, 200), 0) << "a lead of 4 is not more than 4";
    const int moved = teleports(9, 400);
    EXPECT_GT(moved, 160) << "49 in 100 expected";
    EXPECT_LT(moved, 232) << "49 in 100 expected";
}

TEST_F(WaypointTest, TeleportPutsTheCarBetweenThePlayersLastTwoCheckpointsFacingTheNextAndUsesTheZone) {
    sky::GameObject* player = Car(true);
    Controller(player)->raceProgress = 9;  // the zone is waypoint 8, the target waypoint 9
    sky::GameObject* ai = Car(false, 10, 5, "CarAI");
    auto* driver = ai->GetComponent<AIDriver>();
    RunFor(kFrame);
    Wp(5)->TeleportAI(Controller(ai));
    const sky::Vec3 expected = (At(8) + At(9)) * 0.5f + sky::Vec3(0, 3, 0);
    EXPECT_LT(glm::length(ai->transform()->position() - expected), 1e-3f);
    sky::Vec3 toNext = At(9) - (At(8) + At(9)) * 0.5f;
    toNext = glm::normalize(sky::Vec3(toNext.x, 0, toNext.z));
    EXPECT_GT(glm::dot(ai->transform()->forward(), toNext), 0.9999f) << "facing waypoint 9, level";
    EXPECT_NEAR(ai->transform()->up().y, 1, 1e-5f) << "no pitch or roll";
    EXPECT_EQ(driver->currentWaypointIndex, 7);
    EXPECT_EQ(driver->targetWaypoint.get(), Wp(9));
    EXPECT_FALSE(Wp(8)->AITeleportAvailable);
    EXPECT_TRUE(Wp(9)->AITeleportAvailable);

    // Once the race runs it drives on from there to the end.
    host->inGame = true;
    Controller(ai)->rigid->isKinematic = false;
    RunFor(40);
    EXPECT_TRUE(driver->reachedLastWaypoint());
}

TEST_F(WaypointTest, TeleportRefusalsComeInOrderWithTheirTextsAndChangeNothing) {
    struct Case {
        const char* what;
        int playerProgress;
        bool seen;      // the camera looks at the zone
        bool zoneUsed;  // another AI car took the zone before
        const char* text;
    };
    const char* kSeen = "Camera rendering AI teleport zone";
    const char* kRange = "AI teleport zone is out of allowed range";
    const char* kUsed = "AI teleport zone is used by another AI";
    const Case cases[] = {
        {"seen, too near the finish and used", 19, true, true, kSeen},
        {"too near the finish and used", 19, false, true, kRange},
        {"the last place allowed, used", 18, false, true, kUsed},
        {"used", 10, false, true, kUsed},
    };
    sky::GameObject* player = Car(true);
    sky::GameObject* ai = Car(false, 10, 5, "CarAI");
    RunFor(1);  // registered, settled and held
    const sky::Vec3 home = ai->transform()->position();
    for (const Case& k : cases) {
        Controller(player)->raceProgress = k.playerProgress;
        const sky::Vec3 zone = At(k.playerProgress - 1);
        // Above and behind the zone looking at it, or looking the other way.
        const sky::Vec3 eye = zone + sky::Vec3(0, 20, -30);
        Look(eye, k.seen ? zone : eye * 2.0f - zone);
        for (int order = 1; order <= 20; ++order)
            Wp(order)->AITeleportAvailable = !(k.zoneUsed && order == k.playerProgress - 1);
        sky::LogCapture log;
        Wp(3)->TeleportAI(Controller(ai));
        for (const char* t : {kSeen, kRange, kUsed})
            EXPECT_EQ(log.Count(t), std::string(t) == k.text ? 1 : 0) << k.what << ": " << t;
        EXPECT_EQ(ai->transform()->position(), home) << k.what;
    }
    // The zone waypoint is gone: nothing is said and nothing moves.
    Controller(player)->raceProgress = 10;
    Look(At(9) + sky::Vec3(0, 20, -30), At(9) + sky::Vec3(0, 40, -60));
    engine.Destroy(Wp(9));
    engine.RunFrames(1, kFrame);
    sky::LogCapture log;
    Wp(3)->TeleportAI(Controller(ai));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ai->transform()->position(), home);
}

// The race manager with its two labels, wired before it wakes.
RaceManager* MakeRaceManager(sky::Engine& engine) {
    sky::GameObject* o = engine.CreateObject("Race");
    o->SetActive(false);
    auto* race = o->AddComponent<RaceManager>();
    race->racePositionLabel = engine.CreateObject("Position", o->transform())->AddComponent<sky::Text>();
    race->enemyKillCountLabel = engine.CreateObject("Kills", o->transform())->AddComponent<sky::Text>();
    o->SetActive(true);
    return race;
}

TEST_F(WaypointTest, AnAiCarFallingIntoAnOutVolumeFreezesAndCountsOnceAsAKnockOutOnlyWithinItsHitWindow) {
    RaceManager* race = MakeRaceManager(engine);
    sky::GameObject* volumes = engine.CreateObject("Fall Off");
    Out* first = volumes->AddComponent<Out>();
    Out* second = engine.CreateObject("Fall Off 2")->AddComponent<Out>();
    sky::GameObject* hit = Car(false, 10, -5, "CarHit");
    sky::GameObject* clean = Car(false, 10, 5, "CarClean");
    sky::GameObject* player = Car(true, 20);
    RunFor(kFrame);
    hit->GetComponent<AIDriver>()->hitActive = true;  // the player's hit opened its window
    for (Out* volume : {first, second}) {
        volume->OnTriggerEnter(*hit->GetComponent<sky::Collider>());
        volume->OnTriggerEnter(*clean->GetComponent<sky::Collider>());
        volume->OnTriggerEnter(*player->GetComponent<sky::Collider>());
    }
    EXPECT_EQ(race->AIkillCount, 1) << "counted once, however many volumes it falls through";
    EXPECT_TRUE(hit->GetComponent<AIDriver>()->killed);
    EXPECT_EQ(race->enemyKillCountLabel->text, "x1");
    EXPECT_TRUE(Controller(hit)->rigid->isKinematic);
    EXPECT_TRUE(Controller(clean)->rigid->isKinematic) << "frozen all the same";
    EXPECT_FALSE(clean->GetComponent<AIDriver>()->killed);
    Controller(player)->rigid->isKinematic = false;
    first->OnTriggerEnter(*player->GetComponent<sky::Collider>());
    EXPECT_FALSE(Controller(player)->rigid->isKinematic) << "the player's car handles its own fall";

    // Something tagged "AI" that is no car (no body of its own): nothing happens to it or the count.
    sky::GameObject* debris = engine.CreateObject("Debris");
    debris->tag = "AI";
    auto* box = debris->AddComponent<sky::BoxCollider>();
    first->OnTriggerEnter(*box);
    EXPECT_EQ(race->AIkillCount, 1);
}

TEST_F(WaypointTest, AnAiCarShovedOffTheRoadWithinItsWindowFallsIntoTheTracksVolumeAndCounts) {
    RaceManager* race = MakeRaceManager(engine);
    track.fallOff->AddComponent<Out>();
    host->inGame = true;
    sky::GameObject* ai = Car(false, 10, 0, "CarAI");
    RunFor(kFrame);
    // Pushed off the side, 5 m beyond the edge.
    const sky::Vec3 side = glm::normalize(glm::cross(sky::Vec3(0, 1, 0), At(2) - At(1)));
    ai->transform()->SetPosition(At(3) + side * (track.options.roadWidth / 2 + 5) + sky::Vec3(0, 1, 0));
    ai->GetComponent<AIDriver>()->HitByPlayer();
    RunFor(4);
    EXPECT_EQ(race->AIkillCount, 1);
    EXPECT_TRUE(Controller(ai)->rigid->isKinematic);
}

TEST(WayPointsInsTest, LaysACopyWhereItStartsAndOneEachTimeItHasMovedItsSpacing) {
    sky::Engine engine;
    sky::GameObject* holder = engine.CreateObject("Trail");
    sky::GameObject* layer = engine.CreateObject("Layer");
    layer->SetActive(false);
    auto* ins = layer->AddComponent<WayPointsIns>();
    ins->WpObj = sky::Template::FromJson(sky::Json{{"name", "Mark"}}, "templates/track/Mark.json");
    ins->DistToIns = 5;
    ins->wayPointHolder = holder->transform();
    layer->transform()->SetPosition(sky::Vec3(1, 0, 0));
    layer->SetActive(true);
    engine.RunFrames(1);
    ASSERT_EQ(holder->transform()->childCount(), 1);
    // 3 m a frame along z: copies at 6 (6 >= 5), 12, 18, 24 and 30 m.
    for (int i = 1; i <= 10; ++i) {
        layer->transform()->SetPosition(sky::Vec3(1, 0, 3.0f * float(i)));
        engine.RunFrames(1);
    }
    std::vector<float> at;
    for (sky::Transform* t : holder->transform()->children())
        at.push_back(t->position().z);
    EXPECT_EQ(at, (std::vector<float>{0, 6, 12, 18, 24, 30}));
    EXPECT_EQ(ins->StartP, sky::Vec3(1, 0, 30));
    EXPECT_EQ(holder->transform()->GetChild(0)->rotation(), sky::Quat(1, 0, 0, 0));
}

TEST(WayPointsInsTest, SpacingOfZeroOrLessIsRefusedAtLoad) {
    for (float spacing : {0.0f, -2.0f}) {
        sky::Engine engine;
        const sky::Json scene = {
            {"name", "Trail"},
            {"objects",
             sky::Json::array(
                 {{{"name", "Layer"},
                   {"components", sky::Json::array({{{"type", "WayPointsIns"}, {"DistToIns", spacing}}})}}})}};
        try {
            engine.LoadSceneFromJson(scene, "scenes/Trail.json");
            ADD_FAILURE() << "a spacing of " << spacing << " was accepted";
        } catch (const sky::DataError& e) {
            EXPECT_EQ(e.field, "DistToIns");
            EXPECT_EQ(e.objectPath, "Layer");
        }
    }
}

}  // namespace
