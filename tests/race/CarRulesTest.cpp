// The race's small rules: car ids from object names, the camera values by car size, the touch controls' brake
// rule and the start turbo gauge.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Transform.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputState.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "race/CarId.h"
#include "race/PlayerScript.h"
#include "race/RotateObject.h"
#include "race/SwerveToWheel.h"
#include "race/TouchBrakeRule.h"
#include "race/TurboGaugeTapper.h"
#include "tests/race/RaceTestHost.h"

namespace {

TEST(CarId, TakesTheNameAfterThreeCharactersUpToASpaceOrABracket) {
    const std::pair<const char*, const char*> cases[] = {
        {"Car7 (Clone)", "7"},
        {"Car7(Clone)", "7"},
        {"CarGT(Clone)", "GT"},
        {"Car5", "5"},
        {"Car", ""},
        {"Ca", ""},
        {"", ""},
        {"CarGT Pro (Clone)", "GT"},
    };
    for (auto [name, id] : cases)
        EXPECT_EQ(CarIdFromName(name), id) << name;
}

TEST(PlayerScript, CameraValuesFollowTheCarSizeAndUnknownSizesAreSmall) {
    struct Case {
        int32_t type;
        float minFov, maxFov, height;
    };
    const Case cases[] = {{0, 100, 110, 4}, {1, 120, 130, 5}, {2, 130, 140, 6}, {7, 100, 110, 4}, {-1, 100, 110, 4}};
    sky::Engine engine;
    auto* script = engine.CreateObject("Car1")->AddComponent<PlayerScript>();
    for (const Case& c : cases) {
        script->carType = CarType(c.type);
        EXPECT_EQ(script->GetMinFOV(), c.minFov) << c.type;
        EXPECT_EQ(script->GetMaxFOV(), c.maxFov) << c.type;
        EXPECT_EQ(script->GetCamHeight(), c.height) << c.type;
    }
}

TEST(TouchBrakeRule, SteeringInABrakeZoneCostsThrottleAndBrakes) {
    struct Case {
        bool special;
        float steer, throttle, brake;  // touch values in
        float wantThrottle, wantBrake;
    };
    const Case cases[] = {
        {true, 1.0f, 1, 0, 0.2f, 0.5f},    // hard turn: throttle at its floor
        {true, -1.0f, 1, 0, 0.2f, 0.5f},   // either side
        {true, 0.3f, 1, 0, 0.25f, 0.15f},  // 1 - 0.75
        {true, 0.2f, 1, 0.1f, 1, 0.1f},    // 0.2 is not past the threshold: the controls' values
        {false, 1.0f, 1, 0, 1, 0},         // outside a zone: the controls' values
        {true, 0.25f, 0.5f, 0, 0.2f, 0.125f},
    };
    for (const Case& c : cases) {
        sky::Vexa_Inputs out;
        out.handbrakeInput = 0.7f;
        const sky::Vexa_InputManager::TouchControls touch{c.throttle, c.brake, c.steer, 0.4f};
        TouchBrakeRule(out, touch, c.special);
        EXPECT_FLOAT_EQ(out.throttleInput, c.wantThrottle) << c.special << " " << c.steer;
        EXPECT_FLOAT_EQ(out.brakeInput, c.wantBrake) << c.special << " " << c.steer;
        EXPECT_FLOAT_EQ(out.steerInput, c.steer);
        EXPECT_FLOAT_EQ(out.boostInput, 0.4f);
        EXPECT_FLOAT_EQ(out.handbrakeInput, 0.7f);  // not touched in this mode
    }
}

TEST(TouchBrakeRule, LogsTheNewThrottleWhenItBrakes) {
    sky::LogCapture log;
    sky::Vexa_Inputs out;
    TouchBrakeRule(out, {1, 0, 1, 0}, true);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text.rfind("Throttle: 0.2", 0), 0u) << log.lines().back().text;
}

