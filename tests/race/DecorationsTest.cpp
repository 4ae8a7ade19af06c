// Track decorations: the finish's effects, the name tags over the cars, the markers under them and the
// spinning props.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "race/AIDriver.h"
#include "race/BlobFollow.h"
#include "race/FinishPlatform.h"
#include "race/Flag.h"
#include "race/Out.h"
#include "race/Rotate.h"
#include "tests/race/RaceTestHost.h"

namespace {

using sky::Json;

// How a scene's frames go: drawn, as in a window (what only a picture needs is kept up every frame), or
// headless with nothing drawn but the pictures asked for.
enum class Frames { Drawn, Headless };

// A scene of the given objects on the headless program's modules, a camera at the origin looking along +z
// among them.
class DecorScene {
public:
    DecorScene(std::initializer_list<Json> list, Frames frames = Frames::Drawn)
        : DecorScene(std::vector<Json>(list), frames) {}
    explicit DecorScene(const std::vector<Json>& list, Frames frames = Frames::Drawn) {
        Json objects = Json::array();
        for (const Json& o : list)
            objects.push_back(o);
        sky::ModuleOptions options;
        options.headless = true;
        sky::ModuleRegistry::InstallModules(engine_, options);
        sky::RenderModule::Of(engine_).drawsFrames = frames == Frames::Drawn;
        objects.push_back({{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}});
        engine_.LoadSceneFromJson({{"name", "Decor"}, {"objects", objects}}, "scenes/Decor.json");
        engine_.RunFrames(1);
    }
    sky::GameObject* Find(const char* path) { return sky::GameObject::Find(path); }
    template <class T>
    T* Get(const char* path) {
        auto all = sky::FindObjectsOfType<T>(true);
        for (T* c : all)
            if (c->gameObject()->Path() == path) return c;
        return nullptr;
    }
    void Frames(int n) { engine_.RunFrames(n); }
    sky::Engine& engine() { return engine_; }

private:
    sky::Engine engine_;
};

Json Tag(Json extra = Json::object()) {
    Json flag = {{"type", "Flag"},
                 {"target", "Car"},
                 {"plText", "Tag/Name"},
                 {"cam", "Cam"},
                 {"offsite", {0, 40, 0}},
                 {"Flags", {"sprites/flags/a.json", "sprites/flags/b.json", "sprites/flags/c.json"}},
                 {"Names", {"Ann", "Bo", "Cy", "Di"}}};
    flag.update(extra);
    return {{"name", "Tag"},
            {"components", {{{"type", "Image"}}, flag}},
            {"children", {{{"name", "Name"}, {"components", {{{"type", "Text"}}}}}}}};
}

void PutFlags() {
    for (const char* n : {"a", "b", "c"})
        sky::Assets::Put(std::string("sprites/flags/") + n + ".json", std::make_shared<sky::Sprite>());
}

}  // namespace

TEST(Decorations, ANameTagDrawsAFlagThenANameAndFollowsItsCarOnScreen) {
    PutFlags();
    DecorScene scene({Json{{"name", "Car"}, {"position", {2, 1, 20}}}, Tag()});
    auto* tag = scene.Get<Flag>("Tag");
    ASSERT_NE(tag, nullptr);
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        sky::Random::InitState(seed);
        const int flag = sky::Random::Range(0, 3);
        const int name = sky::Random::Range(0, 4);
        sky::Random::InitState(seed);
        tag->RandomFlag();
        EXPECT_EQ(tag->plText->text, tag->Names[size_t(name)]) << "seed " << seed;
        EXPECT_EQ(tag->GetComponent<sky::Image>()->sprite, tag->Flags[size_t(flag)]) << "seed " << seed;
    }
    tag->Flags.resize(1);
    tag->Names = {"Ann"};
    const sky::Random::State before = sky::Random::GetState();
    tag->RandomFlag();
    EXPECT_EQ(sky::Random::GetState(), before) << "a single choice draws nothing";
    EXPECT_EQ(tag->plText->text, "Ann");
    const sky::Vec3 expected = tag->cam->WorldToScreenPoint({2, 1, 20}) + sky::Vec3(0, 40, 0);
    const sky::Vec3 at = tag->transform()->position();
    EXPECT_NEAR(at.x, expected.x, 1e-3);
    EXPECT_NEAR(at.y, expected.y, 1e-3);
    EXPECT_EQ(tag->transform()->localScale(), sky::Vec3(1));  // no renderer set: always shown
}

