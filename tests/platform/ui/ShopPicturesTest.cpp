// The pictures the shop and the AI badges show: every car, steering-wheel and flag sprite loads with its
// picture, and the racer identities (name and flag each) number at least thirty, with distinct names and flags
// that load.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/core/Asset.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Paths.h"
#include "platform/ui/Sprite.h"

namespace sky {
namespace {

int LoadAll(const std::string& folder, int width, int height) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(Paths::Asset(folder))) {
        if (e.path().extension() != ".json") continue;
        const std::string name = folder + "/" + e.path().filename().string();
        SCOPED_TRACE(name);
        std::shared_ptr<Sprite> s;
        EXPECT_NO_THROW(s = Assets::Load<Sprite>(name));
        if (!s) continue;
        ++n;
        EXPECT_EQ(s->size(), Vec2(width, height));
        EXPECT_GT(s->texture->GetPixel(width / 2, height / 2).a, 0.5f);  // something is drawn in the middle
    }
    return n;
}

TEST(ShopPicturesTest, CarWheelAndFlagSpritesLoad) {
    EXPECT_GE(LoadAll("sprites/cars", 256, 256), 8);
    EXPECT_GE(LoadAll("sprites/wheels", 256, 256), 4);
    EXPECT_GE(LoadAll("sprites/flags", 96, 64), 30);
    Assets::Clear();
}

TEST(ShopPicturesTest, ThirtyRacersWithDistinctNamesAndTheirFlags) {
    const auto text = Files::Read(Paths::Asset("racers/identities.json"));
    ASSERT_TRUE(text);
    const Json doc = Json::parse(*text);
    const Json& list = doc.at("identities");
    EXPECT_GE(list.size(), 30u);
    std::set<std::string> names;
    for (const Json& racer : list) {
        const std::string name = racer.at("name").get<std::string>();
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_LE(name.size(), 12u);  // fits the badge
        EXPECT_TRUE(names.insert(name).second) << "named twice";
        EXPECT_NO_THROW(Assets::Load<Sprite>(racer.at("flag").get<std::string>()));
    }
    Assets::Clear();
}

}  // namespace
}  // namespace sky
