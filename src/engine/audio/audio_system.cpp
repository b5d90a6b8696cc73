// SPDX-License-Identifier: MIT
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/mixer_backend.h"
#include "platform/log.h"

namespace ts::engine {

namespace {
// A jump further than this within one frame is a placement (a pooled object reused, a
// respawn), not motion; it must not register as a supersonic Doppler sweep.
constexpr double kTeleportDistance = 50.0;
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
  // An empty list ends every voice the backend is still playing.
  voices_.clear();
  backend_->Apply(voices_);
}

std::unique_ptr<AudioBackend> AudioSystem::PlugBackend(std::unique_ptr<AudioBackend> backend) {
  backend_->Apply({});  // the one leaving falls silent
  return backend_.Plug(std::move(backend));
}

void AudioSystem::Register(AudioSource& s) {
  // A source listed twice would have each voice sent twice.
  for (auto& [src, m] : sources_)
    if (src == &s) return;
  sources_.emplace_back(&s, Motion{});
}

void AudioSystem::Unregister(AudioSource& s) {
  std::erase_if(sources_, [&](const auto& e) { return e.first == &s; });
}

void AudioSystem::RegisterListener(AudioListener& l) {
  if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end())
    listeners_.push_back(&l);
}

void AudioSystem::UnregisterListener(AudioListener& l) {
  std::erase(listeners_, &l);
  // Forgetting the pointer keeps a later listener at the same address from inheriting this one's
  // motion.
  if (listener_tracked_ == &l) listener_tracked_ = nullptr;
}

void AudioSystem::TrackMotion(Motion& m, const Vec3& pos, double dt) const {
  if (!m.seen) {
    m.seen = true;
    m.velocity = {};
  } else if (dt > 0) {
    const Vec3 d = pos - m.last_pos;
    m.velocity = d.Length() > kTeleportDistance ? Vec3{} : d / dt;
  }
  m.last_pos = pos;
}

void AudioSystem::EndFrame(double /*alpha*/) {
  Engine* engine = Engine::Current();
  if (!mix_without_backend_ && !backend_.plugged()) {
    voices_.clear();
    if (engine) engine->device().interface_sounds.clear();
    clicks_.clear();
    motion_stale_ = true;
    return;
  }
  if (motion_stale_) {
    motion_stale_ = false;
    for (auto& [src, motion] : sources_) motion = Motion{};
    listener_tracked_ = nullptr;
  }
  const double dt = engine ? engine->clock().delta : 0.0;

  EarPose ear;
  const EarPose* ear_ptr = nullptr;
  if (AudioListener* l = listener()) {
    if (listener_tracked_ != l) {
      listener_motion_ = Motion{};
      listener_tracked_ = l;
    }
    const Transform& t = l->transform();
    TrackMotion(listener_motion_, t.position(), dt);
    ear = EarPose{t.position(), t.rotation(), listener_motion_.velocity};
    ear_ptr = &ear;
  }

  const double master = AudioListener::volume() * Engine::Get().device().mixer_gain;
  // A paused race holds its own sounds where they are; music and the interface go on.
  const bool race_paused = engine && engine->clock().time_scale <= 0;
  voices_.clear();
  for (auto& [src, motion] : sources_) {
    const Vec3 pos = src->transform().position();
    TrackMotion(motion, pos, dt);
    if (busEnded(src->bus())) continue;
    scratch_.clear();
    src->SoundingVoices(scratch_);
    if (scratch_.empty()) continue;
    SourceMixSettings settings;
    settings.spatial_blend = src->spatialBlend();
    settings.min_distance = src->minDistance();
    settings.max_distance = src->maxDistance();
    settings.rolloff = src->rolloffMode();
    settings.doppler_level = src->dopplerLevel();
    const AudioBus bus = src->bus();
    const bool paused = src->isPaused() || (race_paused && bus == AudioBus::Effects);
    // The player's volume for the bus (music, effects, interface), and the pause's ducking.
    const double bus_gain =
        (engine ? engine->device().bus_gain[std::clamp(static_cast<int>(bus), 0, 2)] : 1.0) *
        (race_paused && bus == AudioBus::Music ? kPauseMusicGain : 1.0);
    // Gains are linear in the volume: one mix of the source serves every voice it sounds.
    settings.volume = src->mute() ? 0.0 : src->volume() * master * bus_gain;
    const VoiceMix mix = ComputeMix(settings, ear_ptr, pos, motion.velocity);
    const double rate = mix.rate * src->pitch();
    for (AudioSource::Voice& v : scratch_) {
      // The clip moves on rather than being shared once more: scratch_ is cleared next.
      voices_.push_back(DeviceVoice{v.serial, std::move(v.clip), v.position, v.loop, paused,
                                    mix.left * v.volume_scale, mix.right * v.volume_scale, rate,
                                    src->priority(), bus});
    }
  }
  InterfaceVoices(engine, master);
  KeepWithinBudget();
  std::sort(voices_.begin(), voices_.end(),
            [](const DeviceVoice& a, const DeviceVoice& b) { return a.serial < b.serial; });
  backend_->Apply(voices_);
}

