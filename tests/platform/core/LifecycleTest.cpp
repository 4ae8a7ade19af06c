#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Register.h"
#include "tests/platform/core/Probe.h"

namespace sky::test {

// In its next frame update, switches the given objects on and the given components off.
class Switcher final : public Component {
    SKY_TYPE(Switcher)
public:
    std::vector<GameObject*> turnOn;
    std::vector<Component*> turnOff;
    void Update() override {
        for (GameObject* o : turnOn)
            o->SetActive(true);
        for (Component* c : turnOff)
            c->SetEnabled(false);
        turnOn.clear();
        turnOff.clear();
    }
};

SKY_REGISTER(Switcher) {}

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Engine engine;
};

Json Obj(const std::string& name, const std::string& type, const std::string& label, bool active = true) {
    return {{"name", name}, {"active", active}, {"components", Json::array({{{"type", type}, {"label", label}}})}};
}

TEST_F(LifecycleTest, EveryCreationStepRunsBeforeAnyStartAndOrderDecidesStarts) {
    // The late type comes first in the file, yet it must start after the others.
    Json scene = {
        {"objects", Json::array({Obj("L", "LateProbe", "late"), Obj("A", "Probe", "a"), Obj("B", "Probe", "b")})}};
    engine.LoadSceneFromJson(scene, "test.json");
    engine.Frame(1.0 / 60);
    const std::vector<std::string> expected = {"a.Awake",       "a.OnEnable", "b.Awake", "b.OnEnable", "late.Awake",
                                               "late.OnEnable", "a.Start",    "b.Start", "late.Start"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
    Json scene = {{"objects", Json::array({Obj("Hidden", "Probe", "h", false)})}};
    engine.LoadSceneFromJson(scene, "test.json");
    engine.RunFrames(2);
    EXPECT_TRUE(Journal().empty());
    auto* hidden = GameObject::Find("Hidden");
    EXPECT_EQ(hidden, nullptr) << "Find skips inactive objects";
    GameObject* o = engine.activeScene().roots.front();
    auto* p = o->GetComponent<Probe>();
    o->SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Journal().back(), "h.Start");
    EXPECT_EQ(p->updates, 1);

    o->SetActive(false);
    engine.RunFrames(3);
    EXPECT_EQ(Journal().back(), "h.OnDisable");
    EXPECT_EQ(p->updates, 1) << "an inactive object gets no frame steps";
    o->SetActive(true);
    EXPECT_EQ(Journal().back(), "h.OnEnable");
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "h.Awake"), 1) << "creation runs once";
}

// The engine stops calling a per-frame step a component's class leaves empty; every step a class or its base
// has keeps coming, each step on its own.
TEST_F(LifecycleTest, EveryPerFrameStepAClassHasKeepsComing) {
    auto* steps = engine.CreateObject("Steps")->AddComponent<StepProbe>();
    auto* both = engine.CreateObject("Both")->AddComponent<UpdatingStepProbe>();
    engine.RunFrames(10, 1.0 / 50);
    steps->SetEnabled(false);
    steps->SetEnabled(true);
    engine.RunFrames(10, 1.0 / 50);
    EXPECT_EQ(steps->lates, 20);
    EXPECT_GE(steps->fixeds, 19);
    EXPECT_EQ(both->updates, 20);
    EXPECT_EQ(both->lates, 20);
    EXPECT_EQ(both->fixeds, steps->fixeds);
}

// What a class leaves empty is known for all its components, also those that never ran (an inactive object's):
// they keep every step their own class has, whatever its base leaves empty, and the steps follow components
// that come and go.
TEST_F(LifecycleTest, StepsAClassHasReachItsComponentsThatWakeLateOrCome) {
    auto* base = engine.CreateObject("Base")->AddComponent<StepProbe>();  // its class: no frame update
    engine.RunFrames(3, 1.0 / 50);
    GameObject* asleep = engine.CreateObject("Asleep");
    asleep->SetActive(false);
    auto* late = asleep->AddComponent<UpdatingStepProbe>();
    auto* early = engine.CreateObject("Early")->AddComponent<UpdatingStepProbe>();
    GameObject* doomed = engine.CreateObject("Doomed");
    doomed->AddComponent<UpdatingStepProbe>();
    engine.RunFrames(3, 1.0 / 50);
    Destroy(doomed);
    engine.RunFrames(2, 1.0 / 50);
    asleep->SetActive(true);
    auto* added = engine.CreateObject("Added")->AddComponent<StepProbe>();
    engine.RunFrames(4, 1.0 / 50);
    EXPECT_EQ(early->updates, 9);
    EXPECT_EQ(late->updates, 4);
    EXPECT_EQ(late->lates, 4);
    EXPECT_EQ(added->lates, 4);
    EXPECT_EQ(base->lates, 12);
}

// A step that switches components on or off in the middle of a pass: those after it in the order get this
// pass's step as they now are, those before it wait for the next pass. (A pass walks only the components on
// at its start until something is switched, so this is the case that walk must not get wrong.)
TEST_F(LifecycleTest, ComponentsSwitchedDuringAPassGetItsStepAsTheOrderSays) {
    auto* before = engine.CreateObject("Before")->AddComponent<UpdatingStepProbe>();
    auto* flip = engine.CreateObject("Flip")->AddComponent<Switcher>();
    auto* after = engine.CreateObject("After")->AddComponent<UpdatingStepProbe>();
    auto* victim = engine.CreateObject("Victim")->AddComponent<UpdatingStepProbe>();
    auto* filler = engine.CreateObject("Filler")->AddComponent<UpdatingStepProbe>();
    engine.RunFrames(1, 1.0 / 60);  // all started
    before->gameObject()->SetActive(false);
    after->gameObject()->SetActive(false);
    engine.RunFrames(2, 1.0 / 60);  // the passes' walks taken with those two off
    flip->turnOn = {before->gameObject(), after->gameObject()};
    flip->turnOff = {victim};
    engine.RunFrames(1, 1.0 / 60);
    EXPECT_EQ(before->updates, 1) << "switched on after its turn: from the next pass";
    EXPECT_EQ(after->updates, 2) << "switched on before its turn: this pass already";
    EXPECT_EQ(after->lates, 2);
    EXPECT_EQ(victim->updates, 3) << "switched off before its turn";
    EXPECT_EQ(filler->updates, 4);
    engine.RunFrames(1, 1.0 / 60);
    EXPECT_EQ(before->updates, 2);
    EXPECT_EQ(after->updates, 3);
    EXPECT_EQ(victim->updates, 3);
}

TEST_F(LifecycleTest, DisabledComponentAwakesButStartsWhenEnabled) {
    GameObject* o = engine.CreateObject("O");
    auto* p = o->AddComponent<Probe>();
    p->label = "q";
    Journal().clear();
    p->SetEnabled(false);
    engine.RunFrames(2);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"q.OnDisable"}));
    EXPECT_FALSE(p->started());
    p->SetEnabled(true);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"q.OnDisable", "q.OnEnable", "q.Start"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenButKeepsTheirOwnFlag) {
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = engine.CreateObject("C", parent->transform());
    child->AddComponent<Probe>()->label = "c";
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(Journal().back(), "c.OnDisable");
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(Journal().back(), "c.OnEnable");
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsBeforeItsFirstFrame) {
    GameObject* o = engine.CreateObject("O");
    engine.Frame(1.0 / 60);
    auto* p = o->AddComponent<Probe>();
    EXPECT_TRUE(p->awoken());
    EXPECT_FALSE(p->started());
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(p->started());
    EXPECT_EQ(p->updates, 1);
}

}  // namespace
}  // namespace sky::test
