// SPDX-License-Identifier: MIT
// The mixer as a player hears it: a paused race holds its sounds while the music goes on, a
// crowded fight is limited rather than clipped and keeps the player's own gun, and the device
// watch opens the default device again when it goes or a new one comes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mix_bus.h"
#include "engine/audio/mixer_backend.h"
#include "engine/testing/test_context.h"
#include "platform/time.h"

namespace ts::engine {
namespace {

using testing::ToneClip;

// The backend's fake: keeps the last frame's voices.
class LastFrame : public AudioBackend {
 public:
  explicit LastFrame(std::vector<DeviceVoice>& out) : out_(out) {}
  void Apply(const std::vector<DeviceVoice>& voices) override { out_ = voices; }
  bool hasDevice() const override { return true; }

 private:
  std::vector<DeviceVoice>& out_;
};

const DeviceVoice* Find(const std::vector<DeviceVoice>& voices, const AudioClipPtr& clip) {
  for (const DeviceVoice& v : voices)
    if (v.clip == clip) return &v;
  return nullptr;
}

AudioSource* Looping(const char* name, const AudioClipPtr& clip, AudioBus bus) {
  auto* s = CreateObject(name)->AddComponent<AudioSource>();
  s->SetClip(clip);
  s->SetLoop(true);
  s->SetBus(bus);
  s->Play();
  return s;
}

struct Level {
  double rms = 0;
  double full_scale_share = 0;  // of all samples, at +-32767
  int peak = 0;
};

Level Measure(const std::vector<std::int16_t>& s) {
  Level l;
  int full = 0;
  for (std::int16_t x : s) {
    l.rms += double(x) * x;
    full += x >= 32767 || x <= -32767;
    l.peak = std::max(l.peak, std::abs(int(x)));
  }
  l.rms = std::sqrt(l.rms / double(s.size()));
  l.full_scale_share = double(full) / double(s.size());
  return l;
}

// `seconds` of the bus's output, rendered in device-sized buffers.
std::vector<std::int16_t> Render(MixBus& bus, double seconds) {
  const int buffer = 1024;
  const auto buffers = static_cast<int>(seconds * 44100 / buffer);
  std::vector<std::int16_t> out(static_cast<std::size_t>(buffers) * buffer * 2);
  for (int b = 0; b < buffers; ++b) bus.Render(out.data() + std::size_t(b) * buffer * 2, buffer);
  return out;
}

TEST(PausedRace, RaceSoundsHoldWhileTheMusicGoesOnQuieterAndAllResumeWhereTheyWere) {
  std::vector<DeviceVoice> heard;  // outlives the engine, whose audio system tells it last
  TestContext ctx(1, nullptr, 0.01);
  AudioSystem& sys = AddAudioSystem(ctx.engine(), false);
  sys.PlugBackend(std::make_unique<LastFrame>(heard));
  const AudioClipPtr engine_loop = ToneClip("engine", 4.0, 110), music = ToneClip("music", 8.0);
  Looping("engine", engine_loop, AudioBus::Effects);
  AudioSource* tune = Looping("music", music, AudioBus::Music);
  tune->SetVolume(0.5);
  ctx.StepSeconds(0.5);
  ASSERT_NE(Find(heard, engine_loop), nullptr);
  EXPECT_FALSE(Find(heard, engine_loop)->paused);
  const double music_gain = Find(heard, music)->left;
  const std::uint64_t engine_serial = Find(heard, engine_loop)->serial;

  Time::SetTimeScale(0);  // the pause page
  ctx.StepSeconds(1);
  ASSERT_NE(Find(heard, engine_loop), nullptr) << "a paused voice keeps its place";
  EXPECT_TRUE(Find(heard, engine_loop)->paused);
  EXPECT_EQ(Find(heard, engine_loop)->serial, engine_serial) << "held, not restarted";
  EXPECT_FALSE(Find(heard, music)->paused);
  EXPECT_NEAR(Find(heard, music)->left, music_gain * AudioSystem::kPauseMusicGain, 1e-9);

  Time::SetTimeScale(1);
  ctx.StepFrames(1);
  EXPECT_FALSE(Find(heard, engine_loop)->paused);
  EXPECT_EQ(Find(heard, engine_loop)->serial, engine_serial);
  EXPECT_NEAR(Find(heard, engine_loop)->position, 0.51, 0.02) << "on from where it stood";
  EXPECT_NEAR(Find(heard, music)->left, music_gain, 1e-9);
}

TEST(PausedRace, ThePausedBusIsSilentOnTheMixerAndPicksUpWhereItStopped) {
  MixBus bus(44100);
  const AudioClipPtr tone = ToneClip("tone", 2.0, 441, 0.5);
  DeviceVoice v{1, tone, 0.0, true, false, 0.5, 0.5, 1.0};
  bus.Apply({v});
  const Level playing = Measure(Render(bus, 0.2));
  EXPECT_GT(playing.rms, 3000);
  v.paused = true;
  bus.Apply({v});
  Render(bus, 0.05);  // the buffer that ramps it out
  EXPECT_EQ(Measure(Render(bus, 0.5)).peak, 0) << "a paused race is silent";
  EXPECT_EQ(bus.liveChannels(), 1) << "and keeps its voice";
  v.paused = false;
  bus.Apply({v});
  Render(bus, 0.05);
  EXPECT_NEAR(Measure(Render(bus, 0.2)).rms, playing.rms, playing.rms * 0.05);
}

TEST(Limiter, ASyntheticSwarmNeverReachesFullScaleAndAQuietMixPassesUntouched) {
  // Sixty loud voices at full gain, detuned so their peaks pile up now and then: summed plainly
  // most samples would clip.
  MixBus bus(44100);
  std::vector<DeviceVoice> swarm;
  for (int i = 0; i < 60; ++i) {
    const double hz = 90 + 37 * i;
    swarm.push_back(DeviceVoice{std::uint64_t(i + 1), ToneClip("v", 1.0, hz, 0.8), 0.0, true, false,
                                1.0, 0.9, 1.0});
  }
  bus.Apply(swarm);
  const Level loud = Measure(Render(bus, 2.0));
  EXPECT_LE(loud.full_scale_share, 0.001);
  EXPECT_LE(loud.peak, int(MixBus::kCeiling * 32767) + 1);
  EXPECT_GT(loud.rms, 2000) << "limited, not silenced";
  EXPECT_LT(bus.limiterGain(), 1.0f);

  // One quiet voice after the swarm: once the limiter lets go it is passed exactly as summed.
  MixBus quiet_bus(44100);
  const AudioClipPtr tone = ToneClip("tone", 1.0, 441, 0.5);
  quiet_bus.Apply({DeviceVoice{1, tone, 0.0, true, false, 0.5, 0.5, 1.0}});
  const std::vector<std::int16_t> out = Render(quiet_bus, 0.2);
  EXPECT_NEAR(Measure(out).peak, 0.25 * 32767, 40);
  EXPECT_FLOAT_EQ(quiet_bus.limiterGain(), 1.0f);
}

TEST(VoiceBudget, ACrowdedFightKeepsThePlayersGunAndHitsAndTheLoudestOfTheRest) {
  std::vector<DeviceVoice> heard;  // outlives the engine, whose audio system tells it last
  TestContext ctx(1, nullptr, 0.01);
  AudioSystem& sys = AddAudioSystem(ctx.engine(), false);
  sys.PlugBackend(std::make_unique<LastFrame>(heard));
  const AudioClipPtr enemy_gun = ToneClip("enemy gun", 2.0), player_gun = ToneClip("player", 2.0);
  for (int i = 0; i < 80; ++i) {
    AudioSource* s = Looping("enemy", enemy_gun, AudioBus::Effects);
    s->SetVolume(0.3 + 0.005 * i);  // the later ones louder
  }
  AudioSource* mine = Looping("player", player_gun, AudioBus::Effects);
  mine->SetVolume(0.05);  // quieter than every enemy gun
  mine->SetPriority(AudioSource::kPriorityHigh);
  ctx.StepFrames(2);
  EXPECT_EQ(heard.size(), AudioSystem::kVoiceBudget);
  EXPECT_NE(Find(heard, player_gun), nullptr) << "the player's gun first";
  double quietest_kept = 1;
  for (const DeviceVoice& v : heard)
    if (v.clip == enemy_gun) quietest_kept = std::min(quietest_kept, v.left);
  const double loudest = 0.3 + 0.005 * 79;
  const double cut = 0.3 + 0.005 * (80 - (AudioSystem::kVoiceBudget - 1));
  EXPECT_NEAR(quietest_kept, cut, 1e-6) << "then the loudest " << loudest;
  for (std::size_t i = 1; i < heard.size(); ++i)
    EXPECT_LT(heard[i - 1].serial, heard[i].serial) << "still in serial order";
}

TEST(DeviceWatchTest, OpensTheDefaultAgainWhenTheDeviceGoesOrANewOneComes) {
  DeviceWatch w;
  EXPECT_FALSE(w.Due(0.0, true, false, 2));
  EXPECT_FALSE(w.Due(0.1, true, true, 2)) << "looked at four times a second, not every frame";
  EXPECT_TRUE(w.Due(0.3, true, true, 1)) << "the device went away";
  EXPECT_FALSE(w.Due(0.6, true, false, 1));
  EXPECT_TRUE(w.Due(0.9, true, false, 2)) << "headphones plugged in: maybe the new default";
  EXPECT_FALSE(w.Due(1.2, true, false, 1)) << "another device leaving is not ours";
  EXPECT_FALSE(w.Due(1.5, true, false, -1)) << "a driver that lists nothing";
}

TEST(DeviceWatchTest, WithoutADeviceTriesAgainNowAndThenAndAtOnceWhenOneArrives) {
  DeviceWatch w;
  EXPECT_FALSE(w.Due(0.0, false, false, 0)) << "the first try just failed";
  EXPECT_FALSE(w.Due(1.0, false, false, 0));
  EXPECT_TRUE(w.Due(DeviceWatch::kRetrySeconds + 0.1, false, false, 0));
  EXPECT_FALSE(w.Due(DeviceWatch::kRetrySeconds + 1.0, false, false, 0));
  EXPECT_TRUE(w.Due(DeviceWatch::kRetrySeconds + 1.5, false, false, 1)) << "one arrived";
}

}  // namespace
}  // namespace ts::engine
