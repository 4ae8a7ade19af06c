// The shared input record, the input manager's modes and the automation "input" command.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputState.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_FixedInputs.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "tests/support/ScenarioTrack.h"

namespace sky {
namespace {

TEST(VexaInputs, EachSetInputOverloadSetsItsLeadingFieldsOnly) {
    struct Case {
        int args;
        Vexa_Inputs want;
    };
    // Starting from all fields at 9, the overload with `args` values 1..args.
    const Case cases[] = {
        {3, {1, 2, 3, 9, 9, 9, 9}},
        {4, {1, 2, 3, 9, 4, 9, 9}},  // throttle, brake, steer, handbrake
        {5, {1, 2, 3, 4, 5, 9, 9}},  // ... clutch, handbrake
        {6, {1, 2, 3, 4, 5, 6, 9}},  // ... clutch, handbrake, boost
    };
    for (const Case& c : cases) {
        Vexa_Inputs in{9, 9, 9, 9, 9, 9, 9};
        switch (c.args) {
        case 3: in.SetInput(1, 2, 3); break;
        case 4: in.SetInput(1, 2, 3, 4); break;
        case 5: in.SetInput(1, 2, 3, 4, 5); break;
        case 6: in.SetInput(1, 2, 3, 4, 5, 6); break;
        }
        EXPECT_EQ(in.throttleInput, c.want.throttleInput) << c.args;
        EXPECT_EQ(in.brakeInput, c.want.brakeInput) << c.args;
        EXPECT_EQ(in.steerInput, c.want.steerInput) << c.args;
        EXPECT_EQ(in.clutchInput, c.want.clutchInput) << c.args;
        EXPECT_EQ(in.handbrakeInput, c.want.handbrakeInput) << c.args;
        EXPECT_EQ(in.boostInput, c.want.boostInput) << c.args;
        EXPECT_EQ(in.gearInput, c.want.gearInput) << c.args;
    }
}

class InputManagerTest : public ::testing::Test {
protected:
    InputManagerTest() {
        engine.SetScreenSize(540, 960);
        engine.AddModule(std::make_unique<InputModule>());
        manager = &Vexa_InputManager::Ensure(engine);
    }
    void Frame() { engine.RunFrames(1, 1.0 / 60); }

    Engine engine;
    Vexa_InputManager* manager = nullptr;
};

TEST_F(InputManagerTest, TouchDragSteersAndReleasingRecentres) {
    manager->mode = Vexa_InputManager::Mode::Touch;
    InputState::Of(engine).MouseButton(0, true, {270, 300});
    Frame();
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).steerInput, 0);
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).throttleInput, 1);  // the car drives itself on touch
    InputState::Of(engine).MouseMove({270 + 0.25f * 540 / 2, 300});         // half the full-lock span
    Frame();
    EXPECT_NEAR(Vexa_InputManager::GetInputs(false).steerInput, 0.5f, 1e-4f);
    InputState::Of(engine).MouseMove({0, 300});  // far past the span to the left
    Frame();
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).steerInput, -1);
    InputState::Of(engine).MouseButton(0, false, {0, 300});
    engine.RunFrames(30, 1.0 / 60);  // half a second back toward the middle
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).steerInput, 0);
}

TEST_F(InputManagerTest, TouchRuleSeesTheSpecialBrakeFlag) {
    manager->mode = Vexa_InputManager::Mode::Touch;
    manager->SetTouchRule([](Vexa_Inputs& out, const Vexa_InputManager::TouchControls& t, bool special) {
        out.steerInput = t.steer;
        out.throttleInput = special ? 0.2f : t.throttle;
        out.brakeInput = special ? 0.5f : t.brake;
    });
    Frame();
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(true).throttleInput, 0.2f);
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(true).brakeInput, 0.5f);
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).throttleInput, 1);
}

