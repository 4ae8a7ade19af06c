// The shipped car templates (assets/templates/cars/): each one, dropped on the test track's road during a race,
// settles on its four wheels with the wheel models on the road and the body clear of it, and drives off at full
// throttle.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_FixedInputs.h"
#include "platform/vehicle/Vexa_Wheel.h"
#include "race/VehicleController.h"
#include "tests/race/RaceTestHost.h"
#include "tests/support/ScenarioTrack.h"

namespace sky {
namespace {

constexpr double kFrame = 0.02;

std::vector<std::string> ShippedCarTemplates() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Paths::Asset("templates/cars")))
        if (e.path().extension() == ".json") names.push_back("templates/cars/" + e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The lowest point of every mesh drawn under `root`, in the world.
float LowestDrawnPoint(GameObject* root, bool wheels) {
    float lowest = 1e9f;
    std::vector<Transform*> todo{root->transform()};
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        for (int i = 0; i < t->childCount(); ++i)
            todo.push_back(t->GetChild(i));
        const bool isWheel = t->parent() && t->parent()->gameObject()->GetComponent<Vexa_Wheel>();
        if (isWheel != wheels) continue;
        if (auto* r = t->gameObject()->GetComponent<MeshRenderer>())
            lowest = std::min(lowest, r->worldBounds().min().y);
    }
    return lowest;
}

TEST(CarTemplatesTest, EveryCarSettlesOnItsWheelsAndDrivesOff) {
    const std::vector<std::string> cars = ShippedCarTemplates();
    ASSERT_GE(cars.size(), 8u);
    for (const std::string& name : cars) {
        SCOPED_TRACE(name);
        Engine engine;
        ScenarioTrack track(engine);
        engine.CreateObject("Game")->AddComponent<RaceTestHost>()->inGame = true;
        GameObject* car = engine.Instantiate(*Assets::Load<Template>(name), track.StartPoint(10, 0) + Vec3(0, 0.3f, 0),
                                             EulerToQuat(Vec3(0, track.StartYaw(), 0)));
        car->tag = "Player";
        auto* controller = car->GetComponent<VehicleController>();
        ASSERT_TRUE(controller) << "the game's cars carry the game's controller";
        Vexa_FixedInputs driver;  // hands off while the car settles
        controller->SetInputSource(&driver);
        ASSERT_EQ(controller->wheels().size(), 4u);
        for (Vexa_Wheel* w : controller->wheels())
            ASSERT_TRUE(w->wheelModel.get()) << w->gameObject()->name << " has no wheel model";

        engine.RunFrames(100, kFrame);  // drop onto the road and settle
        EXPECT_TRUE(controller->AllWheelsGrounded());
        const float road = track.StartPoint(10, 0).y;
        // The tyres touch the road (a sliver of sag is fine); the body rides clear of it.
        EXPECT_NEAR(LowestDrawnPoint(car, true), road, 0.06f);
        EXPECT_GT(LowestDrawnPoint(car, false), road + 0.08f);
        EXPECT_LT(glm::length(glm::vec2(car->transform()->up().x, car->transform()->up().z)), 0.05f);  // level

        driver.values.throttleInput = 1;
        engine.RunFrames(200, kFrame);  // four seconds at full throttle
        EXPECT_GT(controller->forwardSpeed, 50) << "km/h after 4 s";
        EXPECT_TRUE(controller->AllWheelsGrounded());
    }
    Assets::Clear();
}

}  // namespace
}  // namespace sky
