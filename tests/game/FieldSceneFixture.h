#pragma once
// The small game scene with a grid of cars on the first level played (level 2): AI cars and the player's car
// made from car templates written to the scratch assets, the race manager with its AI templates, the shop's
// car and wheel lists, and six result rows on the win panel. Every car carries a body renderer, a projected
// shadow and a badge canvas, so hiding and revealing shows on each of them.
#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "platform/render/PngFile.h"
#include "race/AIDriver.h"
#include "race/PlayerScript.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"
#include "tests/game/GameSceneFixture.h"

struct FieldCar {
    std::string model;  // "Comet": object name "CarComet"
    int carType;        // size class
};

struct FieldSetup {
    std::vector<FieldCar> grid = {{"Comet", 1}, {"", 1}, {"Pip", 0}, {"Brute", 2}, {"Comet", 1}};  // "" = player
    std::vector<FieldCar> aiTemplates = {{"Arrow", 1}, {"Comet", 1}, {"Rocket", 1}, {"Pip", 0}, {"Brute", 2}};
    std::vector<FieldCar> shopCars = {{"Arrow", 1}, {"Comet", 1}, {"Pip", 0}, {"", 0}};  // "" = no template
    int rows = 6;                                                                        // result rows
    bool services = false;
};

class FieldScene : public GameScene {
public:
    explicit FieldScene(const FieldSetup& setup = {}) : GameScene(Base(setup)) {
        for (const FieldCar& car : setup.aiTemplates)
            WriteRaw("templates/ai/Car" + car.model + ".json", CarJson(car, "AI").dump());
        for (const FieldCar& car : setup.shopCars)
            if (!car.model.empty())
                WriteRaw("templates/player/Car" + car.model + ".json", CarJson(car, "Player").dump());
        WriteRaw("textures/w.png", sky::PngFile::Encode(1, 1, {255, 255, 255, 255}));
        WriteRaw("sprites/w0.json", R"({"texture": "textures/w.png"})");
        WriteRaw("sprites/w1.json", R"({"texture": "textures/w.png"})");
        WriteRaw("scenes/Game.json", Scene(setup).dump(1));
    }

    RaceManager* race() { return RaceManager::Instance(); }
    std::vector<AIDriver*> AiCars() { return sky::FindObjectsOfType<AIDriver>(); }
    PlayerScript* Player() { return sky::FindObjectOfType<PlayerScript>(); }
    std::vector<std::string> AiModels() {
        std::vector<std::string> out;
        for (AIDriver* ai : AiCars())
            out.push_back(ai->carID);
        return out;
    }
    // Real seconds of frames from now: the countdown and the reveals run on real time.
    void Seconds(double s) { engine().RunSeconds(s, 1.0 / 60); }

    static sky::Json CarJson(const FieldCar& car, const char* tag) {
        using sky::Json;
        const bool player = std::string(tag) == "Player";
        Json driver = {{"type", player ? "PlayerScript" : "AIDriver"}, {"carType", car.carType}};
        return {{"name", "Car" + car.model},
                {"tag", tag},
                {"components",
                 {{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}}, {{"type", "VehicleController"}}, driver}},
                {"children",
                 {{{"name", "Body"}, {"components", {{{"type", "MeshRenderer"}}}}},
                  {{"name", "Wing"}, {"components", {{{"type", "MeshRenderer"}, {"shadowCastingMode", 0}}}}},
                  {{"name", "Shadow"}, {"components", {{{"type", "BlobShadow"}}}}},
                  {{"name", "Badge"}, {"components", {{{"type", "Canvas"}}}}}}}};
    }

