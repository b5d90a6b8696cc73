// SPDX-License-Identifier: MIT
// A service's backend slot, as the audio system uses it: the null backend while nothing is
// plugged, a scripted fake plugged into a running game, and back.
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/audio/audio_system.h"
#include "engine/backend_slot.h"
#include "engine/testing/test_context.h"

namespace ts {
namespace {

// The audio backend's fake: a device that writes down every frame's voices.
class RecordingBackend : public engine::AudioBackend {
 public:
  // Keeps a reference to the caller's vector, so a test can read the counts after the slot has
  // taken ownership. The vector must outlive every call to Apply.
  explicit RecordingBackend(std::vector<std::size_t>& frames) : frames_(frames) {}
  void Apply(const std::vector<engine::DeviceVoice>& voices) override {
    frames_.push_back(voices.size());
  }
  // The null backend answers false, so this tells a test which of the two is in the slot.
  bool hasDevice() const override { return true; }

 private:
  std::vector<std::size_t>& frames_;
};

TEST(BackendSlot, TheNullBackendStandsInUntilOneIsPluggedAndAfterItIsTakenOut) {
  std::vector<std::size_t> frames;
  engine::BackendSlot<engine::AudioBackend, engine::NullAudioBackend> slot;
  EXPECT_FALSE(slot.plugged());
  EXPECT_FALSE(slot->hasDevice());
  EXPECT_EQ(slot.Plug(std::make_unique<RecordingBackend>(frames)), nullptr)
      << "the null backend is not handed out";
  EXPECT_TRUE(slot.plugged());
  slot->Apply({});
  EXPECT_EQ(frames.size(), 1u);
  // Plugging null hands ownership of the recorder back to the caller and puts the null backend in
  // its place.
  std::unique_ptr<engine::AudioBackend> out = slot.Plug(nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->hasDevice()) << "the recorder comes back out";
  EXPECT_FALSE(slot.plugged());
  slot->Apply({});
  EXPECT_EQ(frames.size(), 1u) << "the null backend heard it, not the recorder";
}

TEST(BackendSlot, AFakePluggedIntoARunningGameHearsItsVoicesAndFallsSilentWhenUnplugged) {
  engine::TestContext ctx(1, nullptr, 0.01);
  engine::AudioSystem& audio = engine::AddAudioSystem(ctx.engine(), /*use_device=*/false);
  GameObject* speaker = CreateObject("speaker");
  auto* source = speaker->AddComponent<AudioSource>();
  source->SetClip(testing::ToneClip("tone", 2.0));
  source->SetLoop(true);
  source->Play();
  ctx.StepFrames(2);
  EXPECT_FALSE(audio.hasDevice());

  // Declared after ctx and so destroyed before it, which means the recorder has to leave the audio
  // system before the test ends.
  std::vector<std::size_t> frames;
  EXPECT_EQ(audio.PlugBackend(std::make_unique<RecordingBackend>(frames)), nullptr);
  EXPECT_TRUE(audio.hasDevice());
  ctx.StepFrames(3);
  EXPECT_EQ(frames, (std::vector<std::size_t>{1, 1, 1})) << "one voice a frame";
  // The returned recorder is destroyed at the end of this statement, but its counts stay readable
  // in frames.
  ASSERT_NE(audio.PlugBackend(nullptr), nullptr);
  EXPECT_EQ(frames.back(), 0u) << "told to stop as it leaves";
  ctx.StepFrames(2);
  // Three frames with one voice and the empty call on leaving make 4; the two frames since then
  // added nothing.
  EXPECT_EQ(frames.size(), 4u);
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_TRUE(source->isPlaying()) << "the source's own state never depended on a device";
}

// A fake that writes down the Doppler rate of every frame's first voice.
class RateBackend : public engine::AudioBackend {
 public:
  explicit RateBackend(std::vector<double>& rates) : rates_(rates) {}
  void Apply(const std::vector<engine::DeviceVoice>& voices) override {
    if (!voices.empty()) rates_.push_back(voices.front().rate);
  }
  bool hasDevice() const override { return true; }

 private:
  std::vector<double>& rates_;
};

TEST(BackendSlot, AGameThatMixesNothingForTheNullBackendStillHearsAFakePluggedLater) {
  engine::TestContext ctx(1, nullptr, 0.01);
  engine::AudioSystem& audio = engine::AddAudioSystem(ctx.engine(), /*use_device=*/false);
  CreateObject("ear")->AddComponent<AudioListener>();
  GameObject* speaker = CreateObject("speaker");
  speaker->transform().SetPosition({0, 0, 40});
  auto* source = speaker->AddComponent<AudioSource>();
  source->SetClip(testing::ToneClip("tone", 2.0));
  source->SetLoop(true);
  source->SetSpatialBlend(1);
  source->SetMaxDistance(100);
  source->Play();
  ctx.StepFrames(2);
  ASSERT_EQ(audio.voices().size(), 1u) << "mixed for the null backend unless told otherwise";

  audio.SetMixWithoutBackend(false);
  ctx.StepFrames(1);
  EXPECT_TRUE(audio.voices().empty()) << "nobody hears it, so nothing is mixed";
  speaker->transform().SetPosition({0, 0, 10});  // 30 units nearer while nothing is mixed
  ctx.StepFrames(2);
  EXPECT_TRUE(source->isPlaying());

  std::vector<double> rates;
  audio.PlugBackend(std::make_unique<RateBackend>(rates));
  ctx.StepFrames(2);
  ASSERT_EQ(rates.size(), 2u) << "heard from the end of the next frame on";
  // The speaker stood still while heard: a motion kept from before the unmixed frames would
  // read the 30 units as one frame's approach and shift the pitch up.
  EXPECT_EQ(rates[0], 1.0);
  EXPECT_EQ(rates[1], 1.0);
}

}  // namespace
}  // namespace ts
