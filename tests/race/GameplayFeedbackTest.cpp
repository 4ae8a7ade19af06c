// The in-race message: shown at once, hidden after its duration of game time, a newer message replacing an
// older one.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "race/GameplayFeedback.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The menu's manager object carrying the feedback, and the hidden message label it shows.
sky::Json SceneJson() {
    return sky::Json::parse(R"({"name": "Feedback", "objects": [
        {"name": "Managers", "children": [
            {"name": "Menu", "components": [{"type": "GameplayFeedback", "label": "UI/Feedback"}]}]},
        {"name": "UI", "children": [
            {"name": "Feedback", "active": false, "components": [{"type": "Text", "text": " "}]}]}]})");
}

struct FeedbackScene {
    FeedbackScene() {
        engine.LoadSceneFromJson(SceneJson(), "scenes/Feedback.json");
        feedback = GameplayFeedback::Instance();
        message = feedback->label.get();
        engine.Frame(kFrame);
    }
    sky::Engine engine;
    GameplayFeedback* feedback = nullptr;
    sky::Text* message = nullptr;
};

// Samples the label after every frame: when it was last seen showing, and how often it went from shown to hidden.
struct Watch {
    double lastShown = -1;
    int hides = 0;
    bool wasShown = false;
    void Sample(const sky::Text& label, double t) {
        const bool shown = label.gameObject()->activeSelf();
        if (shown) lastShown = t;
        if (wasShown && !shown) ++hides;
        wasShown = shown;
    }
};

TEST(GameplayFeedback, ANewerMessageGetsItsFullDurationAndTheLabelHidesOnce) {
    FeedbackScene scene;
    const double start = scene.engine.time().time;
    scene.feedback->Show("Shortcut!", 1.5f);
    EXPECT_EQ(scene.message->text, "Shortcut!");
    Watch watch;
    for (int frame = 1; frame <= 240; ++frame) {
        scene.engine.Frame(kFrame);
        const double t = scene.engine.time().time - start;
        if (frame == 60) scene.feedback->Show("Enemy Kill!", 1.5f);  // 1 s after the first
        if (frame == 61) { EXPECT_EQ(scene.message->text, "Enemy Kill!"); }
        watch.Sample(*scene.message, t);
    }
    // Up until 1.5 s after the second message (1 + 1.5 s), not hidden at 1.5 s by the first one's timer.
    EXPECT_NEAR(watch.lastShown, 2.5, 1.5 * kFrame);
    EXPECT_EQ(watch.hides, 1);
    EXPECT_EQ(scene.message->text, " ");
}

TEST(GameplayFeedback, TheMessageWaitsInGameTimeAndStaysWhileTheGameIsPaused) {
    FeedbackScene scene;
    scene.feedback->Show("Perfect Start!", 1.5f);
    scene.engine.RunSeconds(1.0);
    sky::Time::SetTimeScale(0);
    scene.engine.RunSeconds(3.0);
    EXPECT_TRUE(scene.message->gameObject()->activeSelf());
    sky::Time::SetTimeScale(1);
    scene.engine.RunSeconds(0.6);
    EXPECT_FALSE(scene.message->gameObject()->activeSelf());
}

TEST(GameplayFeedback, AMissingLabelOrOneThatWouldHideTheFeedbackIsReportedAtLoad) {
    struct Case {
        const char* what;
        sky::Json label;     // the feedback's label field
        const char* holder;  // where the feedback component sits: "Managers/Menu" or the label's object
    };
    const Case cases[] = {
        {"no label", nullptr, "Managers/Menu"},
        {"on its own label", "UI/Feedback", "UI/Feedback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sky::Json doc = SceneJson();
        sky::Json& menu = doc["objects"][0]["children"][0];
        menu["components"][0]["label"] = c.label;
        if (std::string(c.holder) != "Managers/Menu") {
            doc["objects"][1]["children"][0]["active"] = true;  // an inactive object's components never wake
            doc["objects"][1]["children"][0]["components"].push_back(menu["components"][0]);
            menu["components"] = sky::Json::array();
        }
        sky::Engine engine;
        try {
            engine.LoadSceneFromJson(doc, "scenes/Race.json");
            ADD_FAILURE() << "loaded";
        } catch (const sky::DataError& e) {
            EXPECT_EQ(e.field, "label");
            EXPECT_EQ(e.objectPath, c.holder);
        }
    }
}

}  // namespace
