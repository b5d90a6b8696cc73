// SPDX-License-Identifier: MIT
// Audio scenarios: synthesising the clip table (start-up of a windowed run) and the audio
// system's frame with a race's worth of sounding sources.
#include <chrono>

#include "bench/bench.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_table.h"
#include "engine/audio/synth.h"
#include "engine/testing/test_context.h"
#include "platform/audio.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Times five full passes over the clip table. Each sample is the milliseconds for one whole pass,
// not for one clip.
Result SynthesiseTable() {
  Result r;
  double seconds_of_sound = 0;
  for (int run = 0; run < 5; ++run) {
    auto t0 = Clock::now();
    // Reset on every run, so the reported total covers one pass rather than five.
    seconds_of_sound = 0;
    // A clip's size over 44100 gives its seconds: 22050 entries add 0.5.
    for (const engine::ClipEntry& entry : engine::ClipTable())
      seconds_of_sound += static_cast<double>(engine::synth::Synthesise(entry).size()) / 44100.0;
    r.samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  r.extra["clips"] = engine::ClipTable().size();
  r.extra["seconds_of_sound"] = seconds_of_sound;
  return r;
}

Result FrameOf120Sources() {
  engine::TestContext ctx(1, nullptr, 1.0 / 60.0);
  engine::AudioSystem& sys = engine::AddAudioSystem(ctx.engine(), false);
  CreateObject("camera")->AddComponent<AudioListener>();
  AudioClipPtr engine_loop = AudioClips::Get("engine_car");
  AudioClipPtr shot = AudioClips::Get("shot_rifle");
  std::vector<GameObject*> cars;
  for (int i = 0; i < 120; ++i) {
    GameObject* o = CreateObject("car");
    // Three columns at x -3, 0 and 3, with 8 units between successive cars: i = 7 lands at x 0, z
    // 56.
    o->transform().SetPosition({(i % 3 - 1) * 3.0, 0, i * 8.0});
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(engine_loop);
    s->SetLoop(true);
    s->SetSpatialBlend(1);
    s->SetMaxDistance(60);
    s->Play();
    // Every fourth car also fires a shot: 30 one-shots on top of 120 loops make the 150 voices.
    if (i % 4 == 0) s->PlayOneShot(shot);
    cars.push_back(o);
  }
  ctx.StepFrames(5);
  Result r;
  for (int f = 0; f < 600; ++f) {
    // Moved before the clock starts, so a sample holds the audio pass alone. Over 600 passes each
    // car travels 180 units.
    for (GameObject* o : cars) o->transform().Translate({0, 0, 0.3});
    auto t0 = Clock::now();
    sys.EndFrame(0);
    r.samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  r.extra["voices"] = sys.voices().size();
  return r;
}

}  // namespace

void RegisterAudioScenarios() {
  // The unit given here must match the duration type its function samples in: milli for this one,
  // micro for the next.
  Register({"audio-synth", "ms", "synthesise every clip of the clip table once", SynthesiseTable});
  Register({"audio-frame", "us",
            "the audio system's frame: 120 moving positional sources, 150 voices (the budget's 32 "
            "heard), listener mix",
            FrameOf120Sources});
}

}  // namespace ts::bench