TEST(Decorations, ANameTagWhoseCarIsDestroyedHidesForGood) {
    PutFlags();
    for (Frames frames : {Frames::Drawn, Frames::Headless}) {
        DecorScene scene({Json{{"name", "Car"}, {"position", {0, 0, 10}}}, Tag()}, frames);
        scene.engine().Destroy(scene.Find("Car"));
        scene.Frames(2);
        auto* tag = scene.Get<Flag>("Tag");
        EXPECT_FALSE(tag->gameObject()->activeSelf()) << (frames == Frames::Drawn ? "drawn" : "headless");
        scene.Frames(5);
        EXPECT_FALSE(tag->gameObject()->activeSelf());
    }
}

TEST(Decorations, ANameTagShrinksToNothingWhileItsCarIsOffScreen) {
    PutFlags();
    Json body = {{"name", "Body"},
                 {"position", {0, 0, -30}},  // behind the camera
                 {"components",
                  {{{"type", "MeshRenderer"}, {"mesh", "primitives/box"}, {"material", "materials/test-body.json"}}}}};
    sky::Assets::Put("materials/test-body.json", std::make_shared<sky::Material>());
    DecorScene scene({Json{{"name", "Car"}, {"position", {0, 0, 10}}}, body, Tag({{"mesh", "Body"}})});
    auto* tag = scene.Get<Flag>("Tag");
    EXPECT_EQ(tag->transform()->localScale(), sky::Vec3(0));
    scene.Find("Body")->transform()->SetPosition({0, 0, 15});
    scene.Frames(1);
    EXPECT_EQ(tag->transform()->localScale(), sky::Vec3(1));
}

// Cars wearing the shipped name tag on a 9:20 phone screen, each car's tag following it.
struct TaggedField {
    explicit TaggedField(const std::vector<sky::Vec3>& cars) {
        std::vector<Json> objects;
        for (size_t i = 0; i < cars.size(); ++i) {
            const std::string n = std::to_string(i);
            objects.push_back({{"name", "Car" + n}, {"position", {cars[i].x, cars[i].y, cars[i].z}}});
            objects.push_back({{"template", "templates/ui/NameTag.json"}, {"name", "Badge" + n}});
        }
        scene = std::make_unique<DecorScene>(objects);
        scene->engine().SetScreenSize(540, 1200);
        for (size_t i = 0; i < cars.size(); ++i) {
            const std::string n = std::to_string(i);
            Flag* tag = scene->Get<Flag>(("Badge" + n + "/Tag").c_str());
            tag->target = scene->Find(("Car" + n).c_str())->transform();
            tag->plText->text = i == 0 ? "Max Turbo" : "DriftQueen";
            tag->gameObject()->SetActive(true);  // it put itself away in the first frame, without a car
            tags.push_back(tag);
        }
        scene->Frames(60);  // a second: every fade has run its course
    }
    sky::UiRect Rect(size_t i) const { return tags[i]->GetComponent<sky::RectTransform>()->screenRect(); }
    std::unique_ptr<DecorScene> scene;
    std::vector<Flag*> tags;
};

