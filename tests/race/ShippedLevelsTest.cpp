// Every level of the shipped game scene, as its file has it: the layout the race relies on (waypoints 20 to
// 40 m apart, a finish trigger at the last one, brake zones, a grid behind the first waypoint on the road), a
// built track whose checkpoint boxes and fall-off volumes (with the game's Out rule) reach no other stretch of
// road, and a field of eight AI cars that all drive from the grid through the finish with nobody pushing them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/TrackBuilder.h"
#include "platform/vehicle/TrackVolumes.h"
#include "platform/vehicle/Vexa_AIBrakeZone.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/AIDriver.h"
#include "race/Out.h"
#include "race/VehicleController.h"
#include "race/Vexa_Waypoint.h"
#include "tests/race/RaceTestHost.h"

namespace {

constexpr double kFrame = 0.02;

const sky::Json& GameScene() {
    static const sky::Json scene = [] {
        std::ifstream in(sky::Paths::Asset("scenes/Game.json"));
        return sky::Json::parse(in);
    }();
    return scene;
}

const sky::Json& LevelObjects() {
    for (const auto& o : GameScene()["objects"])
        if (o["name"] == "LevelObjects") return o;
    throw std::runtime_error("the game scene has no LevelObjects");
}

int LevelCount() { return int(LevelObjects()["children"].size()); }

// The level alone in a scene, active, under its parent as in the game scene (its references are paths from
// there); the level's config (read by the level manager, not by the race) left out, and the player's car placed
// on the grid driven by the AI like the others.
sky::Json LevelScene(int index) {
    sky::Json level = LevelObjects()["children"][size_t(index)];
    level["active"] = true;
    sky::Json kept = sky::Json::array();
    for (const auto& c : level["components"])
        if (c["type"] != "LevelConfig") kept.push_back(c);
    level["components"] = kept;
    for (auto& child : level["children"]) {
        if (child["name"] != "Grid") continue;
        for (auto& slot : child["children"]) {
            if (slot["name"] != "Player" || !slot.contains("children")) continue;
            for (auto& car : slot["children"]) {
                car["tag"] = "AI";
                for (auto& c : car["components"])
                    if (c["type"] == "PlayerScript") c = {{"type", "AIDriver"}, {"carType", c.value("carType", 0)}};
            }
        }
    }
    return {{"name", "Level"}, {"objects", sky::Json::array({{{"name", "LevelObjects"}, {"children", {level}}}})}};
}

// A shipped car as an AI racer of the game's.
sky::TemplateRef AiCar(const std::string& file) {
    std::ifstream in(sky::Paths::Asset(file));
    sky::Json doc = sky::Json::parse(in);
    doc["tag"] = "AI";
    for (auto& c : doc["components"])
        if (c["type"] == "Vexa_CarController") c["type"] = "VehicleController";
    doc["components"].push_back({{"type", "AIDriver"}});
    return sky::Template::FromJson(doc, file + ".ai");
}

class ShippedLevel : public ::testing::TestWithParam<int> {
protected:
    ShippedLevel() {
        sky::PhysicsWorld::Ensure(engine);
        engine.LoadSceneFromJson(LevelScene(GetParam()), "scenes/Game.json");
        host = engine.CreateObject("Game")->AddComponent<RaceTestHost>();
        engine.RunFrames(1, kFrame);  // the waypoints' checkpoint boxes
        builder = sky::FindObjectOfType<sky::TrackBuilder>();
        track = sky::WaypointContainer::Find();
    }
    sky::GameObject* Find(const std::string& below) {
        return sky::GameObject::FindInRoots(
            engine.activeScene().roots,
            "LevelObjects/" + LevelObjects()["children"][size_t(GetParam())]["name"].get<std::string>() + "/" + below);
    }

