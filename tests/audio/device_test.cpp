// SPDX-License-Identifier: MIT
// The SDL audio backend on SDL's dummy and disk drivers, and the silent fallback. The disk
// driver writes what the device would play into a file, at the pace of real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_backend.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "game_clips.h"

namespace ts::engine {
namespace {

namespace fs = std::filesystem;
using testing::ToneClip;

// The tests play the game's own clips.
const bool kClips = !testing::GameClips().empty();

// Runs the audio system on SDL drivers picked through environment variables, which must be set
// before AddAudioSystem opens the device. For the disk driver, RecordOnDisk opens the device,
// creates the sources and lets RunRealTime step frames. After the device has closed it reads the
// file with ReadSamples, and the tests judge the samples by Levels or by zero crossings. The
// remaining tests cover the dummy driver, a driver that does not exist and the sim command. The
// variables belong to the whole process, so these tests cannot share it in parallel.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() /
         (name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
          std::to_string(static_cast<long>(::getpid())) + ".raw");
}

// Reads the bytes as signed 16-bit samples in the machine's byte order. An odd last byte is
// dropped, and a file that cannot be opened gives an empty vector.
std::vector<std::int16_t> ReadSamples(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> s(bytes.size() / 2);
  std::memcpy(s.data(), bytes.data(), s.size() * 2);
  return s;
}

// left and right hold the root mean square of their channel and peak the largest absolute sample
// of both, all in 16-bit sample units.
struct ChannelLevels {
  double left = 0, right = 0;
  int peak = 0;
};

ChannelLevels Levels(const std::vector<std::int16_t>& s) {
  ChannelLevels l;
  // Samples alternate left and right, so each step takes one pair and a last sample without a
  // partner is skipped.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    l.left += double(s[i]) * s[i];
    l.right += double(s[i + 1]) * s[i + 1];
    l.peak = std::max({l.peak, std::abs(int(s[i])), std::abs(int(s[i + 1]))});
  }
  // An empty recording counts as one frame, which gives levels of 0 and avoids a division by zero.
  const double frames = std::max<std::size_t>(1, s.size() / 2);
  l.left = std::sqrt(l.left / frames);
  l.right = std::sqrt(l.right / frames);
  return l;
}

// Runs frames for about `seconds` of real time, so the device thread gets to play them.
void RunRealTime(TestContext& ctx, double seconds) {
  // Each pass steps 0.01 s of game time and sleeps at least 10 ms, so game time runs level with
  // the device or slightly behind it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    ctx.StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Plays what `setup` creates on the disk driver for `seconds`; returns the samples written.
template <class Setup>
std::vector<std::int16_t> RecordOnDisk(const std::string& name, double seconds, Setup&& setup) {
  const fs::path file = TempFile(name);
  // Removes a leftover first, so old samples cannot be mistaken for this recording.
  fs::remove(file);
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    TestContext ctx(1, nullptr, 0.01);
    AudioSystem& sys = AddAudioSystem(ctx.engine(), true);
    EXPECT_TRUE(sys.hasDevice());
    // The sources are created only once the device is open, so the recording may begin with
    // silence.
    setup();
    RunRealTime(ctx, seconds);
  }  // closing the device flushes the file
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::vector<std::int16_t> samples = ReadSamples(file);
  fs::remove(file);
  return samples;
}

TEST(MixerDevice, DummyDriverOpensAndPlays) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  LogCapture log;
  TestContext ctx(1, nullptr, 0.01);
  AudioSystem& sys = AddAudioSystem(ctx.engine(), true);
  EXPECT_TRUE(sys.hasDevice());
  auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
  s->SetClip(AudioClips::Get("coin"));
  s->Play();
  ctx.StepFrames(1);
  EXPECT_EQ(sys.voices().size(), 1u);
  // These frames run without waiting for real time, so the clip ends in the game whatever the
  // device has played by then.
  ctx.StepSeconds(0.5);
  EXPECT_FALSE(s->isPlaying());  // game time, not the device, ends it
  EXPECT_TRUE(sys.voices().empty());
  EXPECT_FALSE(log.Contains(LogLevel::Warning, ""));
}

TEST(MixerDevice, DiskDriverWritesWhatIsPlayed) {
  const auto silent = RecordOnDisk("ts-audio-silent", 0.3, [] {
    auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(AudioClips::Get("siren_loop"));  // loaded, never played
    auto* paused = CreateObject("paused")->AddComponent<AudioSource>();
    paused->SetClip(AudioClips::Get("siren_loop"));
    paused->SetLoop(true);
    paused->Play();
    paused->Pause();
    auto* muted = CreateObject("muted")->AddComponent<AudioSource>();
    muted->SetClip(AudioClips::Get("siren_loop"));
    muted->SetLoop(true);
    muted->SetMute(true);
    muted->Play();
  });
  // An empty recording would also have a peak of 0, so the length has to be checked first.
  ASSERT_GT(silent.size(), 4000u) << "the disk driver wrote nothing";
  EXPECT_EQ(Levels(silent).peak, 0);

  const auto played = RecordOnDisk("ts-audio-played", 0.4, [] {
    auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(AudioClips::Get("siren_loop"));
    s->SetLoop(true);
    s->SetVolume(0.5);
    s->Play();
  });
  const ChannelLevels l = Levels(played);
  // The siren peaks at 0.6 of full scale; at volume 0.5 that is about 9800.
  EXPECT_GT(l.peak, 6000);
  // At full volume the peak would be about 19700, so this bound also shows that the volume was
  // applied.
  EXPECT_LT(l.peak, 13000);
  EXPECT_NEAR(l.left, l.right, l.left * 0.01);  // a flat source: both ears alike
}

