// SPDX-License-Identifier: MIT
// The audio system: mirrors every sounding source into a backend each frame, with its volume
// in each ear and its playback rate worked out from the listener. The backend is SDL audio in
// a window run and nothing in a headless one; the sources' own state does not depend on it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/spatial.h"
#include "engine/backend_slot.h"
#include "engine/engine.h"
#include "platform/audio.h"

namespace ts::engine {

// One voice as a backend should play it now.
struct DeviceVoice {
  std::uint64_t serial = 0;  // a new serial means a new voice, started at `position`
  AudioClipPtr clip;
  double position = 0;  // seconds into the clip
  bool loop = false;
  bool paused = false;
  double left = 0, right = 0;                    // gains, master volume included
  double rate = 1;                               // pitch x Doppler shift
  int priority = AudioSource::kPriorityDefault;  // the source's, for the voice budget
  AudioBus bus = AudioBus::Effects;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Every voice that should sound, in serial order; a voice missing from the list ends.
  virtual void Apply(const std::vector<DeviceVoice>& voices) = 0;
  virtual bool hasDevice() const = 0;
};

// No device: voices are worked out and go nowhere.
class NullAudioBackend : public AudioBackend {
 public:
  void Apply(const std::vector<DeviceVoice>&) override {}
  bool hasDevice() const override { return false; }
};

class AudioSystem : public System {
 public:
  Phase phase() const override { return Phase::Audio; }
  const char* name() const override { return "audio"; }
  // Voices the backend hears at most; beyond it the least important and quietest give their
  // place up (they come back where their source is when there is room again). A crowded fight
  // sums many loud voices, and most of them are masked anyway.
  static constexpr std::size_t kVoiceBudget = 32;
  // Music gain while the game is paused (time scale 0).
  static constexpr double kPauseMusicGain = 0.4;

  // nullptr: no device, nothing is heard.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  // Swaps the backend while the game runs (nullptr: none); the new one hears the voices from
  // the end of the next frame on. Returns the one replaced.
  std::unique_ptr<AudioBackend> PlugBackend(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  void Register(AudioSource& s);
  void Unregister(AudioSource& s);
  void RegisterListener(AudioListener& l);
  void UnregisterListener(AudioListener& l);

  void EndFrame(double alpha) override;
  // Stops every enabled source on `bus` and keeps the bus out of the mix until the scene is
  // unloaded.
  void EndBusForScene(AudioBus bus);
  bool busEnded(AudioBus bus) const { return ended_[static_cast<std::size_t>(bus)]; }
  void SceneUnloaded() override { ended_ = {}; }

  // Whether a frame still works the voices out while the null backend stands in (on unless
  // told: tests read them through voices()). A headless race nobody listens to turns it off,
  // and its audio frame then costs next to nothing; a backend plugged later hears the voices
  // from the end of the next frame on, as always, with every source's motion seen afresh.
  void SetMixWithoutBackend(bool mix) { mix_without_backend_ = mix; }
  bool hasDevice() const { return backend_->hasDevice(); }
  AudioBackend& backend() const { return *backend_; }
  // What the backend was told at the end of the last frame.
  const std::vector<DeviceVoice>& voices() const { return voices_; }
  // The listener sounds are heard from: the first one enabled that is still enabled.
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
  std::size_t sourceCount() const { return sources_.size(); }

 private:
  struct Motion {
    Vec3 last_pos, velocity;
    bool seen = false;
  };
  void TrackMotion(Motion& m, const Vec3& pos, double dt) const;
  void KeepWithinBudget();
  // The interface's clicks (DeviceState::interface_sounds), which belong to no source.
  void InterfaceVoices(Engine* engine, double master);
  struct Click {
    AudioClipPtr clip;
    double started = 0;  // real time
    std::uint64_t serial = 0;
  };
  // Above any source's serial, so the two never meet.
  static constexpr std::uint64_t kInterfaceSerials = std::uint64_t{1} << 62;
  static constexpr double kInterfaceGain = 0.5;
  std::vector<Click> clicks_;
  std::uint64_t click_serial_ = 0;

  BackendSlot<AudioBackend, NullAudioBackend> backend_;
  std::vector<std::pair<AudioSource*, Motion>> sources_;  // in registration order
  std::vector<AudioListener*> listeners_;
  Motion listener_motion_;
  const AudioListener* listener_tracked_ = nullptr;
  std::vector<DeviceVoice> voices_;
  std::vector<AudioSource::Voice> scratch_;
  std::array<bool, 3> ended_{};                         // by AudioBus
  std::vector<std::pair<double, std::size_t>> ranked_;  // the voice budget's scratch
  std::vector<DeviceVoice> kept_;
  bool mix_without_backend_ = true;
  bool motion_stale_ = false;  // frames went unmixed: every motion starts again when mixed
};

// Adds the audio system to `engine`. With `use_device` it opens the sound device through
// SDL and synthesises every clip up front; if no device can be opened the game runs
// silent after one warning line. Without it (headless runs) nothing touches a device.
AudioSystem& AddAudioSystem(Engine& engine, bool use_device);

}  // namespace ts::engine
