// The car roster on a small grid: the selected car replaces the placed one, an AI car of the player's model is
// swapped for a free model of its size class, the AI field is hidden until each car's reveal during the
// countdown, and at "GO!" the cars are numbered and registered for the standings.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/FieldSceneFixture.h"

namespace {

// Every renderer of the car on or off (with real shadows when on), its badge likewise, its projected shadow off.
void ExpectShown(AIDriver* ai, bool shown) {
    SCOPED_TRACE(ai->gameObject()->name);
    for (sky::MeshRenderer* r : ai->gameObject()->GetComponentsInChildren<sky::MeshRenderer>(true)) {
        EXPECT_EQ(r->enabled(), shown);
        if (shown) { EXPECT_EQ(r->shadowCastingMode, sky::ShadowCastingMode::On); }
    }
    EXPECT_EQ(ai->GetComponentInChildren<sky::Canvas>(true)->enabled(), shown);
    EXPECT_FALSE(ai->GetComponentInChildren<sky::BlobShadow>(true)->enabled());
}

struct Started {
    explicit Started(const FieldSetup& setup = {}) : game(setup) {
        game.Launch();
        game.Frames(1);
    }
    FieldScene game;
};

}  // namespace

TEST(Roster, PreparedGridIsHiddenAndFrozenAndEachAiCarAppearsBeforeGo) {
    Started s;
    std::vector<AIDriver*> field = s.game.AiCars();
    ASSERT_EQ(field.size(), 4u);
    for (AIDriver* ai : field)
        ExpectShown(ai, false);
    for (VehicleController* car : sky::FindObjectsOfType<VehicleController>())
        EXPECT_TRUE(car->rigid->isKinematic) << car->gameObject()->name;

    s.game.gm()->StartGameAtCurrentLevel();
    while (s.game.mm()->GameStartTimerLabel->text != "GO!")
        s.game.Frames(1);
    for (AIDriver* ai : field)
        ExpectShown(ai, true);
    EXPECT_FALSE(s.game.gm()->inGame);
}

TEST(Roster, AtGoThePlayerIsZeroAndTheAiCarsCountFromOneInSceneOrder) {
    Started s;
    s.game.gm()->StartGameAtCurrentLevel();
    s.game.Seconds(4);
    ASSERT_TRUE(s.game.gm()->inGame);
    const std::vector<VehicleController*> cars = sky::FindObjectsOfType<VehicleController>();
    ASSERT_EQ(cars.size(), 5u);
    // The selected car was put under the level object at start-up, after the grid: last in scene order.
    const std::vector<int32_t> ids = {1, 2, 3, 4, 0};
    std::vector<int32_t> got;
    for (VehicleController* car : cars)
        got.push_back(car->RaceID);
    EXPECT_EQ(got, ids);
    ASSERT_EQ(s.game.race()->raceCars.size(), 5u);
    for (size_t i = 0; i < cars.size(); ++i)
        EXPECT_EQ(s.game.race()->raceCars[i].get(), cars[i]);
    for (VehicleController* car : cars)
        EXPECT_FALSE(car->rigid->isKinematic);
}

TEST(Roster, ThePositionLabelShowsARankedPlaceFromTheFrameItAppears) {
    Started s;
    sky::Text* position = s.game.mm()->racePositionLabel.get();
    s.game.gm()->StartGameAtCurrentLevel();
    for (int frame = 0; frame < 300 && !position->gameObject()->activeInHierarchy(); ++frame)
        s.game.Frames(1);
    ASSERT_TRUE(position->gameObject()->activeInHierarchy());
    // Nobody has passed a checkpoint: the player keeps its place, last in the list, which is first.
    EXPECT_EQ(position->text, "1st");
    EXPECT_EQ(s.game.race()->playerPos, 1);
}

TEST(Roster, SelectingAnAiCarsModelSwapsOneOfThemPerSelectionNeverForThePlayersOwn) {
    Started s;
    Olvex::GameManager* gm = s.game.gm();
    EXPECT_EQ(s.game.AiModels(), (std::vector<std::string>{"Comet", "Pip", "Brute", "Comet"}));
    sky::Vec3 firstComet = s.game.AiCars()[0]->transform()->position();

    gm->activeProfile.activeShopItemType_1_Index = 1;  // Comet
    gm->SpawnNewCarForPlayer();
    EXPECT_EQ(s.game.Player()->carID, "Comet");
    // The first Comet makes way for the first free medium model, in its place; the second stays for now.
    EXPECT_EQ(s.game.AiModels(), (std::vector<std::string>{"Arrow", "Pip", "Brute", "Comet"}));
    AIDriver* arrow = s.game.AiCars()[0];
    EXPECT_EQ(arrow->transform()->position(), firstComet);
    EXPECT_TRUE(arrow->GetComponent<VehicleController>()->rigid->isKinematic);
    ExpectShown(arrow, false);

    // The Comet template is free again now, but the player drives a Comet: the next medium one is taken.
    gm->SpawnNewCarForPlayer();
    EXPECT_EQ(s.game.AiModels(), (std::vector<std::string>{"Arrow", "Pip", "Brute", "Rocket"}));
    std::vector<bool> used;
    for (const AiPrefab& slot : s.game.race()->AI_prefabs)
        used.push_back(slot.isUsedInLevel);
    EXPECT_EQ(used, (std::vector<bool>{true, false, true, true, true}));  // Arrow Comet Rocket Pip Brute

    // No free small model: the Pip stays when the player takes one too.
    gm->activeProfile.activeShopItemType_1_Index = 2;
    gm->SpawnNewCarForPlayer();
    EXPECT_EQ(s.game.Player()->carID, "Pip");
    EXPECT_EQ(s.game.AiModels(), (std::vector<std::string>{"Arrow", "Pip", "Brute", "Rocket"}));
    s.game.Frames(1);
    EXPECT_EQ(sky::FindObjectsOfType<PlayerScript>().size(), 1u) << "the replaced player's cars are gone";
}