TEST(MixerDevice, DiskDriverPansAPositionalSource) {
  const auto samples = RecordOnDisk("ts-audio-pan", 0.4, [] {
    CreateObject("camera")->AddComponent<AudioListener>();
    GameObject* o = CreateObject("car on the right");
    // The source is 3 units to the right, inside the minimum distance of 5, so distance does not
    // weaken it and the test sees the panning alone.
    o->transform().SetPosition({3, 0, 0});
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(ToneClip("hum", 1.0, 220, 0.5));
    s->SetLoop(true);
    s->SetSpatialBlend(1);
    s->SetMinDistance(5);
    s->Play();
  });
  const ChannelLevels l = Levels(samples);
  EXPECT_GT(l.right, 1000);
  EXPECT_GT(l.right, 4 * l.left);
}

TEST(MixerDevice, PitchResamplesTheVoice) {
  // A 441 Hz tone at pitch 2 should come out at 882 Hz: count zero crossings.
  const auto samples = RecordOnDisk("ts-audio-pitch", 0.4, [] {
    auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(ToneClip("tone", 2.0, 441, 0.5));
    s->SetLoop(true);
    s->SetPitch(2);
    s->Play();
  });
  // Skips the silence at the start in steps of two, so the index stays on the left channel.
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) first += 2;
  const std::size_t frames = 4410;  // 0.1 s
  // The loop reads up to two samples past its window, so the recording must be longer than that;
  // the 1000 covers this and the 200 skipped samples.
  ASSERT_GT(samples.size(), first + 2 * frames + 1000);
  int crossings = 0;
  for (std::size_t i = first + 200; i < first + 200 + 2 * frames; i += 2)
    crossings += (samples[i] < 0) != (samples[i + 2] < 0);
  // 0.1 s at 882 Hz is 88.2 cycles with two crossings each, about 176. Without the pitch there
  // would be only about 88.
  EXPECT_NEAR(crossings, 2 * 88.2, 4);
}

TEST(MixerDevice, ADeviceOpenedAgainGoesOnWithTheVoicesThatWerePlaying) {
  // The disk driver starts its file afresh when the device opens again, so the file holds
  // only what the new device played: the siren that was already sounding.
  std::vector<std::int16_t> after;
  LogCapture log;
  const auto samples = RecordOnDisk("ts-audio-reopen", 0.3, [&] {
    auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(AudioClips::Get("siren_loop"));
    s->SetLoop(true);
    s->SetVolume(0.5);
    s->Play();
    AudioSystem* sys = Engine::Current()->GetSystem<AudioSystem>();
    Engine::Current()->Frame(0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(ReopenMixerDevice(sys->backend()));
    EXPECT_TRUE(sys->hasDevice());
  });
  EXPECT_GT(Levels(samples).peak, 6000) << "the new device plays the siren on";
  EXPECT_FALSE(log.Contains(LogLevel::Warning, ""));
}

TEST(MixerDevice, NoDeviceRunsSilentWithOneWarning) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  LogCapture log;
  TestContext ctx(1, nullptr, 0.01);
  AudioSystem& sys = AddAudioSystem(ctx.engine(), true);
  EXPECT_FALSE(sys.hasDevice());
  auto* s = CreateObject("speaker")->AddComponent<AudioSource>();
  s->SetClip(ToneClip("tone", 0.2));
  s->Play();
  ctx.StepSeconds(0.1);
  EXPECT_TRUE(s->isPlaying());
  ctx.StepSeconds(0.15);
  EXPECT_FALSE(s->isPlaying());
  int warnings = 0;
  // Counts every line that is not Info, so an error would break the limit of one as well.
  for (auto& l : log.lines) warnings += l.level != LogLevel::Info;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "silent"));
}

TEST(Sim, HeadlessRunOpensNoSoundDevice) {
  // With the disk driver chosen, opening any sound device would create this file.
  const fs::path file = TempFile("ts-audio-sim");
  fs::remove(file);
  // The variables are set for this command alone and override the driver that earlier tests left
  // in the process.
  const std::string cmd = std::string("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='") + file.string() +
                          "' '" TS_BINARY "' sim --seconds 2 --quiet --report /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(fs::exists(file));
  fs::remove(file);
}

}  // namespace
}  // namespace ts::engine