private:
    static GameSceneSetup Base(const FieldSetup& setup) {
        GameSceneSetup base;
        base.services = setup.services;
        return base;
    }

    static sky::Json* Named(sky::Json& list, const std::string& name) {
        for (sky::Json& o : list)
            if (o["name"] == name) return &o;
        return nullptr;
    }

    static sky::Json Scene(const FieldSetup& setup) {
        using sky::Json;
        GameSceneSetup base = Base(setup);
        Json doc = GameScene::SceneJson(base);
        Json& objects = doc["objects"];
        Json& managers = (*Named(objects, "Managers"))["children"];
        Json prefabs = Json::array();
        for (const FieldCar& car : setup.aiTemplates)
            prefabs.push_back({{"prefab", "templates/ai/Car" + car.model + ".json"}});
        managers.push_back({{"name", "Race"},
                            {"components",
                             {{{"type", "RaceManager"},
                               {"racePositionLabel", "UI/Position"},
                               {"enemyKillCountLabel", "UI/Kills"},
                               {"aiIdentities",
                                {{{"name", "Nova"}},
                                 {{"name", "Blitz"}},
                                 {{"name", "Vega"}},
                                 {{"name", "Rook"}},
                                 {{"name", "Jett"}},
                                 {{"name", "Pike"}}}},
                               {"AI_prefabs", prefabs}}}}});
        Json cars = Json::array();
        for (size_t i = 0; i < setup.shopCars.size(); ++i) {
            Json item = {{"shopItemType", 0}, {"itemId", int(i)}, {"price", 100 * int(i)}};
            if (!setup.shopCars[i].model.empty())
                item["itemPrefab"] = "templates/player/Car" + setup.shopCars[i].model + ".json";
            cars.push_back(item);
        }
        Json wheels = Json::array({{{"shopItemType", 1}, {"itemId", 0}, {"itemPic", "sprites/w0.json"}},
                                   {{"shopItemType", 1}, {"itemId", 1}, {"itemPic", "sprites/w1.json"}}});
        for (Json& manager : managers)
            if (manager["name"] == "Shop")
                manager["components"] = {{{"type", "ShopManager"}, {"shopItems_1", cars}, {"shopItems_2", wheels}}};
            else if (manager["name"] == "Game") manager["components"][0]["swerveSteeringWheel"] = "UI/Wheel";
        Json& ui = (*Named(objects, "UI"))["children"];
        ui.push_back({{"name", "Kills"}, {"components", {{{"type", "Text"}}}}});
        Json rows = Json::array();
        Json items = Json::array();
        for (int r = 0; r < setup.rows; ++r) {
            const std::string row = "Row" + std::to_string(r);
            auto label = [](const char* name) { return Json{{"name", name}, {"components", {{{"type", "Text"}}}}}; };
            rows.push_back({{"name", row},
                            {"components", {{{"type", "Image"}}}},
                            {"children", {label("Name"), label("Reward"), label("Kills")}}});
            const std::string at = "UI/Board/" + row;
            items.push_back({{"parent", at},
                             {"name", at + "/Name"},
                             {"reward", at + "/Reward"},
                             {"bg", at},
                             {"kills", at + "/Kills"}});
        }
        ui.push_back({{"name", "Board"}, {"children", rows}});
        for (Json& manager : managers)
            if (manager["name"] == "Menu") {
                manager["components"][0]["LeaderboardItems"] = items;
                manager["components"][0]["playerLeaderboardColor"] = {0.1, 0.2, 0.3, 1};
            }
        Json& level2 = *Named((*Named(objects, "LevelData"))["children"], "Level2");
        Json grid = Json::array();
        for (size_t i = 0; i < setup.grid.size(); ++i) {
            const FieldCar& car = setup.grid[i];
            const bool player = car.model.empty();
            Json placed = CarJson(player ? FieldCar{"Arrow", car.carType} : car, player ? "Player" : "AI");
            placed["position"] = {4.0 * double(i), 0.5, 0};
            grid.push_back({{"name", "Slot" + std::to_string(i)}, {"children", {placed}}});
        }
        level2["children"] = {{{"name", "Grid"}, {"children", grid}}};
        return doc;
    }
};
