// SPDX-License-Identifier: MIT
// Sounds: clips of PCM samples, sources on scene objects that play them, and the listener
// (on the camera) they are heard from, with a master volume over everything. A source keeps
// its playing state on game time whether or not a sound device exists, so logic that asks
// isPlaying() behaves the same in a headless run and in a window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace ts {

namespace engine {
class AudioSystem;
}

// Immutable mono samples in -1..1, shared by every source that plays them. A clip from the
// library knows its length from the start but makes its samples only when something asks for
// them (a sound device's mixer, a preloading worker): a headless race, which never hears a
// sample, never pays for synthesising the music.
class AudioClip {
 public:
  static constexpr int kFrequency = 44100;  // samples per second of every synthesised clip

  AudioClip(std::string name, std::vector<float> samples, int frequency = kFrequency);
  // `count` samples that `make` produces on first use (padded or cut to `count`, so the length
  // never changes once a source has timed a play by it). Safe to ask for from any thread.
  AudioClip(std::string name, std::size_t count, int frequency,
            std::function<std::vector<float>()> make);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  std::size_t samples() const { return count_; }
  double length() const;  // seconds
  const std::vector<float>& data() const;
  bool made() const;  // whether the samples exist yet

 private:
  std::string name_;
  std::size_t count_;
  int frequency_;
  mutable std::function<std::vector<float>()> make_;
  mutable std::once_flag once_;
  mutable std::vector<float> data_;
  mutable std::atomic<bool> made_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The game's clips by name ("engine_bike_low", "coin", "voice_letsgo", ...). They are made by
// our own synthesiser, each on first use, and live for the whole process.
namespace AudioClips {
// nullptr, with a logged error naming it, for a name the clip table does not list.
AudioClipPtr Get(std::string_view name);
bool Exists(std::string_view name);
std::vector<std::string> Names();
// Synthesises every clip now, on several threads, so that no later frame waits for one.
void Preload();
// Starts synthesising every clip on worker threads and returns at once (a window's start-up):
// a clip asked for meanwhile is waited for, or made at once when no worker has reached it.
void StartPreload();
}  // namespace AudioClips

// How a positional source fades between its minimum and maximum distance.
enum class AudioRolloffMode {
  // Full volume up to minDistance, then down in a straight line to silence at maxDistance.
  Linear,
  // minDistance / distance beyond minDistance, held at its maxDistance value further out.
  Logarithmic,
};

// Which part of the game a source belongs to. Effects (engines, traffic, guns, loops, pickups,
// voices) are the race's: they pause while the game's time scale is 0 and resume where they
// were. Music and interface sounds go on through a pause (the music quieter).
enum class AudioBus { Effects, Music, Interface };

// Plays clips from a scene object. A looping main clip (Play) and any number of overlapping
// one-shots (PlayOneShot) share the source's volume, pitch and position. Disabling the source
// or deactivating its object stops it.
class AudioSource : public Component {
 public:
  AudioSource();

  // Settings ---------------------------------------------------------------------------
  const AudioClipPtr& clip() const { return clip_; }
  // A different clip stops the main clip that is playing (one-shots go on).
  void SetClip(AudioClipPtr c);
  double volume() const { return volume_; }
  void SetVolume(double v);  // 0..1, clamped
  // Playback rate: 1 as recorded, 2 an octave up and twice as fast; 0..10, clamped.
  double pitch() const { return pitch_; }
  void SetPitch(double p);
  bool loop() const { return loop_; }
  void SetLoop(bool l);
  bool mute() const { return mute_; }
  void SetMute(bool m) { mute_ = m; }
  // Positional settings, used as far as spatialBlend says. Distances are world units.
  double minDistance() const { return min_distance_; }
  void SetMinDistance(double d);
  double maxDistance() const { return max_distance_; }
  void SetMaxDistance(double d);
  AudioRolloffMode rolloffMode() const { return rolloff_; }
  void SetRolloffMode(AudioRolloffMode m) { rolloff_ = m; }
  // 0 = no pitch shift from motion, 1 = as sound in air would shift; up to 5.
  double dopplerLevel() const { return doppler_level_; }
  void SetDopplerLevel(double d);
  // 0 = heard alike everywhere (music, voices), 1 = fully positional (engines, shots).
  double spatialBlend() const { return spatial_blend_; }
  void SetSpatialBlend(double b);
  AudioBus bus() const { return bus_; }
  void SetBus(AudioBus b) { bus_ = b; }
  // Which voices keep a place when more sound than the mixer's voice budget: 0 first, 256
  // last; among equals the louder ones.
  static constexpr int kPriorityHigh = 32;  // the player's own gun and every hit
  static constexpr int kPriorityDefault = 128;
  int priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p < 0 ? 0 : (p > 256 ? 256 : p); }
  // Starts the clip whenever the source becomes enabled and active.
  bool playOnAwake() const { return play_on_awake_; }
  void SetPlayOnAwake(bool p) { play_on_awake_ = p; }