TEST_F(InputManagerTest, KeyboardKeysDriveAndSteeringRampsUp) {
    manager->mode = Vexa_InputManager::Mode::Keyboard;
    InputState::Of(engine).Key(KeyCode::W, true);
    InputState::Of(engine).Key(KeyCode::D, true);
    Frame();
    const Vexa_Inputs first = Vexa_InputManager::GetInputs(false);
    EXPECT_FLOAT_EQ(first.throttleInput, 1);
    EXPECT_GT(first.steerInput, 0);
    EXPECT_LT(first.steerInput, 0.2f);  // not full lock at once
    engine.RunFrames(30, 1.0 / 60);
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).steerInput, 1);
    InputState::Of(engine).Key(KeyCode::W, false);
    InputState::Of(engine).Key(KeyCode::S, true);
    Frame();
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).throttleInput, 0);
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).brakeInput, 1);
}

TEST_F(InputManagerTest, GamepadStickAndTriggers) {
    manager->mode = Vexa_InputManager::Mode::Gamepad;
    InputState::Of(engine).SetGamepadConnected(true);
    InputState::Of(engine).GamepadAxisValue(GamepadAxis::LeftX, -0.6f);
    InputState::Of(engine).GamepadAxisValue(GamepadAxis::TriggerRight, 0.8f);
    InputState::Of(engine).GamepadButtonState(GamepadButton::South, true);
    Frame();
    const Vexa_Inputs in = Vexa_InputManager::GetInputs(false);
    EXPECT_NEAR(in.steerInput, -0.6f, 1e-5f);
    EXPECT_NEAR(in.throttleInput, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(in.boostInput, 1);
    InputState::Of(engine).GamepadAxisValue(GamepadAxis::LeftX, 0.05f);  // inside the dead zone
    Frame();
    EXPECT_FLOAT_EQ(Vexa_InputManager::GetInputs(false).steerInput, 0);
}

TEST_F(InputManagerTest, AutomationInputCommandDrivesThePlayersCarUntilCleared) {
    ScenarioTrack track(engine);
    GameObject* car = track.SpawnCar("Player", track.StartPoint(10, 0), track.StartYaw(), false);
    auto* c = car->GetComponent<Vexa_CarController>();
    manager->mode = Vexa_InputManager::Mode::Keyboard;  // no keys held: the car stands
    std::istringstream in;
    std::ostringstream out;
    Automation automation(in, out);

    Json answer = automation.Execute(engine, Json{{"cmd", "input"}, {"throttle", 1}, {"steer", 0.25}});
    EXPECT_TRUE(answer["ok"].get<bool>());
    engine.RunSeconds(3, 1.0 / 60);
    EXPECT_GT(c->speed, 30);
    EXPECT_FLOAT_EQ(c->inputs.steerInput, 0.25f);

    answer = automation.Execute(engine, Json{{"cmd", "input"}, {"steer", 2}});
    EXPECT_FALSE(answer["ok"].get<bool>());  // out of range: refused, the last input stays

    automation.Execute(engine, Json{{"cmd", "input"}, {"clear", true}});
    engine.RunFrames(3, 1.0 / 60);  // the car reads its inputs at the next physics step
    EXPECT_FLOAT_EQ(c->inputs.throttleInput, 0);
}

// Counts its reads and gives a fixed steer.
class CountingSource final : public Vexa_InputSource {
public:
    Vexa_Inputs ReadInputs(Vexa_CarController&, float dt) override {
        ++reads;
        lastDt = dt;
        return Vexa_Inputs{0, 0, -0.5f};
    }
    int reads = 0;
    float lastDt = 0;
};

TEST_F(InputManagerTest, CarAsksItsOneSourceOncePerPhysicsStepAndNothingElse) {
    ScenarioTrack track(engine);
    GameObject* car = track.SpawnCar("Player", track.StartPoint(10, 0), track.StartYaw(), false);
    auto* c = car->GetComponent<Vexa_CarController>();
    manager->mode = Vexa_InputManager::Mode::Keyboard;
    InputState::Of(engine).Key(KeyCode::W, true);  // the player's controls say full throttle
    CountingSource source;
    c->SetInputSource(&source);
    engine.RunFrames(10, 1.0 / 60);
    const int64_t steps0 = PhysicsWorld::Current()->stepCount();
    const int reads0 = source.reads;
    engine.RunFrames(60, 1.0 / 60);  // one second: 50 steps of 0.02 s
    EXPECT_EQ(source.reads - reads0, PhysicsWorld::Current()->stepCount() - steps0);
    EXPECT_EQ(source.reads - reads0, 50);
    EXPECT_FLOAT_EQ(source.lastDt, 0.02f);
    EXPECT_FLOAT_EQ(c->inputs.throttleInput, 0);  // the controls do not reach a car with another source
    EXPECT_FLOAT_EQ(c->inputs.steerInput, -0.5f);
    c->SetInputSource(nullptr);  // back to the player's controls
    engine.RunFrames(3, 1.0 / 60);
    EXPECT_FLOAT_EQ(c->inputs.throttleInput, 1);
}

TEST_F(InputManagerTest, AutopilotDrivesWhicheverCarIsThePlayersUntilCleared) {
    ScenarioTrack track(engine);
    manager->mode = Vexa_InputManager::Mode::Keyboard;  // no keys held: a car of the controls stands
    std::istringstream in;
    std::ostringstream out;
    Automation automation(in, out);
    ASSERT_TRUE(automation.Execute(engine, Json{{"cmd", "input"}, {"autopilot", true}})["ok"].get<bool>());
    GameObject* first = track.SpawnCar("Player", track.StartPoint(10, 0), track.StartYaw(), false);
    engine.RunSeconds(8, 1.0 / 60);
    auto* pilot = first->GetComponent<Vexa_AIController>();
    ASSERT_NE(pilot, nullptr);
    EXPECT_GE(pilot->currentWaypointIndex, 3);
    EXPECT_LT(track.DistanceFromRoad(first->transform()->position()), track.options.roadWidth / 2);
    // The car swapped for another (as the shop does): the new one is driven too.
    const Vec3 at = first->transform()->position();
    engine.Destroy(first);
    GameObject* second = track.SpawnCar("Player", at, track.StartYaw(), false);
    engine.RunSeconds(3, 1.0 / 60);
    ASSERT_NE(second->GetComponent<Vexa_AIController>(), nullptr);
    EXPECT_GT(second->GetComponent<Vexa_CarController>()->speed, 20);
    // Cleared: the driver leaves the car and the controls (no keys) have it again.
    automation.Execute(engine, Json{{"cmd", "input"}, {"clear", true}});
    engine.RunFrames(3, 1.0 / 60);
    EXPECT_EQ(second->GetComponent<Vexa_AIController>(), nullptr);
    EXPECT_FLOAT_EQ(second->GetComponent<Vexa_CarController>()->inputs.throttleInput, 0);
}

TEST_F(InputManagerTest, BoostNeedsThrottleAndReserve) {
    ScenarioTrack track(engine);
    GameObject* car = track.SpawnCar("Player", track.StartPoint(10, 0), track.StartYaw(), false);
    auto* c = car->GetComponent<Vexa_CarController>();
    auto boostOnly = std::make_shared<Vexa_FixedInputs>();
    boostOnly->values.SetInput(0.5f, 0, 0, 0, 0, 1);
    manager->SetPlayerDriver(boostOnly);
    engine.RunFrames(10, 1.0 / 60);
    EXPECT_FLOAT_EQ(c->inputs.boostInput, 0);  // throttle below 0.75
    EXPECT_FALSE(c->isBoosting);
    boostOnly->values.throttleInput = 1;
    int sounds = 0;
    c->onBoostSound = [&](bool on) { sounds += on ? 1 : 0; };
    engine.RunSeconds(1, 1.0 / 60);
    EXPECT_TRUE(c->isBoosting);
    EXPECT_NEAR(c->boost, 100 - c->settings.boostConsumption * 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(c->timeSinceBoost, 0);
    EXPECT_EQ(sounds, 1);
    c->boost = 4;  // below the threshold: no more boost
    engine.RunFrames(3, 1.0 / 60);
    EXPECT_FALSE(c->isBoosting);
    EXPECT_FALSE(c->boostSoundPlaying());
}

}  // namespace
}  // namespace sky
