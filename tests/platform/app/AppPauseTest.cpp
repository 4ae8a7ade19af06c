// The app's pause and resume: what the window and the phone report becomes one pause per change, which the
// engine passes to its modules and to every awake, enabled, active component.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/AppPauseTracker.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Register.h"

namespace sky::test {

class PauseListener : public Component {
    SKY_TYPE(PauseListener)
public:
    std::vector<bool> heard;  // the paused flags, in order
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

SKY_REGISTER(PauseListener) {}

namespace {

TEST(AppPause, FocusMinimisingAndBackgroundMakeOnePausePerChange) {
    Engine engine;
    auto* listener = engine.CreateObject("Listener")->AddComponent<PauseListener>();
    auto* disabled = engine.CreateObject("Disabled")->AddComponent<PauseListener>();
    disabled->SetEnabled(false);
    AppPauseTracker tracker(engine);

    struct Step {
        void (AppPauseTracker::*report)(bool);
        bool value;
        bool paused;  // afterwards
    };
    const Step steps[] = {
        {&AppPauseTracker::FocusChanged, false, true},       // the window loses its focus
        {&AppPauseTracker::MinimisedChanged, true, true},    // and is minimised: still one pause
        {&AppPauseTracker::FocusChanged, true, true},        // focus back, but still minimised
        {&AppPauseTracker::MinimisedChanged, false, false},  // restored: resume
        {&AppPauseTracker::BackgroundChanged, true, true},   // a phone's home button
        {&AppPauseTracker::BackgroundChanged, false, false},
    };
    for (const Step& s : steps) {
        (tracker.*s.report)(s.value);
        EXPECT_EQ(engine.applicationPaused(), s.paused);
    }
    EXPECT_EQ(listener->heard, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(disabled->heard.empty());
}

}  // namespace
}  // namespace sky::test
