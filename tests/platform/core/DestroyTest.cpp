#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "tests/platform/core/Probe.h"

namespace sky::test {
namespace {

class DestroyTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Engine engine;
};

TEST_F(DestroyTest, DestroyTakesEffectAtEndOfFrameAndReferencesReadEmpty) {
    GameObject* parent = engine.CreateObject("Parent");
    GameObject* child = engine.CreateObject("Child", parent->transform());
    auto* p = child->AddComponent<Probe>();
    p->label = "c";
    Ref<GameObject> parentRef = parent;
    Ref<Probe> probeRef = p;
    engine.Frame(1.0 / 60);

    engine.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_TRUE(probeRef);
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef) << "children go with their parent";
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_EQ(Journal().back(), "c.OnDestroy");
    EXPECT_EQ(Journal()[Journal().size() - 2], "c.OnDisable");
    EXPECT_TRUE(engine.activeScene().roots.empty());
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(DestroyTest, ReusedSlotDoesNotReviveOldReference) {
    GameObject* a = engine.CreateObject("A");
    Ref<GameObject> old = a;
    engine.Destroy(a);
    engine.Frame(1.0 / 60);
    // New objects take freed slots; the old handle's generation no longer matches.
    for (int i = 0; i < 8; ++i)
        engine.CreateObject("B" + std::to_string(i));
    EXPECT_FALSE(old);
}

TEST_F(DestroyTest, DestroyingOneComponentKeepsTheObject) {
    GameObject* o = engine.CreateObject("O");
    auto* p = o->AddComponent<Probe>();
    Ref<Probe> ref = p;
    engine.Destroy(p);
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_NE(o->transform(), nullptr);
}

TEST_F(DestroyTest, DelayedDestroyWaitsForGameTime) {
    GameObject* o = engine.CreateObject("O");
    Ref<GameObject> ref = o;
    engine.Destroy(o, 0.5f);
    engine.RunSeconds(0.4);
    EXPECT_TRUE(ref);
    engine.RunSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, DestroyedComponentStopsItsTimedSequences) {
    struct Counter {
        static Coroutine Tick(int* n) {
            for (;;) {
                ++*n;
                co_await NextFrame();
            }
        }
    };
    GameObject* o = engine.CreateObject("O");
    auto* p = o->AddComponent<Probe>();
    int ticks = 0;
    p->StartCoroutine(Counter::Tick(&ticks));
    engine.RunFrames(3);
    EXPECT_EQ(ticks, 4);
    engine.Destroy(o);
    engine.RunFrames(3);
    EXPECT_EQ(ticks, 5) << "resumed in the frame it was destroyed, never after";
    EXPECT_EQ(engine.coroutines().pending(), 0u);
}

// Destroying a child and its parent in one frame, or a parent from the child's destroy step, frees each
// object once and leaves no child pointer behind.
TEST_F(DestroyTest, ChildAndParentDestroyedTogetherInEitherOrder) {
    for (int order = 0; order < 2; ++order) {
        GameObject* parent = engine.CreateObject("P");
        GameObject* child = engine.CreateObject("C", parent->transform());
        engine.CreateObject("G", child->transform());
        if (order == 0) {
            engine.Destroy(child);
            engine.Destroy(parent);
        } else {
            engine.Destroy(parent);
            engine.Destroy(child);
        }
        engine.Frame(1.0 / 60);
        EXPECT_EQ(engine.objectCount(), 0u);
    }
}

TEST_F(DestroyTest, ParentDestroyedFromItsChildsDestroyStep) {
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = engine.CreateObject("C", parent->transform());
    engine.CreateObject("S", parent->transform());
    child->AddComponent<Probe>()->destroyWithMe = parent;
    engine.Destroy(child);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.objectCount(), 0u) << "the parent and its other child go in the same frame";
    EXPECT_TRUE(engine.activeScene().roots.empty());
}

}  // namespace
}  // namespace sky::test
