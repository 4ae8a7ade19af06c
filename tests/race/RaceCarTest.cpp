// The game's cars on the scenario track: the frozen start, the finish brake, the start boost, the player's hit
// and the knock-out window, the AI finish, the player's finish and win, the respawn and the road contact, the
// wind effect of the race camera and the AI teleport.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/ChaseCamera.h"
#include "race/FinishPlatform.h"
#include "race/TurboGaugeTapper.h"
#include "tests/race/RaceCarFixture.h"

namespace {

class RaceCarTest : public ::testing::Test, public RaceCarFixture {};

TEST_F(RaceCarTest, BeforeGoACarOnAllItsWheelsIsHeldAndDoesNotDrive) {
    playerInputs->values = sky::Vexa_Inputs{1, 0, 0};
    sky::GameObject* car = Car(true);
    VehicleController* c = Controller(car);
    RunFor(2);
    EXPECT_TRUE(c->rigid->isKinematic);
    EXPECT_TRUE(c->AllWheelsGrounded());
    const sky::Vec3 held = car->transform()->position();
    RunFor(1);
    EXPECT_EQ(car->transform()->position(), held);
    // "GO!": released, it drives.
    host->inGame = true;
    c->rigid->isKinematic = false;
    RunFor(2);
    EXPECT_GT(glm::length(car->transform()->position() - held), 5);
}

TEST_F(RaceCarTest, FinishBrakeStopsACarAtFullTouchThrottle) {
    host->inGame = true;
    host->levelFinished = true;  // the player has finished: this test watches the brake alone
    playerInputs->values = sky::Vexa_Inputs{1, 0, 0};
    sky::GameObject* car = Car(true);
    VehicleController* c = Controller(car);
    Zone("FN", 3);
    for (int i = 0; i < 1000 && !c->finishBrake; ++i)
        RunFor(kFrame);
    ASSERT_TRUE(c->finishBrake);
    EXPECT_GT(c->speed, 40);
    RunFor(5);
    EXPECT_LT(c->speed, 1);
    EXPECT_FLOAT_EQ(c->inputs.brakeInput, 1);
    EXPECT_FLOAT_EQ(c->inputs.throttleInput, 0);
}

TEST_F(RaceCarTest, StartBoostFromTheGaugeGivesPerfectStartOnceAndSpendsTheReserve) {
    auto* gauge = engine.CreateObject("Needle")->AddComponent<TurboGaugeTapper>();
    host->gauge = gauge;
    host->inGame = true;  // the gauge is frozen from "GO!" on
    playerInputs->values = sky::Vexa_Inputs{1, 0, 0};
    RunFor(kFrame);
    gauge->turbo = -155;
    sky::GameObject* car = Car(true);
    VehicleController* c = Controller(car);
    auto* script = car->GetComponent<PlayerScript>();
    RunFor(1);
    EXPECT_TRUE(c->isBoosting);
    EXPECT_TRUE(c->turboUI);
    EXPECT_TRUE(script->introBoostFXPlaying);
    EXPECT_EQ(host->levelScore, VehicleController::kPerfectStartBonus);
    EXPECT_EQ(host->shownScore, VehicleController::kPerfectStartBonus) << "the score labels follow the bonus";
    EXPECT_NEAR(c->boost, 100 - c->settings.boostConsumption, 2);
    RunFor(3.5);  // the reserve runs down to 5 and is never refilled
    EXPECT_FALSE(c->isBoosting);
    EXPECT_LE(c->boost, VehicleController::kBoostMinReserve);
    EXPECT_EQ(host->levelScore, VehicleController::kPerfectStartBonus);
    EXPECT_TRUE(script->introBoostFXPlaying);
    RunFor(3.2);
    EXPECT_FALSE(script->introBoostFXPlaying) << "the effects stop 3 s after the boost";
}

TEST_F(RaceCarTest, PerfectStartShowsItsMessage) {
    AddStandingsAndFeedback();
    auto* gauge = engine.CreateObject("Needle")->AddComponent<TurboGaugeTapper>();
    host->gauge = gauge;
    host->inGame = true;
    RunFor(kFrame);
    gauge->turbo = -160;
    Car(true);
    RunFor(0.5);
    EXPECT_EQ(feedback->label->text, "Perfect Start!");
    EXPECT_TRUE(feedback->label->gameObject()->activeSelf());
}

TEST_F(RaceCarTest, RaceCameraTakesTheCarsSizeValuesAndWidensWhileBoosting) {
    auto* cam = engine.CreateObject("RaceCamera")->AddComponent<ChaseCamera>();
    auto* gauge = engine.CreateObject("Needle")->AddComponent<TurboGaugeTapper>();
    host->gauge = gauge;
    host->inGame = true;
    RunFor(kFrame);
    gauge->turbo = -160;
    sky::GameObject* car = Car(true);
    VehicleController* c = Controller(car);
    EXPECT_EQ(c->playerCam.get(), cam);
    EXPECT_EQ(c->playerScript.get(), car->GetComponent<PlayerScript>());
    EXPECT_FLOAT_EQ(cam->minimumFOV, 100);  // a small car
    EXPECT_FLOAT_EQ(cam->maximumFOV, 110);
    EXPECT_FLOAT_EQ(cam->height, 4);
    EXPECT_FLOAT_EQ(cam->lookAtHeight, 3.2f) << "it looks nearly level over the car";
    RunFor(2);
    EXPECT_NEAR(cam->minimumFOV, 110, 0.5f);
    EXPECT_NEAR(cam->maximumFOV, 120, 0.5f);
    RunFor(4);  // the reserve spent: back to the car's own values
    EXPECT_NEAR(cam->minimumFOV, 100, 0.5f);
    EXPECT_NEAR(cam->maximumFOV, 110, 0.5f);
}

TEST_F(RaceCarTest, ForceBreakHoldsTheBoostInputAtFull) {
    host->inGame = true;
    sky::GameObject* ai = Car(false, 10, 0, "CarA");
    VehicleController* c = Controller(ai);
    RunFor(1);
    EXPECT_FLOAT_EQ(c->inputs.boostInput, 0);
    c->forceBreak = true;
    RunFor(1);
    EXPECT_FLOAT_EQ(c->inputs.boostInput, 1);
    EXPECT_TRUE(c->isBoosting);
    EXPECT_LT(c->boost, 100);
}

TEST_F(RaceCarTest, NoPerfectStartWithTheReserveAtFiveOrWithTheNeedleOutside) {
    for (float needle : {-155.0f, -100.0f}) {
        auto* gauge = engine.CreateObject("Needle")->AddComponent<TurboGaugeTapper>();
        host->gauge = gauge;
        host->inGame = true;
        RunFor(kFrame);
        gauge->turbo = needle;
        sky::GameObject* car = Car(true, 10, needle < -150 ? -4.0f : 4.0f);
        VehicleController* c = Controller(car);
        if (needle < -150) c->boost = VehicleController::kBoostMinReserve;
        RunFor(1);
        EXPECT_FALSE(c->turboUI) << needle;
        EXPECT_EQ(host->levelScore, 0) << needle;
        sky::Destroy(car);
        RunFor(kFrame);
    }
}

TEST_F(RaceCarTest, PlayerHitPushesTheAiCarAndOpensItsKnockOutWindow) {
    host->inGame = true;
    sky::GameObject* ai = Car(false, -25, 0, "CarA");
    auto* driver = ai->GetComponent<AIDriver>();
    Controller(ai)->canControl = false;  // it stands in the way
    driver->hitCoolDown = 2;
    playerInputs->values = sky::Vexa_Inputs{1, 0, 0};
    Car(true, 10);
    for (int i = 0; i < 500 && !driver->hitActive; ++i)
        RunFor(kFrame);
    ASSERT_TRUE(driver->hitActive);
    RunFor(kFrame);
    EXPECT_GT(glm::length(ai->GetComponent<sky::Rigidbody>()->velocity()), 8) << "pushed away";
    RunFor(1.5);
    playerInputs->values = sky::Vexa_Inputs{0, 1, 0};
    EXPECT_TRUE(driver->hitActive);
    RunFor(0.6);
    EXPECT_FALSE(driver->hitActive) << "the window closes hitCoolDown after the hit";
}

TEST_F(RaceCarTest, OverlappingHitsKeepTheWindowOpenUntilTheLatestHitsEnd) {
    sky::GameObject* ai = Car(false, 10, 0, "CarA");
    auto* driver = ai->GetComponent<AIDriver>();
    driver->hitCoolDown = 2;
    driver->HitByPlayer();
    RunFor(1);
    driver->HitByPlayer();
    RunFor(1.5);
    EXPECT_TRUE(driver->hitActive) << "2.5 s after the first hit, 1.5 s after the second";
    RunFor(0.6);
    EXPECT_FALSE(driver->hitActive);
}

TEST_F(RaceCarTest, AHitWithoutDirectionPushesNothing) {
    host->inGame = true;
    sky::GameObject* ai = Car(false, -10, 0, "CarA");
    sky::GameObject* player = Car(true, 10);
    RunFor(0.5);
    sky::Collision hit;
    hit.rigidbody = ai->GetComponent<sky::Rigidbody>();
    hit.gameObject = ai;
    hit.transform = ai->transform();
    hit.relativeVelocity = sky::Vec3(0, 0, 20);
    sky::ContactPoint contact;
    contact.point = player->transform()->position();  // at the car's own origin
    hit.contacts.push_back(contact);
    Controller(player)->OnCollisionEnter(hit);
    RunFor(kFrame);
    const sky::Vec3 v = ai->GetComponent<sky::Rigidbody>()->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_TRUE(ai->GetComponent<AIDriver>()->hitActive);
}

TEST_F(RaceCarTest, AiFinishCountsOneSecondLaterOnlyWhileTheRaceRuns) {
    struct Case {
        bool inGame, levelFinished, endsDuringWait;
        int counted;
    };
    const Case cases[] = {
        {true, false, false, 1},   // counted once, one second later
        {false, false, false, 0},  // before "GO!"
        {true, true, false, 0},    // after the player finished
        {true, false, true, 0},    // the level ended (won or failed) during the wait
    };
    sky::Collider* finish = Zone("FN", 5)->GetComponent<sky::Collider>();
    int n = 0;
    for (const Case& c : cases) {
        host->inGame = c.inGame;
        host->levelFinished = c.levelFinished;
        host->finishedEnemies = 0;
        auto* driver = Car(false, 10, -8.0f + 4 * float(n), "CarA" + std::to_string(n))->GetComponent<AIDriver>();
        ++n;
        driver->OnTriggerEnter(*finish);
        driver->OnTriggerEnter(*finish);  // a second collider of the car, or a second crossing
        RunFor(0.9);
        EXPECT_EQ(host->finishedEnemies, 0);
        if (c.endsDuringWait) host->inGame = false;
        RunFor(0.2);
        EXPECT_EQ(host->finishedEnemies, c.counted) << n;
    }
}

TEST_F(RaceCarTest, PlayerFinishAddsTheBonusAndWinsOneSecondLaterOnce) {
    host->inGame = true;
    sky::GameObject* car = Car(true);
    auto* script = car->GetComponent<PlayerScript>();
    sky::GameObject* finish = Zone("FN", 5);
    auto* platform = finish->AddComponent<FinishPlatform>();
    auto* fx = engine.CreateObject("Fireworks")->AddComponent<sky::ParticleSystem>();
    platform->winFXList.emplace_back(fx);
    RunFor(kFrame);
    EXPECT_FALSE(fx->isPlaying());
    script->OnTriggerEnter(*finish->GetComponent<sky::Collider>());
    EXPECT_TRUE(host->levelFinished);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(host->levelScore, PlayerScript::kFinishBonus);
    script->OnTriggerEnter(*finish->GetComponent<sky::Collider>());  // again: no second win
    RunFor(0.9);
    EXPECT_EQ(host->wins, 0);
    RunFor(0.2);
    EXPECT_EQ(host->wins, 1);
    RunFor(2);
    EXPECT_EQ(host->wins, 1);
    EXPECT_EQ(host->levelScore, PlayerScript::kFinishBonus);
}

TEST_F(RaceCarTest, FinishBonusesFollowThePlaceAndMultiplyByTwoKnockOutsOrMore) {
    struct Case {
        int32_t place, kills;
        bool perfectStart;
        int32_t score;
    };
    const Case cases[] = {
        {1, 0, false, 150}, {2, 1, false, 100}, {1, 3, false, 450}, {1, 2, true, 350},
        {3, 0, false, 75},  {4, 0, false, 50},  {4, 1, false, 50},  {12, 5, false, 250},
    };
    AddStandingsAndFeedback();
    host->inGame = true;
    auto* script = Car(true)->GetComponent<PlayerScript>();
    sky::Collider* finish = Zone("FN", 5)->GetComponent<sky::Collider>();
    RunFor(kFrame);
    for (const Case& c : cases) {
        host->levelFinished = false;
        host->levelScore = c.perfectStart ? VehicleController::kPerfectStartBonus : 0;
        race->playerPos = c.place;
        race->AIkillCount = c.kills;
        script->OnTriggerEnter(*finish);
        EXPECT_EQ(host->levelScore, c.score) << c.place << " with " << c.kills;
    }
}

TEST_F(RaceCarTest, EachAiRacerDrawsItsOwnIdentityOntoItsBadge) {
    AddStandingsAndFeedback();
    for (const char* name : {"Mara", "Jonas"}) {
        AiIdentitiy id;
        id.name = name;
        id.flag = std::make_shared<sky::Sprite>();
        race->aiIdentities.push_back(id);
    }
    std::vector<AIDriver*> drivers;
    std::vector<sky::Image*> flags;
    std::vector<sky::Text*> names;
    for (int i = 0; i < 3; ++i) {
        // A car with its badge: a canvas holding the flag picture and the name.
        sky::GameObject* car = engine.CreateObject("Car" + std::to_string(i));
        sky::GameObject* badge = engine.CreateObject("Badge", car->transform());
        badge->AddComponent<sky::Canvas>();
        flags.push_back(engine.CreateObject("Flag", badge->transform())->AddComponent<sky::Image>());
        names.push_back(engine.CreateObject("Name", badge->transform())->AddComponent<sky::Text>());
        drivers.push_back(car->AddComponent<AIDriver>());
    }
    EXPECT_NE(drivers[0]->raceIdentity.name, drivers[1]->raceIdentity.name);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(drivers[size_t(i)]->identityBlob.get(), flags[size_t(i)]->transform()->parent()->gameObject());
        EXPECT_EQ(names[size_t(i)]->text, drivers[size_t(i)]->raceIdentity.name);
        EXPECT_EQ(flags[size_t(i)]->sprite, drivers[size_t(i)]->raceIdentity.flag);
        EXPECT_TRUE(names[size_t(i)]->text == "Mara" || names[size_t(i)]->text == "Jonas");
    }
    EXPECT_EQ(drivers[2]->raceIdentity.name, "");  // the pool ran dry: a blank racer
    EXPECT_EQ(names[2]->text, "");
    EXPECT_EQ(drivers[2]->carID, "2");
}