TEST(Decorations, NameTagsStayReadableOnANarrowScreen) {
    // A near car's tag covers a farther car's straight behind it: only the near one is drawn.
    {
        TaggedField f({{0, 0, 15}, {0, 0, 25}});
        EXPECT_FLOAT_EQ(f.tags[0]->shownAlpha(), 1);
        EXPECT_FLOAT_EQ(f.tags[1]->shownAlpha(), 0) << "covered by the nearer car's tag";
        f.scene->Find("Car0")->transform()->SetPosition({-8, 0, 15});  // the near car pulls out to the left
        f.scene->Frames(60);
        EXPECT_FLOAT_EQ(f.tags[0]->shownAlpha(), 1);
        EXPECT_FLOAT_EQ(f.tags[1]->shownAlpha(), 1) << "uncovered, it fades back in";
        f.scene->Find("Car0")->transform()->SetPosition({0, 0, 15});
        f.scene->Frames(2);
        EXPECT_FLOAT_EQ(f.tags[1]->shownAlpha(), 0) << "covered again, it gives way at once";
    }
    // A badge switched back on (a car revealed on the grid) shows its tag from its second frame, when the
    // canvas has been laid out where the car is.
    {
        TaggedField f({{0, 0, 15}});
        auto* badge = f.scene->Find("Badge0")->GetComponent<sky::Canvas>();
        badge->SetEnabled(false);
        f.scene->Frames(2);
        badge->SetEnabled(true);
        f.scene->Frames(1);
        EXPECT_FLOAT_EQ(f.tags[0]->shownAlpha(), 0);
        f.scene->Frames(1);
        EXPECT_FLOAT_EQ(f.tags[0]->shownAlpha(), 1);
    }
    // Alone, a tag fades out with its car's distance.
    struct Far {
        float z, alpha;
    };
    for (const Far& c : {Far{20, 1}, Far{Flag::kFadeFrom, 1}, Far{(Flag::kFadeFrom + Flag::kFadeTo) / 2, 0.5f},
                         Far{Flag::kFadeTo + 5, 0}}) {
        TaggedField f({{0, 0, c.z}});
        EXPECT_NEAR(f.tags[0]->shownAlpha(), c.alpha, 0.02) << c.z << " m away";
    }
    // A car at the screen's side keeps its whole tag on the screen, on whichever side.
    for (float x : {-9.0f, 9.0f}) {
        TaggedField f({{x, 0, 15}});
        const float want = sky::Camera::main()->WorldToScreenPoint({x, 0, 15}).x;
        ASSERT_TRUE(want < 0 || want > 540) << "the car itself is past the side";
        const sky::UiRect r = f.Rect(0);
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.x + r.width, 540);
    }
}

TEST(Decorations, ANameTagWithoutFlagsOrNamesIsRefusedAtLoad) {
    PutFlags();
    for (const char* empty : {"Flags", "Names"}) {
        try {
            DecorScene scene({Json{{"name", "Car"}}, Tag({{empty, Json::array()}})});
            ADD_FAILURE() << empty << " empty was accepted";
        } catch (const sky::DataError& e) { EXPECT_EQ(e.field, empty); }
    }
}

TEST(Decorations, AMarkerKeepsUnderItsCarAndStaysPutOnceTheCarIsGone) {
    DecorScene scene(
        {Json{{"name", "Car"},
              {"position", {5, 3, 7}},
              {"rotation", {0, 30, 0}},
              {"components",
               {{{"type", "BlobFollow"}, {"blob", "Blob"}, {"heightDiff", -0.5}, {"playerCoM", "Car/CoM"}}}},
              {"children", {{{"name", "CoM"}, {"position", {0, 0.4, 0}}}}}},
         Json{{"name", "Blob"}, {"rotation", {90, 0, 0}}}});
    sky::Transform* blob = scene.Find("Blob")->transform();
    EXPECT_NEAR(blob->position().x, 5, 1e-4);
    EXPECT_NEAR(blob->position().y, 3.4f - 0.5f, 1e-4);
    EXPECT_NEAR(blob->position().z, 7, 1e-4);
    EXPECT_NEAR(blob->eulerAngles().y, 30, 1e-2);
    EXPECT_NEAR(blob->eulerAngles().x, 90, 1e-2);  // its own tilt kept
    scene.engine().Destroy(scene.Find("Car/CoM"));
    scene.Frames(1);
    blob->SetPosition({1, 1, 1});
    scene.Frames(2);
    EXPECT_EQ(blob->position(), sky::Vec3(1, 1, 1));
}

