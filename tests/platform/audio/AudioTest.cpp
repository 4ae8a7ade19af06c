#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlBackend.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sky {
namespace {

std::shared_ptr<AudioClip> Clip(const char* name) { return Assets::Load<AudioClip>(name); }

class AudioTest : public ::testing::Test {
protected:
    Engine engine;
    NullAudioBackend* twin = nullptr;
    AudioSource* source = nullptr;

    void SetUp() override {
        auto backend = std::make_unique<NullAudioBackend>();
        twin = backend.get();
        engine.AddModule(std::make_unique<AudioModule>(std::move(backend)));
        GameObject* o = engine.CreateObject("Audio");
        source = o->AddComponent<AudioSource>();
    }
};

TEST(AudioClipTest, DecodesTheGeneratedWavFiles) {
    auto beep = Clip("sounds/countdown_beep.wav");
    EXPECT_EQ(beep->channels(), 1);
    EXPECT_EQ(beep->frequency(), 22050);
    EXPECT_NEAR(beep->length(), 0.25, 0.001);
    EXPECT_EQ(beep->name(), "sounds/countdown_beep.wav");
    EXPECT_EQ(Clip("sounds/countdown_beep.wav"), beep);  // shared, decoded once
}

TEST(AudioClipTest, BadFilesAreReportedNotPlayed) {
    EXPECT_THROW(Clip("sounds/no_such_sound.wav"), std::runtime_error);
    EXPECT_THROW(AudioClip::Decode("RIFF....not a wave", "x.wav"), std::runtime_error);
    EXPECT_THROW(AudioClip::Decode("OggS garbage", "x.ogg"), std::runtime_error);
    EXPECT_THROW(AudioClip::Decode("data", "x.mp3"), std::runtime_error);
}

TEST_F(AudioTest, TwinRecordsVolumeAndPitchOfEachOneShot) {
    auto beep = Clip("sounds/countdown_beep.wav");
    // The countdown: three beeps at pitch 1, then the higher "GO!" at 1.5, all on one source.
    for (float pitch : {1.0f, 1.0f, 1.0f, 1.5f}) {
        source->volume = 0.5f;
        source->pitch = pitch;
        source->PlayOneShot(beep);
    }
    source->PlayOneShot(Clip("sounds/coin.wav"), 0.5f);
    ASSERT_EQ(twin->plays().size(), 5u);
    EXPECT_EQ(twin->plays()[0].clip, "sounds/countdown_beep.wav");
    EXPECT_FLOAT_EQ(twin->plays()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(twin->plays()[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(twin->plays()[3].pitch, 1.5f);
    EXPECT_FLOAT_EQ(twin->plays()[4].volume, 0.25f);  // source volume times the one-shot's scale
    EXPECT_EQ(twin->playingCount(), 5);               // one-shots overlap
}

TEST_F(AudioTest, VoicesEndAfterTheirLengthAtTheirPitch) {
    auto beep = Clip("sounds/countdown_beep.wav");  // 0.25 s
    source->pitch = 2;
    source->PlayOneShot(beep);  // 0.125 s at double speed
    engine.RunFrames(6, 0.02);
    EXPECT_EQ(twin->playingCount(), 1);
    engine.RunFrames(2, 0.02);
    EXPECT_EQ(twin->playingCount(), 0);
}

TEST_F(AudioTest, PlayLoopStopAndLiveSettings) {
    source->clip = Clip("sounds/engine_hum.wav");
    source->loop = true;
    source->Play();
    engine.RunFrames(200, 0.02);  // 4 s of a 1 s loop
    EXPECT_TRUE(source->isPlaying());

    source->volume = 0.3f;
    source->pitch = 1.4f;
    engine.RunFrames(1);
    float v = 0, p = 0;
    ASSERT_TRUE(twin->VoiceState(1, v, p));  // the twin numbers voices from 1: the hum is the first
    EXPECT_FLOAT_EQ(v, 0.3f);
    EXPECT_FLOAT_EQ(p, 1.4f);

    // Muted, the hum keeps playing silently and one-shots start silent; unmuted, the volume comes back.
    source->mute = true;
    engine.RunFrames(1);
    ASSERT_TRUE(twin->VoiceState(1, v, p));
    EXPECT_FLOAT_EQ(v, 0.0f);
    source->PlayOneShot(Clip("sounds/coin.wav"));
    EXPECT_FLOAT_EQ(twin->plays().back().volume, 0.0f);
    source->mute = false;
    engine.RunFrames(1);
    ASSERT_TRUE(twin->VoiceState(1, v, p));
    EXPECT_FLOAT_EQ(v, 0.3f);

    source->PlayOneShot(Clip("sounds/coin.wav"));
    source->Stop();  // stops its one-shots too
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(twin->playingCount(), 0);
}

TEST_F(AudioTest, PlayOnAwakeAndDisableStops) {
    GameObject* o = engine.CreateObject("Music");
    o->SetActive(false);
    auto* music = o->AddComponent<AudioSource>();
    music->clip = Clip("sounds/engine_hum.wav");
    music->loop = true;
    o->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    o->SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(twin->playingCount(), 0);
    music->PlayOneShot(Clip("sounds/coin.wav"));  // inactive: nothing
    music->Play();
    EXPECT_EQ(twin->playingCount(), 0);
}

TEST_F(AudioTest, GlobalPauseHoldsEverySoundAndNewOnesWait) {
    auto beep = Clip("sounds/countdown_beep.wav");
    source->PlayOneShot(beep);
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    source->PlayOneShot(beep);
    EXPECT_TRUE(twin->plays().back().startedPaused);
    engine.RunFrames(60, 0.02);  // paused voices do not run out
    EXPECT_EQ(twin->playingCount(), 2);
    AudioListener::SetPause(false);
    engine.RunFrames(20, 0.02);
    EXPECT_EQ(twin->playingCount(), 0);
}

TEST_F(AudioTest, MissingClipIsNoSound) {
    source->PlayOneShot(nullptr);
    source->Play();  // no main clip
    EXPECT_TRUE(twin->plays().empty());
}

TEST(OpenAlBackendTest, PitchAndGainReachTheSource) {
    // OpenAL's null driver: a real device that makes no sound (a machine's own setting wins).
    setenv("ALSOFT_DRIVERS", "null", 0);
    OpenAlBackend al;
    if (!al.Open()) GTEST_SKIP() << "no OpenAL device here";
    auto beep = Clip("sounds/countdown_beep.wav");
    const VoiceId low = al.Play(*beep, 0.5f, 1.0f, false);
    const VoiceId high = al.Play(*beep, 0.5f, 1.5f, false);  // overlapping, higher
    float gain = 0, pitch = 0;
    ASSERT_TRUE(al.SourceState(high, gain, pitch));
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    ASSERT_TRUE(al.SourceState(low, gain, pitch));
    EXPECT_FLOAT_EQ(pitch, 1.0f);
    EXPECT_TRUE(al.IsPlaying(low));
    al.SetPaused(true);
    EXPECT_TRUE(al.IsPlaying(low));  // paused, not ended
    al.SetPaused(false);
    al.Stop(low);
    EXPECT_FALSE(al.IsPlaying(low));
    EXPECT_TRUE(al.IsPlaying(high));
}

// OpenAL keeps its own copy of a sound it plays: the clip lets its samples go, keeps its length, plays again,
// and gives back the file's samples to whoever asks.
TEST(OpenAlBackendTest, APlayedSoundLetsItsSamplesGo) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    OpenAlBackend al;
    if (!al.Open()) GTEST_SKIP() << "no OpenAL device here";
    auto knock = Clip("sounds/knockout.wav");
    const std::vector<int16_t> decoded = AudioClip::LoadAsset("sounds/knockout.wav")->samples();
    const int64_t frames = knock->frames();
    EXPECT_TRUE(knock->samplesResident());
    ASSERT_NE(al.Play(*knock, 1, 1, false), 0u);
    EXPECT_FALSE(knock->samplesResident());
    EXPECT_EQ(knock->frames(), frames);
    EXPECT_NEAR(knock->length(), float(frames) / 22050, 1e-6);
    EXPECT_NE(al.Play(*knock, 1, 1, false), 0u);  // the device's copy
    EXPECT_EQ(knock->samples(), decoded);
    // A sound made in code has no file to come back from: it keeps its samples.
    const AudioClip made(1, 22050, decoded);
    ASSERT_NE(al.Play(made, 1, 1, false), 0u);
    EXPECT_TRUE(made.samplesResident());
}

}  // namespace
}  // namespace sky