TEST(SwerveToWheel, TurnsAgainstTheSteeringAndIsUprightOnlyAtExactlyZero) {
    sky::Engine engine;
    engine.AddModule(std::make_unique<sky::InputModule>());
    auto& controls = sky::Vexa_InputManager::Ensure(engine);
    controls.mode = sky::Vexa_InputManager::Mode::Keyboard;
    sky::GameObject* wheel = engine.CreateObject("Wheel");
    wheel->AddComponent<sky::RectTransform>();
    wheel->AddComponent<SwerveToWheel>();
    const double frame = 1.0 / 60;
    sky::InputState::Of(engine).Key(sky::KeyCode::D, true);
    engine.RunFrames(1, frame);  // a touch of right steering
    sky::InputState::Of(engine).Key(sky::KeyCode::D, false);
    const float steer = sky::Vexa_InputManager::GetInputs(true).steerInput;
    ASSERT_GT(steer, 0);
    ASSERT_LT(steer, 0.1f);
    auto angle = [&] { return std::remainder(wheel->transform()->localEulerAngles().z, 360.0f); };
    engine.RunFrames(1, frame);
    EXPECT_LT(angle(), 0) << "turned against the sign of the steering";
    engine.RunSeconds(2, frame);  // the keyboard wheel is back at exactly 0
    EXPECT_EQ(sky::Vexa_InputManager::GetInputs(true).steerInput, 0);
    EXPECT_NEAR(angle(), 0, 1e-3f);
    sky::InputState::Of(engine).Key(sky::KeyCode::A, true);
    engine.RunSeconds(2, frame);  // full lock left: 100 degrees
    EXPECT_NEAR(angle(), 100, 0.5f);
}

class GaugeTest : public ::testing::Test {
protected:
    GaugeTest() {
        engine.AddModule(std::make_unique<sky::InputModule>());
        host = engine.CreateObject("Game")->AddComponent<RaceTestHost>();
        gauge = engine.CreateObject("Needle")->AddComponent<TurboGaugeTapper>();
        engine.RunFrames(1, kFrame);
    }
    // A tap (down and up), read by the first of `frames` frames run.
    void Tap(int frames = 2) {
        sky::InputState::Of(engine).Of(engine).MouseButton(0, true, {270, 300});
        sky::InputState::Of(engine).Of(engine).MouseButton(0, false, {270, 300});
        engine.RunFrames(frames, kFrame);
    }
    static constexpr double kFrame = 1.0 / 60;
    sky::Engine engine;
    RaceTestHost* host = nullptr;
    TurboGaugeTapper* gauge = nullptr;
};

TEST_F(GaugeTest, WindowExcludesBothBounds) {
    const std::pair<float, bool> cases[] = {{-136, false}, {-181, false}, {-136.5f, true}, {-180.5f, true},
                                            {-155, true},  {155, true},   {-50, false},    {-200, false}};
    for (auto [angle, inside] : cases) {
        gauge->turbo = angle;
        EXPECT_EQ(gauge->IsTurboActive(), inside) << angle;
    }
}

TEST_F(GaugeTest, UntouchedNeedleRestsOutsideTheWindow) {
    engine.RunSeconds(3, kFrame);
    EXPECT_NEAR(gauge->turbo, -50, 0.5f);
    EXPECT_FALSE(gauge->IsTurboActive());
    EXPECT_NEAR(gauge->transform()->localEulerAngles().z, 360 - 50, 0.5f);
}

TEST_F(GaugeTest, ThreeTapsFromRestAimAtTheWindowAndTheNeedleSinksBackWithoutMore) {
    engine.RunSeconds(2, kFrame);
    for (int i = 0; i < 3; ++i)
        Tap(1);
    EXPECT_FLOAT_EQ(gauge->current_zRot, -155);  // a tap frame never sinks
    // Tapping on, about six times a second, the needle gets there.
    bool reached = false;
    for (int i = 0; i < 120 && !reached; ++i) {
        if (i % 10 == 0) Tap(1);
        else engine.RunFrames(1, kFrame);
        reached = gauge->IsTurboActive();
    }
    EXPECT_TRUE(reached);
    engine.RunSeconds(4, kFrame);
    EXPECT_FALSE(gauge->IsTurboActive());
    EXPECT_GE(gauge->current_zRot, gauge->default_zRot);
    EXPECT_LT(gauge->current_zRot, gauge->default_zRot + 10);
}

TEST_F(GaugeTest, TapsDuringTheRaceOrWithTheShopOpenChangeNothing) {
    for (bool inGame : {true, false}) {
        host->inGame = inGame;
        host->shopOpen = !inGame;
        const float before = gauge->current_zRot, shown = gauge->turbo;
        Tap();
        EXPECT_EQ(gauge->current_zRot, before);
        EXPECT_EQ(gauge->turbo, shown);
    }
}

