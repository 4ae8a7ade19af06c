#include <gtest/gtest.h>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/Probe.h"

namespace sky::test {
namespace {

TEST(DataLoadingTest, FieldsAndReferencesAreReadByName) {
    Engine engine;
    const Json scene = Json::parse(R"({"name": "S", "objects": [
        {"name": "Managers", "children": [
            {"name": "Game", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [
                {"type": "Probe", "label": "g", "counter": 7, "speed": 2.5, "numbers": [3, 1, 2],
                 "target": "Track/Finish", "buddy": "Track"}]}]},
        {"name": "Track", "tag": "Untagged", "components": [{"type": "Probe", "label": "t", "enabled": false}],
         "children": [{"name": "Finish", "layer": "Ignore Raycast"}]}]})");
    engine.LoadSceneFromJson(scene, "scenes/S.json");
    GameObject* game = GameObject::Find("Managers/Game");
    ASSERT_NE(game, nullptr);
    auto* p = game->GetComponent<Probe>();
    EXPECT_EQ(p->counter, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p->target.get(), GameObject::Find("Track/Finish"));
    EXPECT_EQ(p->target->layer, 2);
    ASSERT_TRUE(p->buddy);
    EXPECT_EQ(p->buddy->label, "t");
    EXPECT_FALSE(p->buddy->enabled());
    EXPECT_NEAR(game->transform()->position().x, 1, 1e-6);
    EXPECT_NEAR(game->transform()->forward().x, 1, 1e-5) << "yaw 90 turns forward to the right";
}

TEST(DataLoadingTest, PropertyAfterAReferenceToALaterObjectLoads) {
    Engine engine;
    const Json scene = Json::parse(R"({"objects": [{"name": "A", "components": [
        {"type": "Probe", "target": "A/Later", "doubled": 21}], "children": [{"name": "Later"}]}]})");
    engine.LoadSceneFromJson(scene, "scenes/S.json");
    auto* p = GameObject::Find("A")->GetComponent<Probe>();
    EXPECT_EQ(p->doubled(), 42);
    EXPECT_EQ(p->target.get(), GameObject::Find("A/Later"));
}

struct BadCase {
    const char* name;
    const char* doc;
    const char* mustMention;  // the object path and field named in the message
};

class DataErrorTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(DataErrorTest, ErrorNamesFileObjectAndField) {
    Engine engine;
    const BadCase& c = GetParam();
    try {
        engine.LoadSceneFromJson(Json::parse(c.doc), "scenes/Bad.json");
        FAIL() << "no error for " << c.name;
    } catch (const DataError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("scenes/Bad.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.mustMention), std::string::npos) << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataErrorTest,
    ::testing::Values(
        BadCase{"unknown field", R"({"objects":[{"name":"A","components":[{"type":"Probe","cuonter":1}]}]})",
                "'A': field 'Probe.cuonter'"},
        BadCase{"wrong type", R"({"objects":[{"name":"A","components":[{"type":"Probe","counter":"seven"}]}]})",
                "field 'Probe.counter': expected a whole number"},
        BadCase{
            "missing reference",
            R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Probe","target":"Nowhere/X"}]}]}]})",
            "'A/B': field 'Probe.target': reference to a missing object 'Nowhere/X'"},
        BadCase{"reference lacks component",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","buddy":"C"}]},{"name":"C"}]})",
                "has no Probe"},
        BadCase{"unknown type", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                "unknown component type 'Nope'"},
        BadCase{"unknown object key", R"({"objects":[{"name":"A","positon":[0,0,0]}]})", "field 'positon'"},
        BadCase{"bad vector", R"({"objects":[{"name":"A","position":[0,0]}]})", "array of 3 numbers"},
        BadCase{"unknown section", R"({"objects":[],"weather":{}})", "unknown scene section"},
        BadCase{"number too large",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","counter":3000000000}]}]})",
                "field 'Probe.counter': the number does not fit the field"},
        BadCase{"malformed reference",
                R"({"objects":[{"name":"A","components":[{"type":"Probe","target":{"handle":["x",1]}}]}]})",
                "'A': field 'Probe.target': malformed reference"},
        BadCase{"float out of range", R"({"objects":[{"name":"A","components":[{"type":"Probe","speed":1e300}]}]})",
                "field 'Probe.speed': the number does not fit the field"},
        BadCase{"array element", R"({"objects":[{"name":"A","components":[{"type":"Probe","numbers":[1,"x"]}]}]})",
                "Probe.numbers[1]"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace sky::test
