#include "platform/core/SceneSingleton.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

namespace sky::test {

// A one-per-scene manager as the game's managers are.
class Keeper : public Component, public SceneSingleton<Keeper> {
    SKY_TYPE(Keeper)
public:
    static void Claim(Keeper* k) { SetInstance(k); }
};

SKY_REGISTER(Keeper) {}

namespace {

TEST(SceneSingletonTest, FindsCachesAndSearchesAgainOnceTheCachedOneIsDestroyed) {
    EXPECT_EQ(Keeper::Instance(), nullptr) << "no engine, no instance";
    Engine engine;
    EXPECT_EQ(Keeper::Instance(), nullptr) << "none in the scene";
    Keeper* first = engine.CreateObject("First")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), first) << "an empty result is not cached";
    Keeper* second = engine.CreateObject("Second")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), first) << "the found one stays while it lives";

    engine.Destroy(first->gameObject());
    engine.Frame(1.0 / 60);
    EXPECT_EQ(Keeper::Instance(), second);
}

TEST(SceneSingletonTest, TwoEnginesNeverShareTheirInstance) {
    Engine outer;
    Keeper* outerKeeper = outer.CreateObject("Outer")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), outerKeeper);
    {
        Engine inner;  // the current engine while it lives
        EXPECT_EQ(Keeper::Instance(), nullptr) << "the outer engine's keeper is not this engine's";
        Keeper* innerKeeper = inner.CreateObject("Inner")->AddComponent<Keeper>();
        EXPECT_EQ(Keeper::Instance(), innerKeeper);
    }
    EXPECT_EQ(Keeper::Instance(), outerKeeper);
}

TEST(SceneSingletonTest, AManagerMayMakeItselfTheInstance) {
    Engine engine;
    Keeper* first = engine.CreateObject("First")->AddComponent<Keeper>();
    Keeper* second = engine.CreateObject("Second")->AddComponent<Keeper>();
    EXPECT_EQ(Keeper::Instance(), first);
    Keeper::Claim(second);
    EXPECT_EQ(Keeper::Instance(), second);
}

}  // namespace
}  // namespace sky::test
