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
  voices_.clear();
  backend_->Apply(voices_);
}

std::unique_ptr<AudioBackend> AudioSystem::PlugBackend(std::unique_ptr<AudioBackend> backend) {
  backend_->Apply({});  // the one leaving falls silent
  return backend_.Plug(std::move(backend));
}

void AudioSystem::Register(AudioSource& s) {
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
  voices_.clear();
  for (auto& [src, motion] : sources_) {
    const Vec3 pos = src->transform().position();
    TrackMotion(motion, pos, dt);
    scratch_.clear();
    src->SoundingVoices(scratch_);
    if (scratch_.empty()) continue;
    SourceMixSettings settings;
    settings.spatial_blend = src->spatialBlend();
    settings.min_distance = src->minDistance();
    settings.max_distance = src->maxDistance();
    settings.rolloff = src->rolloffMode();
    settings.doppler_level = src->dopplerLevel();
    for (const AudioSource::Voice& v : scratch_) {
      const double group =
          engine ? engine->device().group_gain[std::clamp(static_cast<int>(src->group()), 0, 2)]
                 : 1.0;
      settings.volume = src->mute() ? 0.0 : src->volume() * v.volume_scale * master * group;
      const VoiceMix mix = ComputeMix(settings, ear_ptr, pos, motion.velocity);
      voices_.push_back(DeviceVoice{v.serial, v.clip, v.position, v.loop, src->isPaused(), mix.left,
                                    mix.right, mix.rate * src->pitch()});
    }
  }
  std::sort(voices_.begin(), voices_.end(),
            [](const DeviceVoice& a, const DeviceVoice& b) { return a.serial < b.serial; });
  backend_->Apply(voices_);
}

AudioSystem& AddAudioSystem(Engine& engine, bool use_device) {
  std::unique_ptr<AudioBackend> backend;
  if (use_device) {
    std::string error;
    backend = OpenMixerBackend(error);
    if (!backend)
      Log::Warning("No sound device ({}); the game runs silent", error);
    else
      AudioClips::StartPreload();  // the window opens and the scene builds meanwhile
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
