// A car's sounds on the scenario track: the engine's pitch rises with speed from idle, the throttle makes it
// louder, a hard slide brings in the squeal, another car is silent far from the camera, a crash and the boost
// play their one-shots.
#include <gtest/gtest.h>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/Vexa_CarAudio.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_FixedInputs.h"
#include "tests/support/ScenarioTrack.h"

namespace sky {
namespace {

constexpr double kFrame = 0.02;

class CarAudioTest : public ::testing::Test {
protected:
    CarAudioTest() : track(engine) {
        Json doc = ScenarioTrack::DefaultCarDocument();
        auto source = [](const char* name) {
            return Json{{"name", name},
                        {"components", Json::array({{{"type", "AudioSource"}, {"loop", true}, {"volume", 0}}})}};
        };
        const Json audio = {{"type", "Vexa_CarAudio"},
                            {"engineSource", "Sound/Engine"},
                            {"skidSource", "Sound/Skid"},
                            {"effectsSource", "Sound/Effects"},
                            {"impactLight", "sounds/impact_light.wav"},
                            {"impactMedium", "sounds/crash_thump.wav"},
                            {"impactHeavy", "sounds/impact_heavy.wav"},
                            {"boostClip", "sounds/boost_whoosh.wav"}};
        const Json effects = {{"name", "Effects"},
                              {"components", Json::array({{{"type", "AudioSource"}, {"playOnAwake", false}}})}};
        doc["children"].push_back({{"name", "Sound"},
                                   {"components", Json::array({audio})},
                                   {"children", Json::array({source("Engine"), source("Skid"), effects})}});
        track.carTemplate = Template::FromJson(doc, "templates/cars/AudioCar.json");
        camera = engine.CreateObject("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<Camera>();
        auto backend = std::make_unique<NullAudioBackend>();
        twin = backend.get();
        engine.AddModule(std::make_unique<AudioModule>(std::move(backend)));
    }
    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& p : twin->plays())
            n += p.clip == clip ? 1 : 0;
        return n;
    }

    // A car on the road, driven by `driver`; tagged "Player" when `player`.
    Vexa_CarController* Car(bool player, float back, Vexa_FixedInputs& driver) {
        GameObject* car =
            track.SpawnCar(player ? "Player" : "Other", track.StartPoint(back, 0), track.StartYaw(), false);
        car->tag = player ? "Player" : "Untagged";
        auto* c = car->GetComponent<Vexa_CarController>();
        c->SetInputSource(&driver);
        return c;
    }
    static Vexa_CarAudio* Audio(Vexa_CarController* c) {
        return c->transform()->Find("Sound")->gameObject()->GetComponent<Vexa_CarAudio>();
    }
    static AudioSource* Source(Vexa_CarController* c, const char* name) {
        return c->transform()->Find(std::string("Sound/") + name)->gameObject()->GetComponent<AudioSource>();
    }

    Engine engine;
    ScenarioTrack track;
    GameObject* camera = nullptr;
    NullAudioBackend* twin = nullptr;
};

TEST_F(CarAudioTest, EnginePitchFollowsSpeedAndTheThrottleMakesItLouder) {
    Vexa_FixedInputs driver;
    Vexa_CarController* car = Car(true, 10, driver);
    engine.RunFrames(60, kFrame);  // settle, engine idling
    Vexa_CarAudio* audio = Audio(car);
    EXPECT_NEAR(audio->enginePitch, audio->idlePitch, 0.02f);
    const float idleVolume = audio->engineVolume;
    EXPECT_NEAR(idleVolume, audio->idleVolume, 0.02f);

    driver.values.throttleInput = 1;
    float lastPitch = audio->enginePitch;
    for (int second = 0; second < 4; ++second) {
        engine.RunFrames(50, kFrame);
        EXPECT_GT(audio->enginePitch, lastPitch + 0.05f) << "second " << second;  // rising with the speed
        lastPitch = audio->enginePitch;
    }
    EXPECT_GT(audio->engineVolume, idleVolume + 0.3f);
    // The source plays what the component sets; no squeal driving straight.
    EXPECT_FLOAT_EQ(Source(car, "Engine")->pitch, audio->enginePitch);
    EXPECT_FLOAT_EQ(Source(car, "Engine")->volume, audio->engineVolume);
    EXPECT_LT(Source(car, "Skid")->volume, 0.05f);
}

TEST_F(CarAudioTest, ASlideSquealsAndAFarCarIsSilent) {
    Vexa_FixedInputs driver, parked;
    Vexa_CarController* car = Car(true, 10, driver);
    Vexa_CarController* other = Car(false, 40, parked);
    camera->transform()->SetPosition(track.StartPoint(10, 0) + Vec3(0, 3, 0));
    engine.RunFrames(60, kFrame);
    EXPECT_GT(Audio(other)->engineVolume, 0.0f);  // 30 m off: heard, softly
    EXPECT_LT(Audio(other)->engineVolume, Audio(car)->engineVolume);
    camera->transform()->SetPosition(track.StartPoint(10, 0) + Vec3(0, 3, 0) + car->transform()->forward() * 200.0f);
    engine.RunFrames(30, kFrame);
    EXPECT_LT(Audio(other)->engineVolume, 0.01f);                          // 200 m off: silent
    EXPECT_NEAR(Audio(car)->engineVolume, Audio(car)->idleVolume, 0.02f);  // the player's car is always heard

    // Thrown sideways at speed: the tyres squeal, then quiet down as the slide ends.
    Rigidbody* body = car->rigid.get();
    body->SetVelocity(car->transform()->right() * 12.0f);
    engine.RunFrames(8, kFrame);
    EXPECT_GT(Audio(car)->squealVolume, 0.2f);
    engine.RunFrames(150, kFrame);
    EXPECT_LT(Audio(car)->squealVolume, 0.05f);
}

TEST_F(CarAudioTest, ACrashAndTheBoostPlayTheirOneShots) {
    Vexa_FixedInputs driver, parked;
    Vexa_CarController* car = Car(true, 30, driver);
    Car(false, 15, parked);  // 15 m further on, in the way
    engine.RunFrames(60, kFrame);
    EXPECT_EQ(Played("sounds/impact_heavy.wav") + Played("sounds/crash_thump.wav"), 0);

    car->rigid->SetVelocity(car->transform()->forward() * 20.0f);  // into the parked car at 72 km/h
    engine.RunFrames(60, kFrame);
    EXPECT_GE(Played("sounds/impact_heavy.wav"), 1);

    driver.values.throttleInput = 1;
    driver.values.boostInput = 1;
    engine.RunFrames(10, kFrame);
    EXPECT_EQ(Played("sounds/boost_whoosh.wav"), 1);  // once as it starts, not every step
}

}  // namespace
}  // namespace sky