TEST_F(RaceCarTest, NoWinAfterAFailDuringTheWaitNorWithoutTheRace) {
    sky::GameObject* car = Car(true);
    auto* script = car->GetComponent<PlayerScript>();
    sky::Collider* finish = Zone("FN", 5)->GetComponent<sky::Collider>();  // no FinishPlatform: still wins
    script->OnTriggerEnter(*finish);                                       // before "GO!": nothing
    EXPECT_FALSE(host->levelFinished);
    host->inGame = true;
    script->OnTriggerEnter(*finish);
    RunFor(0.5);
    host->inGame = false;  // AI cars failed the level meanwhile
    RunFor(1);
    EXPECT_EQ(host->wins, 0);
}

TEST_F(RaceCarTest, FallenPlayerRespawnsAtItsRespawnWaypointFacingTheNext) {
    host->inGame = true;
    sky::GameObject* car = Car(true);
    VehicleController* c = Controller(car);
    sky::Collider* out = track.fallOff->GetComponent<sky::Collider>();
    auto* finish = engine.CreateObject("Finish")->AddComponent<FinishPlatform>();
    finish->transform()->SetPosition(sky::Vec3(500, 0, 2000));
    RunFor(1);
    struct Case {
        int32_t respawnPoint;
        int at;      // list index of the waypoint it lands on
        int facing;  // list index it faces; -1 the finish platform, -2 its own heading kept
    };
    const int last = track.container->count();
    const Case cases[] = {{5, 4, 5}, {0, 0, -2}, {last, last - 1, -1}};
    for (const Case& k : cases) {
        c->respawnPoint = k.respawnPoint;
        car->transform()->SetEulerAngles(sky::Vec3(10, 33, 5));
        c->rigid->SetVelocity(sky::Vec3(5, -20, 3));
        car->GetComponent<PlayerScript>()->OnTriggerEnter(*out);
        const sky::Vec3 wp = track.points[size_t(k.at)];
        EXPECT_LT(glm::length(car->transform()->position() - (wp + sky::Vec3(0, 3, 0))), 1e-3f) << k.respawnPoint;
        const sky::Vec3 e = car->transform()->eulerAngles();
        EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 1e-2f);
        EXPECT_NEAR(std::fmod(e.z + 360, 360), 0, 1e-2f);
        float yaw = 33;
        if (k.facing != -2) {
            const sky::Vec3 to =
                (k.facing >= 0 ? track.points[size_t(k.facing)] : finish->transform()->position()) - wp;
            yaw = glm::degrees(std::atan2(to.x, to.z));
        }
        EXPECT_NEAR(std::remainder(e.y - yaw, 360.0f), 0, 0.05f) << k.respawnPoint;
        EXPECT_EQ(glm::length(c->rigid->velocity()), 0);
        EXPECT_FALSE(c->rigid->isKinematic);
        EXPECT_EQ(c->respawnPoint, k.respawnPoint);
    }
    RunFor(2);
    EXPECT_TRUE(c->AllWheelsGrounded()) << "it falls onto the road and stands";
}