    sky::Engine engine;
    RaceTestHost* host = nullptr;
    sky::TrackBuilder* builder = nullptr;
    sky::WaypointContainer* track = nullptr;
};

TEST_P(ShippedLevel, HasTheLayoutTheRaceNeeds) {
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(builder->road(), nullptr) << "the track was not built";
    ASSERT_NE(track, nullptr);
    ASSERT_GE(track->count(), 15);
    for (int i = 0; i < track->count(); ++i) {
        ASSERT_NE(dynamic_cast<Vexa_Waypoint*>(track->waypoints[size_t(i)].get()), nullptr) << "waypoint " << i + 1;
        EXPECT_EQ(track->waypoints[size_t(i)]->order, i + 1);
        if (i == 0) continue;
        const float gap = glm::length(track->PositionAt(i) - track->PositionAt(i - 1));
        EXPECT_GE(gap, 19.5f) << "waypoints " << i << " and " << i + 1;
        EXPECT_LE(gap, 40.5f) << "waypoints " << i << " and " << i + 1;
    }
    sky::GameObject* finish = Find("Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->tag, "FN");
    ASSERT_NE(finish->GetComponent<sky::BoxCollider>(), nullptr);
    EXPECT_TRUE(finish->GetComponent<sky::BoxCollider>()->isTrigger);
    EXPECT_LT(glm::length(finish->transform()->position() - track->PositionAt(track->count() - 1)), 1);
    int brakeZones = 0;
    for (sky::GameObject* z : sky::GameObject::FindGameObjectsWithTag("PlayerBreakZone"))
        if (z->GetComponent<sky::Vexa_AIBrakeZone>() && z->GetComponent<sky::BoxCollider>()->isTrigger) ++brakeZones;
    EXPECT_GE(brakeZones, 1);

    // The grid: the player's slot and at least five AI slots, on the road, more than 2 m behind waypoint 1.
    sky::GameObject* grid = Find("Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(Find("Grid/Player"), nullptr);
    ASSERT_GE(grid->transform()->childCount(), 6);
    const sky::Vec3 start = track->PositionAt(0);
    const sky::Vec3 ahead = glm::normalize(track->PositionAt(1) - start);
    for (sky::Transform* slot : grid->transform()->children()) {
        const sky::Vec3 p = slot->position();
        EXPECT_GT(glm::dot(start - p, ahead), 2) << slot->gameObject()->name;
        EXPECT_LT(builder->road()->DistanceFromCentre(p), builder->road()->width() / 2 - 2) << slot->gameObject()->name;
    }
}

TEST_P(ShippedLevel, CheckpointBoxesAndFallOffVolumesReachNoOtherStretchOfRoad) {
    const sky::TrackRoad& road = *builder->road();
    const auto& sections = road.sections();
    const std::vector<sky::Vec3> driving = sky::TrackVolumes::DrivingPoints(road);  // six per section
    for (int i = 0; i < track->count(); ++i) {
        auto* wp = dynamic_cast<Vexa_Waypoint*>(track->waypoints[size_t(i)].get());
        sky::BoxCollider* box = wp->checkPointTrigger.get();
        ASSERT_NE(box, nullptr);
        sky::Transform* t = box->transform();
        const sky::TrackBox b{t->position() + t->rotation() * box->center, t->rotation(), box->size};
        // The waypoint's own stretch: the section nearest to it in space (a stretch above or below is further).
        size_t own = 0;
        for (size_t k = 1; k < sections.size(); ++k)
            if (glm::length(sections[k].centre - t->position()) < glm::length(sections[own].centre - t->position()))
                own = k;
        const float here = sections[own].along;
        for (size_t k = 0; k < driving.size(); ++k) {
            const float at = sections[k / 6].along;
            if (std::abs(at - here) < 40) continue;  // the waypoint's own stretch
            ASSERT_FALSE(b.Contains(driving[k])) << "checkpoint " << i + 1 << " reaches the road " << at << " m in";
        }
    }
    for (sky::GameObject* out : sky::GameObject::FindGameObjectsWithTag("Out")) {
        EXPECT_NE(out->GetComponent<Out>(), nullptr) << out->name << " lets AI cars fall on";
        auto* box = out->GetComponent<sky::BoxCollider>();
        const sky::TrackBox b{out->transform()->position(), out->transform()->rotation(), box->size};
        for (const sky::Vec3& q : driving)
            ASSERT_FALSE(b.Contains(q)) << out->name << " reaches the road";
    }
}

TEST_P(ShippedLevel, EveryAiCarOfAFullGridDrivesThroughTheFinish) {
    static const char* kCars[] = {"templates/cars/CarArrow.json",  "templates/cars/CarBean.json",
                                  "templates/cars/CarComet.json",  "templates/cars/CarPip.json",
                                  "templates/cars/CarRocket.json", "templates/cars/CarZip.json",
                                  "templates/cars/CarBrute.json",  "templates/cars/CarTitan.json"};
    // The level's own field where its grid holds one, else eight shipped cars on its slots.
    std::vector<AIDriver*> drivers;
    for (sky::GameObject* car : sky::GameObject::FindGameObjectsWithTag("AI"))
        if (auto* d = car->GetComponent<AIDriver>()) drivers.push_back(d);
    int k = 0;
    for (sky::Transform* slot : Find("Grid")->transform()->children()) {
        if (slot->childCount() > 0) continue;
        sky::GameObject* car =
            engine.Instantiate(*AiCar(kCars[k % 8]), slot->position() + sky::Vec3(0, 0.3f, 0), slot->rotation());
        car->name = "Car" + std::to_string(++k);
        drivers.push_back(car->GetComponent<AIDriver>());
    }
    ASSERT_EQ(drivers.size(), 8u);
    host->inGame = true;
    auto done = [&] {
        for (AIDriver* d : drivers)
            if (!d->raceFinished) return false;
        return true;
    };
    double t = 0;
    while (t < 150 && !done()) {
        engine.RunFrames(50, kFrame);
        t += 1;
    }
    for (AIDriver* d : drivers) {
        const sky::Vec3 p = d->transform()->position();
        EXPECT_TRUE(d->raceFinished) << d->gameObject()->name << " stopped before the finish, heading for waypoint "
                                     << d->currentWaypointIndex + 1 << " at " << p.x << ", " << p.y << ", " << p.z;
    }
    std::printf("the field finished in %.0f s\n", t);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(0, LevelCount()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

}  // namespace