  // Playing ----------------------------------------------------------------------------
  // Restarts the clip from the beginning (and ends a pause).
  void Play();
  void Pause();
  void UnPause();
  // Ends the main clip and every one-shot.
  void Stop();
  // Plays `c` once over whatever the source plays, at volume() x volume_scale.
  void PlayOneShot(AudioClipPtr c, double volume_scale = 1);
  // Stops every enabled source on `bus` in the running game and keeps the bus silent until the
  // scene changes (the end of a race: nothing of it may go on over the results, not even an
  // enemy that rides in afterwards). Sources keep their playing state; they are not heard.
  static void EndForScene(AudioBus bus);
  // Something is sounding: false once a non-looping clip has run for length / pitch seconds
  // of game time, after Stop, and while paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Position of the main clip in seconds (0 when it is not playing).
  double time() const;
  // Moves the main clip, if one is playing, to `seconds` (clamped to the clip).
  void SetTime(double seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void HashState(StateHasher& h) const override;

  // One clip that is sounding, as the audio system mirrors it. `serial` is unique for the
  // process and changes whenever a voice restarts or jumps, so a mirror knows to restart it.
  struct Voice {
    AudioClipPtr clip;
    double position = 0;  // seconds into the clip (wrapped for a loop)
    bool loop = false;
    double volume_scale = 1;
    std::uint64_t serial = 0;
  };
  // The voices sounding now (including paused ones, which isPaused() reports).
  void SoundingVoices(std::vector<Voice>& out) const;

 private:
  struct Playing {
    AudioClipPtr clip;
    double anchor_pos = 0;  // seconds into the clip at anchor_time_
    bool loop = false;
    double volume_scale = 1;
    std::uint64_t serial = 0;
  };
  double Position(const Playing& p) const;
  bool Ended(const Playing& p) const;
  // Moves every voice's anchor to now, before a change of rate or pause.
  void Reanchor();
  void DropEnded();
  engine::AudioSystem* System() const;

  AudioClipPtr clip_;
  double volume_ = 1, pitch_ = 1;
  bool loop_ = false, mute_ = false, play_on_awake_ = false;
  double min_distance_ = 1, max_distance_ = 500;
  AudioRolloffMode rolloff_ = AudioRolloffMode::Linear;
  double doppler_level_ = 1, spatial_blend_ = 0;
  AudioBus bus_ = AudioBus::Effects;
  int priority_ = kPriorityDefault;

  std::optional<Playing> main_;
  std::vector<Playing> shots_;
  double anchor_time_ = 0;  // game time the anchors refer to
  bool paused_ = false;
  bool warned_no_clip_ = false;
};

// Where sounds are heard from; one per scene, on the camera. Without one, positional sources
// play as if heard at their own position (full volume, centred).
class AudioListener : public Component {
 public:
  // Master volume over every source, 0..1; it belongs to the process, not to a scene, so a
  // mute lasts across scene loads until it is changed again.
  static double volume();
  static void SetVolume(double v);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace ts
