// SPDX-License-Identifier: MIT
// A source's playing state on game time, with no audio system and with the silent one.
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/time.h"

namespace ts {
namespace {

using engine::TestContext;
using testing::ToneClip;

// 100 frames a second keeps the checks within 10 ms of the true end.
constexpr double kFrame = 0.01;

// Steps game time in frames of 0.01 s and checks when a source counts as playing, where it is in
// its clip and which voices sound. A test creates its TestContext first and then a source through
// this helper, which puts it on a new object and gives it a clip but does not start it. Checks sit
// a few frames before and after the expected end, so rounding by a frame cannot flip them. The
// clip position moves by game time multiplied by pitch.
AudioSource* MakeSource(const AudioClipPtr& clip) {
  GameObject* o = CreateObject("speaker");
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(clip);
  return s;
}

// ends_at is clip_seconds divided by pitch: a clip of 0.5 s at pitch 1.25 ends after 0.4 s. A new
// case has to keep to this.
struct EndCase {
  double pitch;
  double clip_seconds;
  double ends_at;  // game seconds after Play
};

class NonLoopingEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(NonLoopingEnd, StopsAfterLengthOverPitch) {
  const EndCase c = GetParam();
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", c.clip_seconds));
  s->SetPitch(c.pitch);
  ctx.StepFrames(1);
  s->Play();
  // Stops three frames before the end; the step of 0.06 s further down then lands three frames
  // after it.
  ctx.StepSeconds(c.ends_at - 0.03);
  EXPECT_TRUE(s->isPlaying());
  // The position is in clip seconds, not game seconds: at pitch 2 with the end at 0.5 s it is 0.47
  // * 2 = 0.94.
  EXPECT_NEAR(s->time(), (c.ends_at - 0.03) * c.pitch, 1e-6);
  ctx.StepSeconds(0.06);
  EXPECT_FALSE(s->isPlaying());
  // A source that has finished reads 0, not the length of its clip.
  EXPECT_EQ(s->time(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Pitches, NonLoopingEnd,
                         ::testing::Values(EndCase{1.0, 1.0, 1.0}, EndCase{2.0, 1.0, 0.5},
                                           EndCase{0.5, 1.0, 2.0}, EndCase{1.25, 0.5, 0.4}));

TEST(AudioSource, SameTimingWithTheSilentSystem) {
  // Logic that asks isPlaying must see the same thing whether or not an audio system runs.
  auto trace = [](bool with_system) {
    TestContext ctx(1, nullptr, kFrame);
    if (with_system) engine::AddAudioSystem(ctx.engine(), false);
    AudioSource* s = MakeSource(ToneClip("tone", 0.3));
    s->Play();
    std::vector<bool> playing;
    // The clip ends inside these 50 frames: 11 frames at pitch 1 reach 0.11 s, 10 at 1.5 reach
    // 0.26 s, the pause holds it for 5, and the third frame after that passes 0.3 s.
    for (int i = 0; i < 50; ++i) {
      ctx.StepFrames(1);
      if (i == 10) s->SetPitch(1.5);
      if (i == 20) s->Pause();
      if (i == 25) s->UnPause();
      playing.push_back(s->isPlaying());
    }
    return playing;
  };
  EXPECT_EQ(trace(false), trace(true));
}

TEST(AudioSource, PitchChangeMidwayUsesTheNewRateForTheRest) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", 1.0));
  s->Play();
  ctx.StepSeconds(0.25);
  EXPECT_NEAR(s->time(), 0.25, 1e-9);
  s->SetPitch(3.0);  // 0.75 s of clip left at 3x: 0.25 s more
  // Position is now 0.25 + 0.23 * 3 = 0.94 of 1.0; another 0.04 s adds 0.12 and passes the end.
  ctx.StepSeconds(0.23);
  EXPECT_TRUE(s->isPlaying());
  ctx.StepSeconds(0.04);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, PauseHoldsThePositionAndDelaysTheEnd) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", 0.5));
  s->Play();
  ctx.StepSeconds(0.2);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  // The pause is longer than the whole clip, so a position that kept running would have ended it.
  ctx.StepSeconds(1.0);
  EXPECT_NEAR(s->time(), 0.2, 1e-9);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  // 0.2 + 0.28 = 0.48 of 0.5 s; the next 0.04 s goes past the end.
  ctx.StepSeconds(0.28);
  EXPECT_TRUE(s->isPlaying());
  ctx.StepSeconds(0.04);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, FollowsGameTimeSoPauseAndSlowMotionStretchIt) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", 0.3));
  s->Play();
  Time::SetTimeScale(0);
  // StepSeconds counts run time, so two seconds pass here while game time and the clip stand
  // still.
  ctx.StepSeconds(2.0);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);
  Time::SetTimeScale(0.3);  // 0.3 s of clip takes 1 s of run time
  // 0.95 * 0.3 = 0.285 s of the clip is played; after another 0.1 s it would be 0.315 s, beyond
  // its 0.3 s.
  ctx.StepSeconds(0.95);
  EXPECT_TRUE(s->isPlaying());
  ctx.StepSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, LoopKeepsPlayingAndWrapsItsTime) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", 0.4));
  s->SetLoop(true);
  s->Play();
  ctx.StepSeconds(1.0);
  EXPECT_TRUE(s->isPlaying());
  // Two full passes take 0.8 s, which leaves 0.2 s in the third.
  EXPECT_NEAR(s->time(), 0.2, 1e-9);
  // Leaving the loop lets the pass in progress finish.
  s->SetLoop(false);
  // 0.2 s of this pass was left: 0.18 s stays inside it and 0.04 s more ends it.
  ctx.StepSeconds(0.18);
  EXPECT_TRUE(s->isPlaying());
  ctx.StepSeconds(0.04);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, PlayRestartsAndStopEndsEverything) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", 0.5));
  s->Play();
  ctx.StepSeconds(0.3);
  s->Play();
  EXPECT_NEAR(s->time(), 0.0, 1e-9);
  // Without the restart the clip would be at 0.7 s and over; counted from the second Play it is at
  // 0.4 of 0.5 s.
  ctx.StepSeconds(0.4);
  EXPECT_TRUE(s->isPlaying());
  // The shot lasts 2 s, so a Stop that ended only the main clip would leave the source playing.
  s->PlayOneShot(ToneClip("shot", 2.0));
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  ctx.StepSeconds(0.1);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, OneShotsOverlapTheMainClip) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("main", 0.2));
  s->Play();
  s->PlayOneShot(ToneClip("shot", 0.5), 0.5);
  s->PlayOneShot(ToneClip("shot", 0.5), 0.5);
  std::vector<AudioSource::Voice> v;
  s->SoundingVoices(v);
  // The main clip comes first and the one-shots after it, which the indices below depend on.
  ASSERT_EQ(v.size(), 3u);
  // The same clip started twice gives two voices, told apart by serial.
  EXPECT_NE(v[1].serial, v[2].serial);
  EXPECT_DOUBLE_EQ(v[1].volume_scale, 0.5);
  ctx.StepSeconds(0.3);  // the main clip is over, the one-shots are not
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);
  // Emptied so that the count below holds only what sounds now.
  v.clear();
  s->SoundingVoices(v);
  EXPECT_EQ(v.size(), 2u);
  ctx.StepSeconds(0.25);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, ANewClipStopsTheOldOne) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("a", 1.0));
  s->Play();
  ctx.StepFrames(2);
  // Setting a clip stops the old one but does not start the new one; that takes another Play.
  s->SetClip(ToneClip("b", 1.0));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, DeactivatingTheObjectStopsIt) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", 1.0));
  // A looping clip has no end of its own, so only the deactivation can explain the silence.
  s->SetLoop(true);
  s->Play();
  ctx.StepFrames(1);
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().SetActive(true);
  // Becoming active again does not resume what was playing.
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, PlayOnAwakeStartsWhenEnabled) {
  TestContext ctx(1, nullptr, kFrame);
  GameObject* o = CreateObject("radio");
  // The object is inactive before the component is added, so clip and flag are both set by the
  // time it is first enabled.
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(ToneClip("tone", 1.0));
  s->SetPlayOnAwake(true);
  EXPECT_FALSE(s->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, SetTimeJumpsAndRestartsTheVoice) {
  TestContext ctx(1, nullptr, kFrame);
  AudioSource* s = MakeSource(ToneClip("tone", 1.0));
  s->Play();
  std::vector<AudioSource::Voice> before, after;
  s->SoundingVoices(before);
  s->SetTime(0.9);
  s->SoundingVoices(after);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(before[0].serial, after[0].serial);  // a mirror must restart it at 0.9
  EXPECT_NEAR(after[0].position, 0.9, 1e-9);
  // 0.1 s was left after the jump, so 0.12 s passes the end.
  ctx.StepSeconds(0.12);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, BadSettingsAreClampedOrIgnored) {
  TestContext ctx(1, nullptr, kFrame);
  engine::LogCapture log;
  AudioSource* s = MakeSource(nullptr);
  s->SetVolume(3);
  EXPECT_EQ(s->volume(), 1.0);
  s->SetPitch(-2);
  // A negative pitch becomes 0; NaN is ignored with a warning, and the pitch stays as it was.
  EXPECT_EQ(s->pitch(), 0.0);
  s->SetPitch(std::nan(""));
  EXPECT_EQ(s->pitch(), 0.0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "pitch"));
  s->SetSpatialBlend(7);
  EXPECT_EQ(s->spatialBlend(), 1.0);
  // No clip: nothing plays, and it says so once.
  s->Play();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  int warnings = 0;
  // Each matching line adds 1, so the two Play calls above must give a single warning.
  for (auto& l : log.lines) warnings += l.text.find("no clip") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST(AudioListener, MasterVolumeIsClampedAndOutlivesTheGame) {
  testing::MasterVolumeGuard guard;
  {
    // The first context is gone when this block closes, and the mute must still be there in the
    // next. The volume belongs to no context, so a test that changes it can affect later ones.
    TestContext ctx;
    AudioListener::SetVolume(0);
  }
  TestContext next;
  EXPECT_EQ(AudioListener::volume(), 0.0);  // a mute lasts until it is switched back
  AudioListener::SetVolume(1.5);
  EXPECT_EQ(AudioListener::volume(), 1.0);
  AudioListener::SetVolume(std::nan(""));
  EXPECT_EQ(AudioListener::volume(), 1.0);
}

TEST(AudioSource, StateHashFollowsPlayback) {
  auto run = [](bool play) {
    TestContext ctx(1, nullptr, kFrame);
    AudioSource* s = MakeSource(ToneClip("tone", 1.0));
    if (play) s->Play();
    // Half of the clip is left, so the source is still playing when the hash is taken and the two
    // cases can differ.
    ctx.StepSeconds(0.5);
    return ctx.engine().StateHash();
  };
  EXPECT_EQ(run(true), run(true));
  EXPECT_NE(run(true), run(false));
}

}  // namespace
}  // namespace ts