TEST_F(GaugeTest, ATapOnADecayFrameSkipsThatFramesSinkStep) {
    gauge->current_zRot = -120;
    while ((engine.time().frameCount + 1) % 5 != 0)
        engine.RunFrames(1, kFrame);
    sky::InputState::Of(engine).Of(engine).MouseButton(0, true, {270, 300});
    engine.RunFrames(1, kFrame);  // frame number divisible by 5, with a tap
    EXPECT_EQ(engine.time().frameCount % 5, 0);
    EXPECT_FLOAT_EQ(gauge->current_zRot, -155);
}

}  // namespace

TEST(RotateObject, KeysTurnItTwoDegreesAFrameAndItSwingsBackUprightWithoutThem) {
    sky::Engine engine;
    engine.AddModule(std::make_unique<sky::InputModule>());
    sky::GameObject* wheel = engine.CreateObject("KeyboardWheel");
    wheel->AddComponent<sky::RectTransform>();
    wheel->AddComponent<RotateObject>();
    auto angle = [&] { return std::remainder(wheel->transform()->localEulerAngles().z, 360.0f); };
    const double frame = 1.0 / 60;
    auto& keys = sky::InputState::Of(engine);
    keys.Key(sky::KeyCode::A, true);
    engine.RunFrames(10, frame);
    EXPECT_NEAR(angle(), 20, 1e-3f);
    keys.Key(sky::KeyCode::D, true);  // both held: "a" is read first
    engine.RunFrames(2, frame);
    EXPECT_NEAR(angle(), 24, 1e-3f);
    keys.Key(sky::KeyCode::A, false);
    engine.RunFrames(5, frame);
    EXPECT_NEAR(angle(), 14, 1e-3f);
    keys.Key(sky::KeyCode::D, false);
    engine.RunFrames(1, frame);
    EXPECT_LT(angle(), 14);
    EXPECT_GT(angle(), 0);
    engine.RunSeconds(3, frame);
    EXPECT_NEAR(angle(), 0, 0.01f);
}

// The plain wheel-force car: each front wheel pushes the body along its own forward at its own place, so two
// front wheels turned alike drive it straight along them and a car with only one pushing turns; the rear
// wheels, turned across, add nothing.
TEST(CarController, EachFrontWheelPushesAlongItsForwardAtItsPlaceAndTheRearOnesNot) {
    struct Case {
        const char* right;  // the front-right wheel, or none
        bool turns;
    };
    for (const Case& c : {Case{"Car/FR", false}, Case{nullptr, true}}) {
        SCOPED_TRACE(c.right ? "both front wheels" : "front-left only");
        sky::Engine engine;
        sky::ModuleOptions options;
        options.headless = true;
        sky::ModuleRegistry::InstallModules(engine, options);
        auto wheel = [](const char* name, sky::Vec3 at, float yaw) {
            return sky::Json{{"name", name},
                             {"position", {at.x, at.y, at.z}},
                             {"rotation", {0, yaw, 0}},
                             {"components", {{{"type", "Vexa_Wheel"}}}}};
        };
        sky::Json car = {{"name", "Car"},
                         {"components",
                          {{{"type", "Rigidbody"}, {"mass", 100}, {"useGravity", false}},
                           {{"type", "BoxCollider"}, {"size", {2, 1, 4}}},
                           {{"type", "CarController"},
                            {"FrontLeftWheelCollider", "Car/FL"},
                            {"FrontRightWheelCollider", c.right ? sky::Json(c.right) : sky::Json(nullptr)},
                            {"RearLeftWheelCollider", "Car/RL"},
                            {"RearRightWheelCollider", "Car/RR"},
                            {"speed", 50}}}},
                         {"children",
                          {wheel("FL", {-1, 0, 1.5f}, 0), wheel("FR", {1, 0, 1.5f}, 0), wheel("RL", {-1, 0, -1.5f}, 90),
                           wheel("RR", {1, 0, -1.5f}, 90)}}};
        engine.LoadSceneFromJson({{"name", "Wheels"}, {"objects", {car}}}, "scenes/Wheels.json");
        engine.RunSeconds(1, 1.0 / 60);
        auto* body = sky::GameObject::Find("Car")->GetComponent<sky::Rigidbody>();
        const float pushes = c.right ? 2 : 1;
        // 1 s of pushing: speed = pushes x 50 N / 100 kg x 1 s (the one wheel turns the car a little meanwhile).
        EXPECT_NEAR(glm::length(body->velocity()), pushes * 50 / 100.0f, 0.05f);
        if (!c.turns) { EXPECT_NEAR(body->velocity().x, 0, 1e-3f); }
        EXPECT_EQ(std::abs(body->angularVelocity().y) > 0.05f, c.turns) << body->angularVelocity().y;
    }
}
