// The game's shipped sounds: every file under assets/sounds/ decodes, and the loops (the cars' engines, the
// tyre skid, the engine hum) join end to start without a click: the step across the seam is no bigger than
// the sound's ordinary steps between neighbouring samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Paths.h"

namespace sky {
namespace {

bool IsLoop(const std::string& name) {
    return name.rfind("sounds/engines/", 0) == 0 || name == "sounds/skid.wav" || name == "sounds/engine_hum.wav";
}

TEST(ShippedSoundsTest, EverySoundDecodesAndLoopsJoinWithoutAClick) {
    int sounds = 0, loops = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Paths::Asset("sounds"))) {
        const std::string ext = e.path().extension().string();
        if (ext != ".wav" && ext != ".ogg") continue;
        const std::string name = std::filesystem::relative(e.path(), Paths::AssetsPath()).generic_string();
        SCOPED_TRACE(name);
        std::shared_ptr<AudioClip> clip;
        ASSERT_NO_THROW(clip = Assets::Load<AudioClip>(name));
        ++sounds;
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 3.0f);  // short effects and loops only
        if (!IsLoop(name)) continue;
        ++loops;
        const std::vector<int16_t>& s = clip->samples();
        ASSERT_EQ(clip->channels(), 1);
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i)
            steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
        std::sort(steps.begin(), steps.end());
        const int ordinary = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(int(s.front()) - int(s.back())), ordinary);
    }
    EXPECT_GE(loops, 9 + 2);  // an engine per car, the skid and the hum
    EXPECT_GE(sounds, loops + 15);
    Assets::Clear();
}

}  // namespace
}  // namespace sky