TEST(Decorations, APropSpinsAboutItsForwardAxisAtItsSpeed) {
    DecorScene scene({Json{{"name", "Prop"}, {"components", {{{"type", "Rotate"}, {"rotateSpeed", 90}}}}}});
    auto* prop = scene.Get<Rotate>("Prop");
    EXPECT_EQ(prop->_rotate, sky::Vec3(0, 0, 90));
    const float before = prop->transform()->localEulerAngles().z;
    scene.Frames(20);
    const float turned = prop->transform()->localEulerAngles().z - before;
    EXPECT_NEAR(turned, 90 * 20 * sky::Time::smoothDeltaTime(), 0.5f);
    EXPECT_NEAR(prop->transform()->localEulerAngles().x, 0, 1e-3);
}

TEST(Decorations, TheFinishHoldsItsEffectsUntilTheWinAndSkipsMissingOnes) {
    Json fx = {{"type", "ParticleSystem"}, {"playOnAwake", true}, {"looping", true}};
    DecorScene scene(
        {Json{{"name", "Finish"},
              {"components", {{{"type", "FinishPlatform"}, {"winFXList", {"Finish/A", nullptr, "Finish/B"}}}}},
              {"children", {{{"name", "A"}, {"components", {fx}}}, {{"name", "B"}, {"components", {fx}}}}}}});
    auto* a = scene.Get<sky::ParticleSystem>("Finish/A");
    auto* b = scene.Get<sky::ParticleSystem>("Finish/B");
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    scene.Get<FinishPlatform>("Finish")->PlayWinFX();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
}

namespace {

// An AI car at 20 m wearing the shipped name tag over its roof, the racer drawn from a pool of one, in a race.
std::vector<Json> TaggedAiCar() {
    Json body = {{"name", "Body"},
                 {"components",
                  {{{"type", "MeshRenderer"}, {"mesh", "primitives/box"}, {"material", "materials/test-body.json"}}}}};
    sky::Assets::Put("materials/test-body.json", std::make_shared<sky::Material>());
    Json car = {{"name", "CarPip"},
                {"tag", "AI"},
                {"position", {0, 0, 20}},
                {"components",
                 {{{"type", "Rigidbody"}},
                  {{"type", "BoxCollider"}},
                  {{"type", "AIDriver"}},
                  {{"type", "BlobFollow"}, {"heightDiff", 2.3}}}},
                {"children",
                 {body,
                  {{"name", "NameTagAnchor"}, {"position", {0, 2.3, 0}}},
                  {{"template", "templates/ui/NameTag.json"}, {"name", "NameTag"}}}}};
    auto label = [](const char* name) { return Json{{"name", name}, {"components", {{{"type", "Text"}}}}}; };
    Json race = {{"name", "Race"},
                 {"components",
                  {{{"type", "RaceManager"},
                    {"racePositionLabel", "Race/Place"},
                    {"enemyKillCountLabel", "Race/Kills"},
                    {"aiIdentities", {{{"name", "Mara"}, {"flag", "textures/flags/Flag03.png"}}}}}}},
                 {"children", {label("Place"), label("Kills")}}};
    return {race, car, Json{{"name", "Game"}, {"components", {{{"type", "RaceTestHost"}}}}}};
}

}  // namespace