TEST_F(RaceCarTest, RespawnWithNoWaypointToGoToSaysSoAndLeavesTheCarWhereItIs) {
    host->inGame = true;
    sky::GameObject* car = Car(true);
    VehicleController* c = Controller(car);
    auto* script = car->GetComponent<PlayerScript>();
    RunFor(1);
    auto stays = [&](const char* what) {
        const sky::Vec3 before = car->transform()->position();
        sky::LogCapture log;
        script->RespawnPlayer();
        EXPECT_EQ(car->transform()->position(), before) << what;
        EXPECT_EQ(log.Count("RespawnPlayer: no track waypoints to respawn at; the car stays where it is"), 1) << what;
    };
    c->respawnPoint = 5;
    engine.Destroy(track.container->waypoints[4]->gameObject());
    RunFor(kFrame);
    stays("its respawn waypoint destroyed");
    c->respawnPoint = 0;
    engine.Destroy(track.container->waypoints[0]->gameObject());
    RunFor(kFrame);
    stays("the first waypoint destroyed, before any checkpoint");
    c->respawnPoint = 3;
    track.container->waypoints.clear();
    stays("an empty waypoint list");
    engine.Destroy(track.container->gameObject());
    RunFor(kFrame);
    stays("no waypoint container");
}

TEST_F(RaceCarTest, OverTheRoadTheCarIsFreeAndInTheAirItCannotPitchOrRoll) {
    sky::GameObject* car = Car(true);
    auto* script = car->GetComponent<PlayerScript>();
    auto* road = engine.CreateObject("RoadVolume");
    road->tag = "Road";
    auto* box = road->AddComponent<sky::BoxCollider>();
    box->isTrigger = true;
    RunFor(kFrame);  // not gated by the race
    script->OnTriggerExit(*box);
    EXPECT_EQ(script->rig->constraints, sky::kFreezeRotationX | sky::kFreezeRotationZ);
    script->OnTriggerStay(*box);
    EXPECT_EQ(script->rig->constraints, sky::kConstraintsNone);
}

