#pragma once
// A race scene with just what the standings need: the race manager with its labels and identity pool, the
// gameplay feedback on the menu's manager object, and cars made in code with a tag and a race progress.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "race/GameplayFeedback.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"

class RaceScene {
public:
    static constexpr double kFrame = 1.0 / 60;

    explicit RaceScene(int identities = 12) {
        sky::Random::InitState(7);
        engine.LoadSceneFromJson(SceneJson(identities), "scenes/Race.json");
        race = RaceManager::Instance();
        feedback = GameplayFeedback::Instance();
        position = sky::GameObject::Find("UI/Position")->GetComponent<sky::Text>();
        kills = sky::GameObject::Find("UI/Kills")->GetComponent<sky::Text>();
        message = feedback->label.get();
    }

    // A car of the race: tag "Player" or "AI", at the given progress, listed in the race's cars.
    VehicleController* AddCar(const std::string& tag, int progress) {
        sky::GameObject* o = engine.CreateObject(tag + std::to_string(race->raceCars.size()));
        o->tag = tag;
        auto* car = o->AddComponent<VehicleController>();
        car->raceProgress = progress;
        race->raceCars.push_back(car);
        return car;
    }
    // Frames until the next even frame has run (the standings run on even frames).
    void ToNextEvenFrame() {
        do
            engine.Frame(kFrame);
        while (engine.time().frameCount % 2 != 0);
    }

    static sky::Json SceneJson(int identities) {
        using sky::Json;
        Json pool = Json::array();
        for (int i = 0; i < identities; ++i)
            pool.push_back({{"name", "Racer" + std::to_string(i)}});
        auto text = [](const char* name, bool active) {
            return Json{{"name", name}, {"active", active}, {"components", {{{"type", "Text"}, {"text", "-"}}}}};
        };
        return {
            {"name", "Race"},
            {"objects",
             {{{"name", "Managers"},
               {"children",
                {{{"name", "Race"},
                  {"components",
                   {{{"type", "RaceManager"},
                     {"aiIdentities", pool},
                     {"racePositionLabel", "UI/Position"},
                     {"enemyKillCountLabel", "UI/Kills"}}}}},
                 {{"name", "Menu"}, {"components", {{{"type", "GameplayFeedback"}, {"label", "UI/Feedback"}}}}}}}},
              {{"name", "UI"}, {"children", {text("Position", true), text("Kills", true), text("Feedback", false)}}}}}};
    }

    sky::Engine engine;
    RaceManager* race = nullptr;
    GameplayFeedback* feedback = nullptr;
    sky::Text* position = nullptr;
    sky::Text* kills = nullptr;
    sky::Text* message = nullptr;
};