void AudioSystem::InterfaceVoices(Engine* engine, double master) {
  if (!engine) return;
  DeviceState& d = engine->device();
  const double now = engine->clock().real_time;
  for (const std::string& name : d.interface_sounds)
    if (AudioClipPtr clip = AudioClips::Get(name))
      clicks_.push_back({std::move(clip), now, kInterfaceSerials + ++click_serial_});
  d.interface_sounds.clear();
  // Clicks run on real time: they sound through a pause as a button is pressed on it.
  std::erase_if(clicks_, [&](const Click& c) { return now - c.started >= c.clip->length(); });
  const double gain = kInterfaceGain * master * d.bus_gain[static_cast<int>(AudioBus::Interface)];
  for (const Click& c : clicks_)
    voices_.push_back(DeviceVoice{c.serial, c.clip, now - c.started, false, false, gain, gain, 1,
                                  AudioSource::kPriorityHigh, AudioBus::Interface});
}

void AudioSystem::KeepWithinBudget() {
  if (voices_.size() <= kVoiceBudget) return;
  // Heard before held (a paused voice keeps its place only if there is room), then by
  // priority, then the louder ear first: one number, lower first, so the choice moves small
  // pairs rather than voices.
  ranked_.clear();
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const DeviceVoice& v = voices_[i];
    const double rank =
        (v.paused ? 1024.0 : 0.0) + v.priority + 1.0 / (1.0 + std::max(v.left, v.right));
    ranked_.emplace_back(rank, i);
  }
  const auto cut = ranked_.begin() + static_cast<std::ptrdiff_t>(kVoiceBudget);
  std::nth_element(ranked_.begin(), cut, ranked_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  kept_.clear();
  for (auto it = ranked_.begin(); it != cut; ++it) kept_.push_back(std::move(voices_[it->second]));
  voices_.swap(kept_);
}

void AudioSystem::EndBusForScene(AudioBus bus) {
  ended_[static_cast<std::size_t>(bus)] = true;
  for (auto& [src, motion] : sources_)
    if (src->bus() == bus) src->Stop();
}

AudioSystem& AddAudioSystem(Engine& engine, bool use_device) {
  std::unique_ptr<AudioBackend> backend;
  if (use_device) {
    std::string error;
    backend = OpenMixerBackend(error);
    if (!backend || !backend->hasDevice())
      Log::Warning("No sound device ({}); the game runs silent", error);
  }
  auto sys = std::make_unique<AudioSystem>(std::move(backend));
  AudioSystem& ref = *sys;
  engine.AddSystem(std::move(sys));
  // Sources and listeners enabled before the system existed join it now.
  for (GameObject* o : engine.world().Objects()) {
    if (!o->activeInHierarchy()) continue;
    for (AudioSource* s : o->GetComponents<AudioSource>())
      if (s->isActiveAndEnabled()) ref.Register(*s);
    for (AudioListener* l : o->GetComponents<AudioListener>())
      if (l->isActiveAndEnabled()) ref.RegisterListener(*l);
  }
  return ref;
}

}  // namespace ts::engine
