#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/Automation.h"
#include "platform/core/Engine.h"
#include "tests/platform/core/Probe.h"

namespace sky::test {
namespace {

std::vector<Json> RunScript(Engine& engine, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    Automation driver(in, out);
    while (driver.BeforeFrame(engine))
        engine.Frame(1.0 / 60);
    std::vector<Json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        answers.push_back(Json::parse(line));
    return answers;
}

TEST(AutomationTest, ScriptReadsWritesAndCallsThroughTheFieldRegistry) {
    Engine engine;
    GameObject* game = engine.CreateObject("Game");
    engine.CreateObject("Other");
    game->AddComponent<Probe>()->counter = 3;
    const auto answers = RunScript(engine, R"({"cmd":"get","path":"Game","component":"Probe","field":"counter"}
{"cmd":"set","path":"Game","component":"Probe","field":"counter","value":11}
{"cmd":"set","path":"Game","component":"Probe","field":"target","value":"Other"}
{"cmd":"call","path":"Game","component":"Probe","method":"Bump"}
{"cmd":"call","path":"Game","component":"Probe","method":"Add","args":[2,5]}
{"cmd":"wait","frames":5}
{"cmd":"get","path":"Game","component":"Probe","field":"counter"}
{"cmd":"get","path":"Game","component":"Probe","field":"target"}
{"cmd":"set","path":"Game","component":"Probe","field":"counter","value":"x"}
{"cmd":"get","path":"Nope","component":"Probe","field":"counter"}
{"cmd":"frobnicate"}
)");
    ASSERT_EQ(answers.size(), 11u);
    EXPECT_EQ(answers[0]["value"], 3);
    EXPECT_EQ(answers[4]["result"], 7);
    EXPECT_EQ(answers[5]["frame"], 5);
    EXPECT_EQ(answers[6]["value"], 12);
    EXPECT_EQ(answers[7]["value"], "/Other");
    for (int i = 8; i < 11; ++i) {
        EXPECT_FALSE(answers[size_t(i)]["ok"].get<bool>()) << answers[size_t(i)].dump();
        EXPECT_TRUE(answers[size_t(i)].contains("error"));
    }
    EXPECT_EQ(engine.time().frameCount, 5);
}

// By type alone: the first active and enabled one in scene order; hidden objects and disabled components are
// passed over, and a type with none active is an error.
TEST(AutomationTest, ComponentsAreReachedByTypeWithoutAPath) {
    Engine engine;
    GameObject* hidden = engine.CreateObject("Hidden");
    hidden->AddComponent<Probe>()->counter = 1;
    hidden->SetActive(false);
    GameObject* off = engine.CreateObject("Off");
    off->AddComponent<Probe>()->counter = 2;
    off->GetComponent<Probe>()->SetEnabled(false);
    GameObject* parent = engine.CreateObject("Parent");
    engine.CreateObject("Child", parent->transform())->AddComponent<Probe>()->counter = 3;
    Probe* last = engine.CreateObject("Last")->AddComponent<Probe>();
    last->counter = 4;
    const auto answers = RunScript(engine, R"({"cmd":"get","component":"Probe","field":"counter"}
{"cmd":"set","component":"Probe","field":"counter","value":30}
{"cmd":"call","component":"Probe","method":"Bump"}
{"cmd":"get","path":"Parent/Child","component":"Probe","field":"counter"}
{"cmd":"components","component":"Probe"}
{"cmd":"components","component":"NoSuchType"}
)");
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[0]["value"], 3);
    EXPECT_EQ(answers[3]["value"], 31);
    EXPECT_EQ(answers[4]["components"],
              Json::parse(R"([{"path":"Parent/Child","type":"Probe"},{"path":"Last","type":"Probe"}])"));
    EXPECT_FALSE(answers[5]["ok"].get<bool>());

    parent->SetActive(false);
    last->SetEnabled(false);
    const auto none = RunScript(engine, R"({"cmd":"get","component":"Probe","field":"counter"}
{"cmd":"components","component":"Probe"}
)");
    EXPECT_FALSE(none[0]["ok"].get<bool>());
    EXPECT_NE(none[0]["error"].get<std::string>().find("no active Probe"), std::string::npos) << none[0].dump();
    EXPECT_EQ(none[1]["components"], Json::array());
}

TEST(AutomationTest, EveryLineGetsOneAnswerAndTheDriverGoesOn) {
    Engine engine;
    GameObject* game = engine.CreateObject("Game");
    game->AddComponent<Probe>()->counter = 3;
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const auto answers =
        RunScript(engine,
                  "[1, 2]\n"
                  "42\n"
                  "{\"cmd\": 7}\n"
                  "{\"cmd\": null}\n"
                  "{\"cmd\": \"get\", \"path\": \"\xff\"}\n"
                  R"({"cmd": "set", "path": "Game", "component": "Probe", "field": "target", "value": {"a": )" +
                      deep +
                      "}}\n"
                      "{\"cmd\": \"wait\", \"seconds\": NaN}\n"
                      "{\"cmd\": \"wait\", \"seconds\": -1e999}\n"
                      R"({"cmd":"get","path":"Game","component":"Probe","field":"counter"})"
                      "\n");
    ASSERT_EQ(answers.size(), 9u);
    const char* errors[] = {"a command is a JSON object",
                            "a command is a JSON object",
                            "\"cmd\" is a text",
                            "\"cmd\" is a text",
                            "not valid JSON",
                            "nested deeper than 256",
                            "not valid JSON",
                            "not valid JSON"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_FALSE(answers[i]["ok"].get<bool>()) << answers[i].dump();
        EXPECT_NE(answers[i]["error"].get<std::string>().find(errors[i]), std::string::npos) << answers[i].dump();
    }
    EXPECT_EQ(answers[8]["value"], 3);
    // Commands run directly answer the same way.
    std::istringstream in;
    std::ostringstream out;
    Automation driver(in, out);
    EXPECT_FALSE(driver.Execute(engine, Json::array())["ok"].get<bool>());
    EXPECT_FALSE(driver.Execute(engine, Json{{"cmd", 1}})["ok"].get<bool>());
}

TEST(AutomationTest, QuitEndsTheScript) {
    Engine engine;
    const auto answers = RunScript(engine, "{\"cmd\":\"quit\"}\n{\"cmd\":\"wait\",\"frames\":100}\n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(engine.time().frameCount, 0);
}

}  // namespace
}  // namespace sky::test