TEST_F(RaceCarTest, WindSpeedsUpOncePerStepAndStopsWhenSlowOrOutOfTheRace) {
    sky::Json wind = {{"name", "Wind"}, {"components", {{{"type", "ParticleSystem"}, {"startSpeed", {8, 10}}}}}};
    host->wind = sky::Template::FromJson(wind, "templates/fx/Wind.json");
    host->inGame = true;
    sky::GameObject* rig = engine.CreateObject("RaceCamera");
    auto* cam = rig->AddComponent<ChaseCamera>();
    RunFor(kFrame);
    sky::ParticleSystem* fx = cam->windFX.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->parent(), rig->transform());
    EXPECT_FLOAT_EQ(cam->windStartSpeed, 10);
    struct Step {
        float v;
        bool playing;
        float top;  // start speed's upper end
    };
    const Step steps[] = {{5, false, 10},  {20, true, 10}, {40, true, 13},  {90, true, 16},
                          {120, true, 16}, {11, true, 16}, {10, false, 10}, {50, true, 13}};
    for (const Step& s : steps) {
        cam->SetWindFX(s.v);
        EXPECT_EQ(cam->windFXPlaying, s.playing) << s.v;
        EXPECT_EQ(fx->isPlaying(), s.playing) << s.v;
        EXPECT_NEAR(fx->startSpeed.y, s.top, 1e-4f) << s.v;
        EXPECT_NEAR(fx->startSpeed.x, s.top * 0.8f, 1e-4f) << s.v;
    }
    host->inGame = false;  // the win and fail views
    cam->SetWindFX(90);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(cam->windBoostOnce);
}