TEST(Decorations, AnAiCarWearsItsRacersNameTagOverItsRoofUntilItFallsOut) {
    DecorScene scene(TaggedAiCar());
    auto* tag = scene.Get<Flag>("CarPip/NameTag/Tag");
    ASSERT_NE(tag, nullptr);
    auto* driver = scene.Get<AIDriver>("CarPip");
    EXPECT_EQ(tag->plText->text, "Mara");
    EXPECT_EQ(tag->GetComponent<sky::Image>()->sprite, driver->raceIdentity.flag);
    EXPECT_EQ(tag->target.get(), scene.Find("CarPip/NameTagAnchor")->transform());
    sky::Transform* carAt = scene.Find("CarPip")->transform();
    struct Place {
        sky::Vec3 at;
        float roll;  // degrees about the car's length
    };
    // Upright, then rolled nearly onto its roof: the tag stays over the car, not under it.
    for (const Place& p : {Place{{0, 0, 20}, 0}, Place{{4, -1, 25}, 0}, Place{{2, 0, 22}, 150}}) {
        carAt->SetPositionAndRotation(p.at, sky::EulerToQuat({0, 0, p.roll}));
        scene.Frames(2);
        const sky::Vec3 want = sky::Camera::main()->WorldToScreenPoint(p.at + sky::Vec3(0, 2.3f, 0));
        const sky::UiRect r = tag->GetComponent<sky::RectTransform>()->screenRect();
        EXPECT_NEAR(r.x + r.width / 2, want.x, 1.0f) << "the flag hangs over the roof, centred; roll " << p.roll;
        EXPECT_NEAR(r.y, want.y, 1.0f) << "roll " << p.roll;
        EXPECT_EQ(tag->transform()->localScale(), sky::Vec3(1));
    }
    carAt->SetPosition({0, 0, -20});  // behind the camera
    scene.Frames(1);
    EXPECT_EQ(tag->transform()->localScale(), sky::Vec3(0));
    carAt->SetPosition({0, 0, 20});
    scene.Frames(1);
    EXPECT_EQ(tag->transform()->localScale(), sky::Vec3(1));
    auto* badge = scene.Find("CarPip/NameTag")->GetComponent<sky::Canvas>();
    auto* host = scene.Get<RaceTestHost>("Game");
    host->inGame = true;
    scene.Frames(1);
    EXPECT_TRUE(badge->enabled());
    Out out;
    out.OnTriggerEnter(*scene.Find("CarPip")->GetComponent<sky::BoxCollider>());
    EXPECT_FALSE(badge->enabled()) << "out of the race";
    badge->SetEnabled(true);
    scene.Frames(1);
    EXPECT_TRUE(badge->enabled());
    host->inGame = false;  // the race won or failed
    scene.Frames(1);
    EXPECT_FALSE(badge->enabled()) << "no names through the results";
}

// Headless nothing is drawn: a car's tag and the marker it hangs from are left as they were until a picture is
// taken on request, which places them first where a window's frame shows them, at the alpha they settle at.
TEST(Decorations, HeadlessANameTagIsPlacedForAPictureWhereAWindowShowsIt) {
    struct Shown {
        sky::UiRect rect;
        float alpha = 0;
        sky::Vec3 anchor{0};  // from the car
    };
    auto run = [](Frames frames, bool picture) {
        DecorScene scene(TaggedAiCar(), frames);
        scene.Get<RaceTestHost>("Game")->inGame = true;
        // Rolled nearly onto its roof: the tag's anchor is a child of the car, kept over it by the marker.
        scene.Find("CarPip")->transform()->SetPositionAndRotation({3, 0, 24}, sky::EulerToQuat({0, 0, 150}));
        scene.Frames(30);
        if (picture) sky::RenderModule::Of(scene.engine()).RunPictureSteps();
        auto* tag = scene.Get<Flag>("CarPip/NameTag/Tag");
        return Shown{tag->GetComponent<sky::RectTransform>()->screenRect(), tag->shownAlpha(),
                     scene.Find("CarPip/NameTagAnchor")->transform()->position() -
                         scene.Find("CarPip")->transform()->position()};
    };
    const Shown window = run(Frames::Drawn, false);
    ASSERT_FLOAT_EQ(window.alpha, 1);
    EXPECT_NEAR(glm::distance(window.anchor, sky::Vec3(0, 2.3f, 0)), 0, 1e-3) << "over the rolled car";
    EXPECT_FLOAT_EQ(run(Frames::Headless, false).alpha, 0) << "not placed while nothing is drawn";
    const Shown picture = run(Frames::Headless, true);
    EXPECT_FLOAT_EQ(picture.alpha, window.alpha);
    EXPECT_NEAR(glm::distance(picture.anchor, window.anchor), 0, 1e-4);
    EXPECT_NEAR(picture.rect.x, window.rect.x, 0.01f);
    EXPECT_NEAR(picture.rect.y, window.rect.y, 0.01f);
    EXPECT_NEAR(picture.rect.width, window.rect.width, 0.01f);
    EXPECT_GT(picture.rect.width, 0);
}
