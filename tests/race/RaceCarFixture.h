#pragma once
// The scenario track with the game's cars on it: a player's car (VehicleController, PlayerScript, tag "Player")
// and AI cars (VehicleController, AIDriver, tag "AI"), a race host whose flags the test sets, a finish trigger
// tagged "FN" across the road at a chosen waypoint, and the engine stepping one physics step per frame.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Vexa_FixedInputs.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "race/AIDriver.h"
#include "race/GameplayFeedback.h"
#include "race/PlayerScript.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"
#include "race/Vexa_Waypoint.h"
#include "tests/race/RaceTestHost.h"
#include "tests/support/ScenarioTrack.h"

class RaceCarFixture {
public:
    static constexpr double kFrame = 0.02;  // one physics step per frame

    // gameWaypoints: the track's waypoints are the game's (checkpoints) instead of the package's track points.
    explicit RaceCarFixture(bool gameWaypoints = false) : track(engine, Options(gameWaypoints)) {
        host = engine.CreateObject("Game")->AddComponent<RaceTestHost>();
        sky::Vexa_InputManager::Ensure(engine).SetPlayerDriver(playerInputs);
    }

    // A car of the game's at `back` metres before the first waypoint, `across` metres right of the centre.
    sky::GameObject* Car(bool player, float back = 10, float across = 0, const std::string& name = "Car1") {
        track.carTemplate = CarTemplate(player);
        return track.SpawnCar(name, track.StartPoint(back, across), track.StartYaw(), !player);
    }
    VehicleController* Controller(sky::GameObject* car) { return car->GetComponent<VehicleController>(); }

    // A trigger tagged `tag`, as wide as the road, across it at waypoint `index` (list index).
    sky::GameObject* Zone(const char* tag, int index, float depth = 4) {
        sky::GameObject* zone = engine.CreateObject(tag);
        zone->tag = tag;
        const sky::Vec3 p = track.points[size_t(index)];
        const sky::Vec3 along = track.points[size_t(index + 1)] - p;
        zone->transform()->SetPositionAndRotation(p + sky::Vec3(0, 2, 0), sky::LookRotation(glm::normalize(along)));
        auto* box = zone->AddComponent<sky::BoxCollider>();
        box->size = sky::Vec3(track.options.roadWidth, 6, depth);
        box->isTrigger = true;
        return zone;
    }

    void RunFor(double seconds) { engine.RunSeconds(seconds, kFrame); }

    // The scene's race manager and gameplay feedback, with the labels they write.
    void AddStandingsAndFeedback() {
        sky::GameObject* managers = engine.CreateObject("Managers");
        managers->SetActive(false);
        race = managers->AddComponent<RaceManager>();
        race->racePositionLabel = engine.CreateObject("Position")->AddComponent<sky::Text>();
        race->enemyKillCountLabel = engine.CreateObject("Kills")->AddComponent<sky::Text>();
        feedback = managers->AddComponent<GameplayFeedback>();
        feedback->label = engine.CreateObject("Feedback")->AddComponent<sky::Text>();
        managers->SetActive(true);
    }

    std::shared_ptr<sky::Vexa_FixedInputs> playerInputs = std::make_shared<sky::Vexa_FixedInputs>();
    sky::Engine engine;
    sky::ScenarioTrack track;
    RaceTestHost* host = nullptr;
    RaceManager* race = nullptr;           // with AddStandingsAndFeedback
    GameplayFeedback* feedback = nullptr;  // with AddStandingsAndFeedback

private:
    static sky::ScenarioTrackOptions Options(bool gameWaypoints) {
        sky::ScenarioTrackOptions o;
        o.addDriver = [](sky::GameObject& car) -> sky::Vexa_AIController* { return car.AddComponent<AIDriver>(); };
        if (gameWaypoints)
            o.addWaypoint = [](sky::GameObject& w) -> sky::Vexa_TrackPoint* { return w.AddComponent<Vexa_Waypoint>(); };
        return o;
    }
    // The scenario car with the game's controller (and player script), tagged from the start as a scene file
    // would have it.
    static sky::TemplateRef CarTemplate(bool player) {
        sky::Json doc = sky::ScenarioTrack::DefaultCarDocument();
        doc["tag"] = player ? "Player" : "AI";
        for (auto& c : doc["components"])
            if (c["type"] == "Vexa_CarController") c["type"] = "VehicleController";
        if (player) doc["components"].push_back({{"type", "PlayerScript"}});
        return sky::Template::FromJson(doc, player ? "templates/cars/RacePlayer.json" : "templates/cars/RaceAI.json");
    }
};