TEST_F(RaceCarTest, TeleportedAiCarHeadsForItsNewTargetAndFinishes) {
    host->inGame = true;
    sky::GameObject* ai = Car(false, 10, 0, "CarA");
    auto* driver = ai->GetComponent<AIDriver>();
    RunFor(1);
    const sky::Vec3 pos = (track.points[12] + track.points[13]) * 0.5f + sky::Vec3(0, 3, 0);
    const sky::Vec3 dir = track.points[13] - track.points[12];
    ai->transform()->SetPositionAndRotation(pos, sky::EulerToQuat({0, glm::degrees(std::atan2(dir.x, dir.z)), 0}));
    driver->TeleportAI(track.container->waypoints[13], 12, pos);
    EXPECT_EQ(driver->currentWaypointIndex, 12);
    EXPECT_EQ(driver->targetWaypoint.get(), track.container->waypoints[13].get());
    EXPECT_LT(glm::length(driver->navigationAgent->transform()->position() - pos), 3.5f);
    RunFor(30);
    EXPECT_TRUE(driver->reachedLastWaypoint());
}

TEST_F(RaceCarTest, AiDriverWaitsForTheRaceAndDerivesItsCarId) {
    sky::GameObject* ai = Car(false, 10, 0, "CarGT(Clone)");
    auto* driver = ai->GetComponent<AIDriver>();
    EXPECT_EQ(driver->carID, "GT");
    RunFor(2);
    EXPECT_LT(Controller(ai)->speed, 1);
    host->inGame = true;
    Controller(ai)->rigid->isKinematic = false;
    RunFor(3);
    EXPECT_GT(Controller(ai)->speed, 20);
}

}  // namespace