// Six identities for four AI cars: without the swapped racers going back to the pool, the third swap below
// would draw from an empty pool and two cars would show the same blank racer.
TEST(Roster, SwappedAiCarsHandTheirRacerBackSoEveryCarOnTheGridShowsItsOwn) {
    Started s;
    Olvex::GameManager* gm = s.game.gm();
    for (int32_t car : {1, 1, 0}) {  // Comet (swaps the first Comet), Comet again (the second), Arrow
        gm->activeProfile.activeShopItemType_1_Index = car;
        gm->SpawnNewCarForPlayer();
        s.game.Frames(1);
    }
    EXPECT_EQ(s.game.AiModels(), (std::vector<std::string>{"Comet", "Pip", "Brute", "Rocket"}));
    std::set<std::string> names;
    for (AIDriver* ai : s.game.AiCars()) {
        EXPECT_FALSE(ai->raceIdentity.name.empty()) << ai->gameObject()->name;
        names.insert(ai->raceIdentity.name);
    }
    EXPECT_EQ(names.size(), 4u);
    std::set<std::string> all = names;
    for (const AiIdentitiy& left : s.game.race()->aiIdentities)
        all.insert(left.name);
    EXPECT_EQ(all.size(), 6u) << "every authored racer is on the grid or still in the pool, once";
    EXPECT_EQ(s.game.race()->aiIdentities.size(), 2u);
}

TEST(Roster, ProfileIdsOutsideTheShopKeepTheCarAndWheelInPlace) {
    struct Case {
        int32_t car, wheel;
        const char* why;
    };
    for (const Case& c :
         {Case{99, 7, "past the lists"}, Case{-1, -1, "negative"}, Case{3, 1, "car without a template"}}) {
        SCOPED_TRACE(c.why);
        Started s;
        Olvex::GameManager* gm = s.game.gm();
        sky::Image* wheel = gm->swerveSteeringWheel.get();
        ASSERT_NE(wheel, nullptr);
        std::shared_ptr<sky::Sprite> picture = wheel->sprite;
        ASSERT_NE(picture, nullptr);
        sky::GameObject* placed = gm->playerObject.get();
        sky::LogCapture log;
        gm->activeProfile.activeShopItemType_1_Index = c.car;
        gm->activeProfile.activeShopItemType_2_Index = c.wheel;
        gm->SpawnNewCarForPlayer();
        gm->ChangeSteeringWheel();
        s.game.Frames(1);
        EXPECT_EQ(gm->playerObject.get(), placed);
        ASSERT_NE(s.game.Player(), nullptr);
        EXPECT_EQ(s.game.Player()->gameObject(), placed);
        EXPECT_EQ(s.game.Player()->carID, "Arrow");
        if (c.wheel != 1) { EXPECT_EQ(wheel->sprite, picture); }
        EXPECT_GE(log.Count("the one in place stays") + log.Count("the car in place stays"), 1);
    }
}

TEST(Roster, TheSelectedWheelsPictureGoesOnTheSteeringWheel) {
    Started s;
    Olvex::GameManager* gm = s.game.gm();
    Olvex::ShopManager* shop = gm->sm.get();
    EXPECT_EQ(gm->swerveSteeringWheel->sprite, shop->shopItems_2[0].itemPic);
    gm->activeProfile.activeShopItemType_2_Index = 1;
    gm->ChangeSteeringWheel();
    EXPECT_EQ(gm->swerveSteeringWheel->sprite, shop->shopItems_2[1].itemPic);
}

TEST(Roster, AnAiCarGoneBeforeItsRevealIsSkipped) {
    Started s;
    s.game.gm()->StartGameAtCurrentLevel();
    for (AIDriver* ai : s.game.AiCars())
        sky::Destroy(ai->gameObject());
    s.game.Seconds(4);  // every reveal comes due after its car is gone
    EXPECT_TRUE(s.game.gm()->inGame);
    EXPECT_EQ(s.game.race()->raceCars.size(), 1u);
}
