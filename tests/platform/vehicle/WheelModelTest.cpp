// A wheel's model hangs at the end of its spring, steered and spun: its local turn is the Euler turn
// (spin about the axle, steer about the mount's up, no roll) to the last bit, frame after frame as the steering
// moves, holds and comes back.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderModule.h"
#include "platform/vehicle/Vexa_Wheel.h"

namespace sky {
namespace {

TEST(WheelModelTest, ModelTakesTheWheelsSpinSteerAndSpringEveryFrame) {
    Engine engine;
    GameObject* mount = engine.CreateObject("Wheel");
    GameObject* model = engine.CreateObject("Model", mount->transform());
    auto* wheel = mount->AddComponent<Vexa_Wheel>();
    wheel->wheelModel = model;
    struct Frame {
        float spin, steer, spring;
    };
    // Steering in, held, back to straight, then the other way; spins past a turn and backwards.
    const Frame frames[] = {{0, 0, 0.3f},       {37.5f, 0, 0.28f}, {95, 12.25f, 0.25f}, {181, 12.25f, 0.2f},
                            {359.9f, -3, 0.2f}, {-45, 0, 0.31f},   {720.25f, 0, 0.31f}, {10, -28.5f, 0.1f}};
    for (const Frame& f : frames) {
        wheel->spin = f.spin;
        wheel->steerAngle = f.steer;
        wheel->suspensionLength = f.spring;
        wheel->LateUpdate();
        const Quat want = glm::normalize(EulerToQuat(Vec3(f.spin, f.steer, 0)));
        const Quat got = model->transform()->localRotation();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], want[i]) << "component " << i << " at spin " << f.spin << ", steer " << f.steer;
        EXPECT_EQ(model->transform()->localPosition(), Vec3(0, -f.spring, 0));
    }
}

// Headless, no frame is drawn and nothing reads the models: they stay put until a picture is taken, and the
// picture's steps place them just as a drawn frame would have, for every wheel of the engine.
TEST(WheelModelTest, UndrawnFramesLeaveTheModelsToThePicture) {
    Engine engine;
    RenderModule& renderer = RenderModule::Of(engine);
    renderer.drawsFrames = false;
    Vexa_Wheel* wheels[2];
    GameObject* models[2];
    for (int i = 0; i < 2; ++i) {
        GameObject* mount = engine.CreateObject("Wheel");
        models[i] = engine.CreateObject("Model", mount->transform());
        wheels[i] = mount->AddComponent<Vexa_Wheel>();
        wheels[i]->wheelModel = models[i];
        wheels[i]->spin = 95.0f + float(i) * 200;
        wheels[i]->steerAngle = 12.25f;
        wheels[i]->suspensionLength = 0.25f;
        wheels[i]->LateUpdate();
        EXPECT_EQ(models[i]->transform()->localPosition(), Vec3(0)) << "wheel " << i << " placed undrawn";
    }
    renderer.RunPictureSteps();
    for (int i = 0; i < 2; ++i) {
        const Quat want = glm::normalize(EulerToQuat(Vec3(wheels[i]->spin, 12.25f, 0)));
        const Quat got = models[i]->transform()->localRotation();
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(got[c], want[c]) << "wheel " << i << ", component " << c;
        EXPECT_EQ(models[i]->transform()->localPosition(), Vec3(0, -0.25f, 0)) << "wheel " << i;
    }
    // Drawn again: every frame places the model itself.
    renderer.drawsFrames = true;
    wheels[0]->suspensionLength = 0.1f;
    wheels[0]->LateUpdate();
    EXPECT_EQ(models[0]->transform()->localPosition(), Vec3(0, -0.1f, 0));
}

// A wheel's roll within one turn is std::fmod's to the bit: whole turns of either sign (a signed zero), just
// either side of them, tiny, huge and non-finite angles, and a sweep over the angles a race reaches.
TEST(WheelModelTest, RollWithinATurnIsFmodsToTheBit) {
    auto same = [](float angle) {
        const float want = std::fmod(angle, 360.0f), got = Vexa_Wheel::WithinTurn(angle);
        return std::bit_cast<uint32_t>(want) == std::bit_cast<uint32_t>(got) || (std::isnan(want) && std::isnan(got));
    };
    const float cases[] = {0.0f,        -0.0f,        360.0f, -360.0f, 720.0f,     -1080.0f,   359.99997f,
                           360.00003f,  -359.99997f,  1e-30f, -1e-30f, 123456.78f, -98765.43f, 16777215.0f,
                           16777216.0f, -16777216.0f, 3e9f,   -3e38f,  INFINITY,   -INFINITY,  NAN};
    for (const float angle : cases)
        EXPECT_TRUE(same(angle)) << angle;
    for (const float turns : {1.0f, 7.0f, 333.0f, 46601.0f})  // whole turns and a float step either side
        for (const float angle : {turns * 360.0f, -turns * 360.0f})
            for (const float near : {std::nextafter(angle, -INFINITY), angle, std::nextafter(angle, INFINITY)})
                EXPECT_TRUE(same(near)) << near;
    uint32_t bits = 12345;  // a fixed sweep over +-2^24 degrees, dense near zero
    int wrong = 0;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        const float angle = std::ldexp(float(bits >> 8) / 16777216.0f, int(bits % 25)) * ((bits & 128) ? -1.0f : 1.0f);
        wrong += same(angle) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace sky
