#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"

namespace sky {
namespace {

TEST(AudioNoDeviceTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    // A driver list naming no real driver: OpenAL finds no device, as on a machine without a sound card.
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    LogCapture log;
    OpenAlBackend al;
    auto beep = Assets::Load<AudioClip>("sounds/countdown_beep.wav");
    const VoiceId a = al.Play(*beep, 1, 1, false);
    const VoiceId b = al.Play(*beep, 1, 1.5f, false);
    EXPECT_FALSE(al.audible());
    EXPECT_NE(a, 0u);
    EXPECT_TRUE(al.IsPlaying(b));  // silent voices still keep time
    EXPECT_EQ(log.Count("runs silent"), 1);
    al.Update(1.0);
    EXPECT_FALSE(al.IsPlaying(a));
}

}  // namespace
}  // namespace sky
