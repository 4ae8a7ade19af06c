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

TEST(AutomationTest, QuitEndsTheScript) {
    Engine engine;
    const auto answers = RunScript(engine, "{\"cmd\":\"quit\"}\n{\"cmd\":\"wait\",\"frames\":100}\n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(engine.time().frameCount, 0);
}

}  // namespace
}  // namespace sky::test
