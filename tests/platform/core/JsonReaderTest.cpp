#include <gtest/gtest.h>

#include <string>

#include "platform/core/DataError.h"
#include "platform/core/JsonReader.h"

namespace sky::test {
namespace {

std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

// What a parse refuses, or "" when it accepts the text.
std::string Refusal(const std::string& text, const std::string& file = "f.json") {
    try {
        JsonReader::Parse(text, file);
        return "";
    } catch (const DataError& e) { return e.what(); }
}

TEST(JsonReaderTest, NestingUpToTheLimitParsesAndOneLevelMoreIsRefused) {
    EXPECT_EQ(Refusal(Nested(JsonReader::kMaxDepth)), "");
    EXPECT_NE(Refusal(Nested(JsonReader::kMaxDepth + 1)).find("nested deeper than 256 levels"), std::string::npos);
    // A hundred thousand levels: refused without going down the stack, at any depth of the scan.
    const std::string deep = Refusal(R"({"a": )" + Nested(100000) + "}");
    EXPECT_NE(deep.find("f.json: field 'a[0][0][0][0][0][0][0]...'"), std::string::npos) << deep;
    // Unbalanced text counts as deep too: nothing closes what it opens.
    EXPECT_NE(Refusal(std::string(300000, '[')).find("nested deeper"), std::string::npos);
    // Files holding keys are reported by position alone.
    try {
        JsonReader::Parse(R"({"name": "key-1", "a": )" + Nested(300) + "}", "f.json", JsonReader::Quote::PositionOnly);
        ADD_FAILURE();
    } catch (const DataError& e) { EXPECT_EQ(std::string(e.what()).find("key-1"), std::string::npos) << e.what(); }
}

TEST(JsonReaderTest, BracketsInsideTextsDoNotCount) {
    const std::string text = R"({"s": ")" + std::string(1000, '[') + R"(\"{{{{"})";
    EXPECT_EQ(Refusal(text), "");
    EXPECT_EQ(JsonReader::Depth(text), 1);
}

TEST(JsonReaderTest, TooDeepSceneDataNamesTheObjectAndTheField) {
    const std::string scene = R"({"name": "Game", "objects": [{"name": "Managers", "components": [],
        "children": [{"name": "Levels", "components": [{"type": "LevelManager", "cycleLength": 3,
        "levelCycleData": [{"cycleName": "x", "levelNumbers": )" +
                              Nested(400) + "}]}]}]}]}";
    const std::string e = Refusal(scene, "scenes/Game.json");
    EXPECT_NE(e.find("scenes/Game.json: object 'Game/Managers/Levels': field 'levelCycleData[0].levelNumbers[0]"),
              std::string::npos)
        << e;
    EXPECT_NE(e.find("line 3"), std::string::npos) << e;
}

TEST(JsonReaderTest, MalformedTextIsADataErrorWithPrintableText) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\"a\": ", "f.json: not valid JSON"},
        {"1e999", "f.json: not valid JSON"},         // too large for a double
        {"\"\xff\xfe\"", "f.json: not valid JSON"},  // not UTF-8
        {"", "f.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        const std::string e = Refusal(c.text);
        EXPECT_EQ(e.rfind(c.expected, 0), 0u) << c.text << " -> " << e;
        for (unsigned char b : e)
            EXPECT_LT(b, 0x80) << e;
    }
}

}  // namespace
}  // namespace sky::test
