// The race's standings, knock-out count and identity pool, on a small race scene.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/DataError.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "tests/race/RaceSceneFixture.h"

namespace {

TEST(Standings, PositionLabelCountsFromTheLeaderWithItsSuffix) {
    struct Case {
        int cars;      // the player's car and AI cars
        int position;  // the player's place: that many cars from the end of the progress order
        const char* label;
    };
    const Case cases[] = {{4, 1, "1st"},    {4, 2, "2nd"},    {4, 3, "3rd"},    {4, 4, "4th"},
                          {13, 11, "11th"}, {13, 12, "12th"}, {13, 13, "13th"}, {22, 21, "21th"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RaceScene scene;
        // Listed leader first, so only the sort can put them in order; one checkpoint apart each.
        for (int i = 0; i < c.cars; ++i)
            scene.AddCar(i == c.position - 1 ? "Player" : "AI", 100 - i);
        scene.ToNextEvenFrame();
        EXPECT_EQ(scene.race->playerPos, c.position);
        EXPECT_EQ(scene.position->text, c.label);
        // Ranked in place, the leader last.
        for (size_t i = 1; i < scene.race->raceCars.size(); ++i)
            EXPECT_LE(scene.race->raceCars[i - 1]->raceProgress, scene.race->raceCars[i]->raceProgress);
    }
}

TEST(Standings, EqualProgressKeepsTheListedOrderFromRankingToRanking) {
    // The player at 7 with two AI cars at 7 and one at 9: 2nd, 3rd or 4th, by where the player is listed among
    // the three at 7, and the same at every ranking while nobody passes a checkpoint.
    const char* expected[] = {"4th", "3rd", "2nd"};
    for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE(at);
        RaceScene scene;
        scene.AddCar("AI", 9);
        for (int i = 0; i < 3; ++i)
            scene.AddCar(i == at ? "Player" : "AI", 7);
        for (int ranking = 0; ranking < 5; ++ranking) {
            scene.ToNextEvenFrame();
            EXPECT_EQ(scene.position->text, expected[at]);
        }
    }
}

TEST(Standings, AFieldAllAtTheStartKeepsItsListedOrder) {
    // Everyone at progress 0 before the first checkpoint: a stable ranking leaves the listed order (and the
    // player's place in it) alone, however large the field.
    RaceScene scene;
    std::vector<VehicleController*> listed;
    for (int i = 0; i < 24; ++i)
        listed.push_back(scene.AddCar(i == 5 ? "Player" : "AI", 0));
    for (int ranking = 0; ranking < 3; ++ranking) {
        scene.ToNextEvenFrame();
        EXPECT_EQ(scene.position->text, "19th");
        for (size_t i = 0; i < listed.size(); ++i)
            EXPECT_EQ(scene.race->raceCars[i].get(), listed[i]) << i;
    }
}

TEST(Standings, RankedOnEvenFramesOnlyAndBeforeTheStartAt0th) {
    RaceScene scene;
    scene.engine.Frame(RaceScene::kFrame);  // frame 1: start-up, no ranking
    EXPECT_EQ(scene.position->text, "-");
    scene.engine.Frame(RaceScene::kFrame);  // frame 2: no cars yet ("GO!" has not come)
    EXPECT_EQ(scene.position->text, "0th");
    EXPECT_EQ(scene.race->playerPos, 0);

    VehicleController* player = scene.AddCar("Player", 2);
    scene.AddCar("AI", 3);
    scene.engine.Frame(RaceScene::kFrame);  // frame 3
    EXPECT_EQ(scene.position->text, "0th");
    scene.engine.Frame(RaceScene::kFrame);  // frame 4
    EXPECT_EQ(scene.position->text, "2nd");
    player->raceProgress = 4;
    scene.engine.Frame(RaceScene::kFrame);  // frame 5
    EXPECT_EQ(scene.position->text, "2nd");
    scene.engine.Frame(RaceScene::kFrame);  // frame 6
    EXPECT_EQ(scene.position->text, "1st");
}

TEST(Standings, WithoutThePlayerInTheListThePositionStays) {
    RaceScene scene;
    VehicleController* player = scene.AddCar("Player", 5);
    scene.AddCar("AI", 6);
    scene.ToNextEvenFrame();
    ASSERT_EQ(scene.race->playerPos, 2);
    // The player's car is replaced (destroyed) and the new one is not yet listed.
    scene.engine.Destroy(player->gameObject());
    scene.AddCar("AI", 9);
    scene.ToNextEvenFrame();
    EXPECT_EQ(scene.race->raceCars.size(), 2u);  // the destroyed car left the race
    EXPECT_EQ(scene.race->playerPos, 2);
    EXPECT_EQ(scene.position->text, "2nd");
}

TEST(KnockOuts, KillLabelReads0ThenXAndTheCountWithEnemyKillFeedback) {
    RaceScene scene;
    scene.race->AIkillCount = 3;  // a count left by the authored data does not carry into the race
    scene.engine.Frame(RaceScene::kFrame);
    EXPECT_EQ(scene.race->AIkillCount, 0);
    EXPECT_EQ(scene.kills->text, "0");
    for (int n = 1; n <= 2; ++n) {
        scene.race->AddEnemyKillCount();
        EXPECT_EQ(scene.kills->text, "x" + std::to_string(n));
        EXPECT_EQ(scene.message->text, "Enemy Kill!");
        EXPECT_TRUE(scene.message->gameObject()->activeSelf());
        scene.engine.RunSeconds(0.5);
    }
    EXPECT_EQ(scene.race->AIkillCount, 2);
    scene.engine.RunSeconds(1.1);  // 1.5 s after the second knock-out
    EXPECT_FALSE(scene.message->gameObject()->activeSelf());
}

TEST(Identities, EachDrawTakesADifferentIdentityAndAnEmptyPoolGivesABlankOneWithALogLine) {
    RaceScene scene(5);
    std::set<std::string> names;
    for (int i = 0; i < 5; ++i)
        names.insert(scene.race->GetRandomAiIdentity().name);
    EXPECT_EQ(names.size(), 5u);
    EXPECT_TRUE(scene.race->aiIdentities.empty());

    sky::LogCapture log;
    const AiIdentitiy blank = scene.race->GetRandomAiIdentity();
    EXPECT_EQ(blank.name, "");
    EXPECT_EQ(blank.flag, nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Identities, TheDrawIsUniformOverThePool) {
    // Every identity can come first: over many seeded scenes each of four is drawn first about a quarter of
    // the time (a draw that never reaches the last index, or always takes the first, shows here).
    int first[4] = {};
    for (int seed = 0; seed < 400; ++seed) {
        RaceScene scene(4);
        sky::Random::InitState(uint32_t(seed));
        const std::string name = scene.race->GetRandomAiIdentity().name;
        ++first[name.back() - '0'];
    }
    for (int count : first)
        EXPECT_NEAR(count, 100, 35);
}

TEST(RaceManagerData, AMissingLabelOrAnAiSlotWithoutAnAiCarIsReportedWhenTheSceneLoads) {
    sky::Assets::Put(
        "templates/TestAi.json",
        sky::Template::FromJson(sky::Json::parse(R"({"name": "Ai", "components": [{"type": "AIDriver"}]})"),
                                "templates/TestAi.json"));
    sky::Assets::Put("templates/TestCrate.json",
                     sky::Template::FromJson(sky::Json::parse(R"({"name": "Crate", "components": []})"),
                                             "templates/TestCrate.json"));
    struct Case {
        const char* what;
        const char* drop;  // a field of the race manager left out
        sky::Json prefabs;
        const char* field;  // the field the report names
    };
    const Case cases[] = {
        {"no position label", "racePositionLabel", sky::Json::array(), "racePositionLabel"},
        {"no kill label", "enemyKillCountLabel", sky::Json::array(), "enemyKillCountLabel"},
        {"a slot without a template", nullptr,
         sky::Json::parse(R"([{"prefab": "templates/TestAi.json"}, {"prefab": null}])"), "AI_prefabs[1].prefab"},
        {"a template that is no AI car", nullptr, sky::Json::parse(R"([{"prefab": "templates/TestCrate.json"}])"),
         "AI_prefabs[0].prefab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sky::Json doc = RaceScene::SceneJson(1);
        sky::Json& race = doc["objects"][0]["children"][0]["components"][0];
        if (c.drop) race.erase(c.drop);
        race["AI_prefabs"] = c.prefabs;
        sky::Engine engine;
        try {
            engine.LoadSceneFromJson(doc, "scenes/Race.json");
            ADD_FAILURE() << "loaded";
        } catch (const sky::DataError& e) {
            EXPECT_EQ(e.field, c.field);
            EXPECT_EQ(e.objectPath, "Managers/Race");
        }
    }
    // Slots with AI car templates load, unused.
    sky::Json doc = RaceScene::SceneJson(1);
    doc["objects"][0]["children"][0]["components"][0]["AI_prefabs"] =
        sky::Json::parse(R"([{"prefab": "templates/TestAi.json"}, {"prefab": "templates/TestAi.json"}])");
    sky::Engine engine;
    engine.LoadSceneFromJson(doc, "scenes/Race.json");
    ASSERT_EQ(RaceManager::Instance()->AI_prefabs.size(), 2u);
    EXPECT_FALSE(RaceManager::Instance()->AI_prefabs[1].isUsedInLevel);
}

}  // namespace
