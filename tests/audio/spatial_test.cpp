// SPDX-License-Identifier: MIT
// Distance rolloff, panning and the Doppler shift, and the audio system that applies them.
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/spatial.h"
#include "engine/testing/test_context.h"

namespace ts::engine {
namespace {

using testing::ToneClip;

struct RolloffCase {
  AudioRolloffMode mode;
  double min, max, distance, gain;
};

class Rolloff : public ::testing::TestWithParam<RolloffCase> {};

TEST_P(Rolloff, GainAtDistance) {
  const RolloffCase c = GetParam();
  EXPECT_NEAR(DistanceGain(c.mode, c.min, c.max, c.distance), c.gain, 1e-12);
}

constexpr auto kLin = AudioRolloffMode::Linear;
constexpr auto kLog = AudioRolloffMode::Logarithmic;
INSTANTIATE_TEST_SUITE_P(
    Table, Rolloff,
    ::testing::Values(RolloffCase{kLin, 10, 15, 0, 1.0}, RolloffCase{kLin, 10, 15, 10, 1.0},
                      RolloffCase{kLin, 10, 15, 12.5, 0.5}, RolloffCase{kLin, 10, 15, 15, 0.0},
                      RolloffCase{kLin, 10, 15, 400, 0.0}, RolloffCase{kLog, 10, 15, 5, 1.0},
                      RolloffCase{kLog, 10, 15, 12.5, 0.8},
                      RolloffCase{kLog, 10, 15, 15, 10.0 / 15},
                      RolloffCase{kLog, 10, 15, 400, 10.0 / 15},  // held beyond max
                      RolloffCase{kLin, 1, 500, 250.5, 0.5}));

EarPose Ear(Vec3 pos = {}, double yaw = 0, Vec3 vel = {}) {
  return EarPose{pos, Quat::Euler(0, yaw, 0), vel};
}

TEST(Mix, FlatSoundIgnoresWhereItIs) {
  SourceMixSettings s;
  s.volume = 0.6;
  const EarPose ear = Ear();
  const VoiceMix m = ComputeMix(s, &ear, {300, 0, 0}, {50, 0, 0});
  EXPECT_DOUBLE_EQ(m.left, 0.6);
  EXPECT_DOUBLE_EQ(m.right, 0.6);
  EXPECT_DOUBLE_EQ(m.rate, 1.0);
}

TEST(Mix, PanFollowsTheListenersRight) {
  SourceMixSettings s;
  s.spatial_blend = 1;
  s.min_distance = 10;  // inside it: full volume, so only the pan shows
  const EarPose ahead = Ear();
  VoiceMix m = ComputeMix(s, &ahead, {5, 0, 0}, {});  // +x is to the right
  EXPECT_DOUBLE_EQ(m.right, 1.0);
  EXPECT_LT(m.left, 0.2);
  const EarPose turned = Ear({}, 180);  // facing back down the road: +x is now on the left
  m = ComputeMix(s, &turned, {5, 0, 0}, {});
  EXPECT_LT(m.right, 0.2);
  EXPECT_DOUBLE_EQ(m.left, 1.0);
  m = ComputeMix(s, &ahead, {0, 0, 5}, {});  // straight ahead: centred
  EXPECT_NEAR(m.left, m.right, 1e-12);
}

TEST(Mix, HalfBlendMixesFlatAndPositional) {
  SourceMixSettings s;
  s.spatial_blend = 0.5;
  s.min_distance = 10;
  s.max_distance = 20;
  const EarPose ear = Ear();
  const VoiceMix m = ComputeMix(s, &ear, {0, 0, 30}, {});  // beyond max: positional part 0
  EXPECT_NEAR(m.left, 0.5, 1e-12);
  EXPECT_NEAR(m.right, 0.5, 1e-12);
}

TEST(Doppler, MatchesTheMovingSourceFormula) {
  const EarPose ear = Ear();
  // Closing at a tenth of the speed of sound: f' = c / (c - v).
  const double v = kSpeedOfSound / 10;
  EXPECT_NEAR(DopplerFactor(ear, {0, 0, 100}, {0, 0, -v}, 1), 1 / 0.9, 1e-12);
  EXPECT_NEAR(DopplerFactor(ear, {0, 0, 100}, {0, 0, v}, 1), 1 / 1.1, 1e-12);
  // Moving across the line of sight changes nothing.
  EXPECT_NEAR(DopplerFactor(ear, {0, 0, 100}, {v, 0, 0}, 1), 1.0, 1e-12);
  // The listener closing in: f' = (c + v) / c.
  EXPECT_NEAR(DopplerFactor(Ear({}, 0, {0, 0, v}), {0, 0, 100}, {}, 1), 1.1, 1e-12);
  // The level scales the effect; 0 switches it off.
  EXPECT_NEAR(DopplerFactor(ear, {0, 0, 100}, {0, 0, -v / 2}, 2), 1 / 0.9, 1e-12);
  EXPECT_EQ(DopplerFactor(ear, {0, 0, 100}, {0, 0, -v}, 0), 1.0);
  // Absurd speeds stay within an octave.
  EXPECT_EQ(DopplerFactor(ear, {0, 0, 100}, {0, 0, -1e6}, 1), 2.0);
}

// The audio system over the silent backend: what a device would be told.
class SystemMix : public ::testing::Test {
 protected:
  SystemMix() : ctx_(1, nullptr, 0.02), sys_(AddAudioSystem(ctx_.engine(), false)) {
    GameObject* cam = CreateObject("camera");
    listener_ = cam->AddComponent<AudioListener>();
  }
  AudioSource* Source(Vec3 pos) {
    GameObject* o = CreateObject("car");
    o->transform().SetPosition(pos);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(ToneClip("engine", 1.0));
    s->SetLoop(true);
    s->SetSpatialBlend(1);
    s->SetMinDistance(10);
    s->SetMaxDistance(15);
    return s;
  }
  TestContext ctx_;
  AudioSystem& sys_;
  AudioListener* listener_;
  testing::MasterVolumeGuard guard_;
};

TEST_F(SystemMix, VoicesCarryGainFromDistanceVolumeAndMaster) {
  EXPECT_FALSE(sys_.hasDevice());
  EXPECT_EQ(sys_.listener(), listener_);
  AudioSource* near = Source({0, 0, 12.5});
  near->SetVolume(0.8);
  near->Play();
  AudioSource* far = Source({0, 0, 40});
  far->Play();
  ctx_.StepFrames(1);
  ASSERT_EQ(sys_.voices().size(), 2u);
  EXPECT_NEAR(sys_.voices()[0].left, 0.8 * 0.5, 1e-9);
  EXPECT_NEAR(sys_.voices()[1].left, 0.0, 1e-12);
  AudioListener::SetVolume(0.5);
  ctx_.StepFrames(1);
  EXPECT_NEAR(sys_.voices()[0].right, 0.8 * 0.5 * 0.5, 1e-9);
  near->SetMute(true);
  ctx_.StepFrames(1);
  EXPECT_EQ(sys_.voices()[0].right, 0.0);
}

// The player's music, effects and interface volumes each scale their bus under the master.
TEST_F(SystemMix, EachBusPlaysUnderThePlayersVolumeForIt) {
  auto& gain = ctx_.engine().device().bus_gain;
  AudioSource* engine = Source({0, 0, 0});
  engine->Play();
  AudioSource* music = Source({0, 0, 0});
  music->SetBus(AudioBus::Music);
  music->SetSpatialBlend(0);
  music->Play();
  gain[static_cast<int>(AudioBus::Effects)] = 0.5;
  gain[static_cast<int>(AudioBus::Music)] = 0.25;
  ctx_.StepFrames(1);
  ASSERT_EQ(sys_.voices().size(), 2u);
  EXPECT_NEAR(sys_.voices()[0].left, 0.5, 1e-9);
  const double quarter = sys_.voices()[1].left;
  EXPECT_GT(quarter, 0);
  gain[static_cast<int>(AudioBus::Music)] = 1;
  ctx_.StepFrames(1);
  EXPECT_NEAR(sys_.voices()[1].left, 4 * quarter, 1e-9);
  EXPECT_NEAR(sys_.voices()[0].left, 0.5, 1e-9) << "the effects keep their own volume";
  // A button's click is an interface voice of its own, for as long as the clip lasts.
  gain[static_cast<int>(AudioBus::Interface)] = 0.6;
  ctx_.engine().device().interface_sounds.push_back("ui_click");
  ctx_.StepFrames(1);
  ASSERT_EQ(sys_.voices().size(), 3u);
  const DeviceVoice& click = sys_.voices()[2];
  EXPECT_EQ(click.bus, AudioBus::Interface);
  EXPECT_EQ(click.clip->name(), "ui_click");
  EXPECT_NEAR(click.left, 0.5 * 0.6, 1e-9);
  EXPECT_TRUE(ctx_.engine().device().interface_sounds.empty());
  ctx_.StepSeconds(click.clip->length() + 0.05);
  EXPECT_EQ(sys_.voices().size(), 2u);
}

TEST_F(SystemMix, PitchAndMotionSetTheRate) {
  AudioSource* s = Source({0, 0, 100});
  s->SetPitch(1.5);
  s->Play();
  ctx_.StepFrames(1);
  ASSERT_EQ(sys_.voices().size(), 1u);
  EXPECT_DOUBLE_EQ(sys_.voices()[0].rate, 1.5);  // first sight: no motion known yet
  // Moving towards the listener at 34.3 units per second (0.686 per 0.02 s frame).
  const double v = kSpeedOfSound / 10;
  for (int i = 0; i < 3; ++i) {
    s->transform().Translate({0, 0, -v * 0.02});
    ctx_.StepFrames(1);
  }
  EXPECT_NEAR(sys_.voices()[0].rate, 1.5 / 0.9, 1e-6);
  // A jump of hundreds of units is a placement, not motion.
  s->transform().Translate({0, 0, 500});
  ctx_.StepFrames(1);
  EXPECT_DOUBLE_EQ(sys_.voices()[0].rate, 1.5);
}

TEST_F(SystemMix, StoppedAndDestroyedSourcesLeaveTheMix) {
  AudioSource* a = Source({0, 0, 1});
  AudioSource* b = Source({0, 0, 1});
  a->Play();
  b->Play();
  ctx_.StepFrames(1);
  EXPECT_EQ(sys_.voices().size(), 2u);
  a->Stop();
  Destroy(&b->gameObject());
  ctx_.StepFrames(1);
  EXPECT_TRUE(sys_.voices().empty());
  EXPECT_EQ(sys_.sourceCount(), 1u);
}

TEST(AudioSystem, PicksUpSourcesEnabledBeforeIt) {
  TestContext ctx;
  GameObject* o = CreateObject("early");
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(ToneClip("tone", 1.0));
  s->Play();
  AudioSystem& sys = AddAudioSystem(ctx.engine(), false);
  ctx.StepFrames(1);
  EXPECT_EQ(sys.voices().size(), 1u);
}

}  // namespace
}  // namespace ts::engine
