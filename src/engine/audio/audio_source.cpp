// SPDX-License-Identifier: MIT
// Sources and the listener. A source's state is a set of voices anchored on the game clock:
// a voice's position is its anchor position plus the game time since the anchor times the
// pitch, so isPlaying() needs no per-frame work and reads the same with or without a device.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/engine.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/state_hash.h"

namespace ts {

namespace {

// One-shots beyond this many on one source push out the oldest; a gun firing faster than
// its clip ends should not pile up voices without limit.
constexpr std::size_t kMaxOneShots = 16;

// Serials start at 1, so 0, the default in a DeviceVoice, is never handed out here. They only
// grow, and the mix sorts voices by serial, so an older voice comes before a newer one. A voice
// that has to start afresh in the backend needs a new number, because an unchanged serial means
// the same voice carrying on.
std::uint64_t NextSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

// Game time in seconds, or 0 with no engine running. In that case positions stand still, since the
// time since the anchor stays 0.
double Now() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->clock().time : 0.0;
}

// NaN is tested first because std::clamp compares with `<`, which is false for NaN, and would hand
// it straight back. Setters pass the present value as the fallback, so a NaN leaves the setting as
// it was, while an infinity lands on the nearer bound.
double Clamp(double v, double lo, double hi, double fallback) {
  if (std::isnan(v)) return fallback;
  return std::clamp(v, lo, hi);
}

// One value for the whole process, belonging to no listener, so it outlives scenes and listeners.
// AudioSystem::EndFrame multiplies it into every gain it works out.
double g_master_volume = 1.0;

}  // namespace

AudioSource::AudioSource() = default;

// Null when no engine runs or no audio system has been added, so callers must test it. Sources
// enabled before the system exists are picked up by AddAudioSystem.
engine::AudioSystem* AudioSource::System() const {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetSystem<engine::AudioSystem>() : nullptr;
}

// Settings -------------------------------------------------------------------------------

void AudioSource::SetClip(AudioClipPtr c) {
  // Setting the same clip again leaves it playing. A different one, or null, ends the main voice,
  // and the new clip stays silent until Play. One-shots go on, as each holds its own clip.
  if (c == clip_) return;
  clip_ = std::move(c);
  main_.reset();
}

void AudioSource::SetVolume(double v) {
  volume_ = Clamp(v, 0, 1, volume_);
}

void AudioSource::SetPitch(double p) {
  if (std::isnan(p)) {
    Log::Warning("AudioSource on '{}': pitch is not a number; ignored", gameObject().name());
    return;
  }
  // The time already played must be counted at the old pitch before the new one is stored. After 2
  // s at pitch 1, the anchor moves to 2.0; with pitch 2 set, half a second later the position is
  // 2.0 + 0.5 * 2 = 3.0. Without this step the new pitch would apply to the past as well, giving
  // 2.5 * 2 = 5.0. A pitch of 0 is allowed and holds every voice where it is.
  Reanchor();
  pitch_ = std::clamp(p, 0.0, 10.0);
}

void AudioSource::SetLoop(bool l) {
  if (l == loop_) return;
  // Brings anchor_pos up to now, so that the wrap below works on the full distance played. A 1 s
  // loop that has run for 3.25 s gets the anchor 0.25 and ends 0.75 s later at pitch 1. Left at
  // 3.25, it would count as ended at once, being past the clip's length.
  Reanchor();
  loop_ = l;
  if (main_) {
    // Leaving a loop finishes the pass in progress; entering one keeps the position.
    if (!l && main_->clip && main_->clip->length() > 0)
      main_->anchor_pos = std::fmod(main_->anchor_pos, main_->clip->length());
    main_->loop = l;
  }
}

void AudioSource::SetMinDistance(double d) {
  min_distance_ = Clamp(d, 0, 1e9, min_distance_);
}
void AudioSource::SetMaxDistance(double d) {
  max_distance_ = Clamp(d, 0, 1e9, max_distance_);
}
void AudioSource::SetDopplerLevel(double d) {
  doppler_level_ = Clamp(d, 0, 5, doppler_level_);
}
void AudioSource::SetSpatialBlend(double b) {
  spatial_blend_ = Clamp(b, 0, 1, spatial_blend_);
}

// Voices ---------------------------------------------------------------------------------

double AudioSource::Position(const Playing& p) const {
  // For a loop this is the total distance played and may be many clip lengths; callers that need a
  // place in the clip wrap it themselves. While paused, anchor_pos alone is the position.
  double pos = p.anchor_pos;
  if (!paused_) pos += (Now() - anchor_time_) * pitch_;
  return pos;
}

// A loop ends only if its clip has no samples. Any other voice ends when its position reaches the
// clip's length, so pitch counts: a 0.25 s clip at pitch 0.5 lasts 0.5 s of game time.
bool AudioSource::Ended(const Playing& p) const {
  if (!p.clip) return true;
  if (p.loop) return p.clip->samples() == 0;
  return Position(p) >= p.clip->length();
}

// Folds the time since the anchor into each voice's anchor_pos and starts counting again from now.
// All voices share one anchor time, pitch and pause flag, so this has to run before any of those
// changes or a voice is added. The audible position does not move.
void AudioSource::Reanchor() {
  const double now = Now();
  if (!paused_) {
    const double advance = (now - anchor_time_) * pitch_;
    if (main_) main_->anchor_pos += advance;
    for (Playing& s : shots_) s.anchor_pos += advance;
  }
  // Moved on even while paused, when nothing was added above. That is how the time spent paused is
  // left out once the source resumes.
  anchor_time_ = now;
}

void AudioSource::DropEnded() {
  if (main_ && Ended(*main_)) main_.reset();
  std::erase_if(shots_, [this](const Playing& s) { return Ended(s); });
}

// Playing --------------------------------------------------------------------------------

void AudioSource::Play() {
  // Must come before paused_ is cleared, or the whole pause would be added to the one-shots that
  // Play also sets going again.
  Reanchor();
  paused_ = false;
  DropEnded();
  if (!clip_) {
    if (!warned_no_clip_) {
      warned_no_clip_ = true;
      Log::Warning("AudioSource on '{}' has no clip to play", gameObject().name());
    }
    // With no clip, Play still ends the main voice, though one-shots carry on. The warning is
    // given once per source, not on each call.
    main_.reset();
    return;
  }
  // Playing again restarts from 0 under a new serial rather than layering a second main voice. The
  // loop flag is copied here, which is why SetLoop also updates a voice in progress.
  main_ = Playing{clip_, 0.0, loop_, 1.0, NextSerial()};
}

void AudioSource::Pause() {
  if (paused_) return;
  Reanchor();
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  // Run while paused_ is still true, so it only moves the anchor time. In the other order the
  // voices would jump ahead by the length of the pause.
  Reanchor();
  paused_ = false;
}

void AudioSource::Stop() {
  // Clears the pause as well, so a source stopped while paused is ready to sound at its next Play
  // or PlayOneShot.
  main_.reset();
  shots_.clear();
  paused_ = false;
  anchor_time_ = Now();
}

void AudioSource::PlayOneShot(AudioClipPtr c, double volume_scale) {
  if (!c) return;
  // The new voice starts at 0 against the shared anchor time, so that time must be now. With an
  // anchor at 4 s and the clock at 10 s, it would otherwise begin 6 s into its clip at pitch 1. On
  // a paused source the shot is held at 0 until the source resumes.
  Reanchor();
  DropEnded();
  // Shots are kept in starting order, so the first is the oldest. Ended ones were dropped just
  // above, so a live shot is cut only when 16 are still sounding.
  if (shots_.size() >= kMaxOneShots) shots_.erase(shots_.begin());
  shots_.push_back(Playing{std::move(c), 0.0, false, Clamp(volume_scale, 0, 10, 1), NextSerial()});
}

// Stops the registered sources on the bus and keeps the bus out of the mix until the scene is
// unloaded. Does nothing without an engine or an audio system.
void AudioSource::EndForScene(AudioBus bus) {
  engine::Engine* e = engine::Engine::Current();
  if (auto* s = e ? e->GetSystem<engine::AudioSystem>() : nullptr) s->EndBusForScene(bus);
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  if (main_ && !Ended(*main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [this](const Playing& s) { return !Ended(s); });
}

// Seconds into the main clip; one-shots do not count. A paused voice reports where it is held, and
// 0 is also the answer when nothing plays. A 1 s loop at position 3.25 reads 0.25.
double AudioSource::time() const {
  if (!main_ || Ended(*main_)) return 0;
  const double len = main_->clip->length();
  const double pos = Position(*main_);
  return main_->loop && len > 0 ? std::fmod(pos, len) : pos;
}

void AudioSource::SetTime(double seconds) {
  if (!main_ || Ended(*main_) || std::isnan(seconds)) return;
  Reanchor();
  main_->anchor_pos = std::clamp(seconds, 0.0, main_->clip->length());
  // A new serial makes the backend start a voice at the new position; under the old one it would
  // be taken for the same voice still running.
  main_->serial = NextSerial();
}

// Adds to `out` without clearing it: the main voice first, then the one-shots, oldest first.
// Paused voices are included, and the system marks them as paused. Ended shots are skipped but
// stay in shots_ until the next DropEnded.
void AudioSource::SoundingVoices(std::vector<Voice>& out) const {
  auto add = [&](const Playing& p) {
    if (Ended(p)) return;
    double pos = Position(p);
    const double len = p.clip->length();
    if (p.loop && len > 0) pos = std::fmod(pos, len);
    out.push_back(Voice{p.clip, pos, p.loop, p.volume_scale, p.serial});
  };
  if (main_) add(*main_);
  for (const Playing& s : shots_) add(s);
}

// Lifecycle ------------------------------------------------------------------------------

void AudioSource::OnEnable() {
  // Registering comes before Play and is repeatable: the system ignores a source it already has.
  if (auto* s = System()) s->Register(*this);
  if (play_on_awake_) Play();
}

void AudioSource::OnDisable() {
  // Disabling forgets all voices and any pause, so enabling again does not pick up where the sound
  // left off.
  Stop();
  if (auto* s = System()) s->Unregister(*this);
}

void AudioSource::OnDestroy() {
  // The system holds plain pointers, so a source must be off its list before it goes.
  // Unregistering one that OnDisable already removed does nothing.
  if (auto* s = System()) s->Unregister(*this);
}

// Hashes values worked out from the game clock and the settings, with the clip by name rather than
// by pointer, since addresses differ from run to run. No device state goes in.
void AudioSource::HashState(StateHasher& h) const {
  h.Add(isPlaying());
  h.Add(paused_);
  h.Add(time());
  h.Add(clip_ ? std::string_view(clip_->name()) : std::string_view());
  h.Add(volume_);
  h.Add(pitch_);
}

// Listener -------------------------------------------------------------------------------

double AudioListener::volume() {
  return g_master_volume;
}

void AudioListener::SetVolume(double v) {
  if (std::isnan(v)) {
    Log::Warning("Master volume is not a number; ignored");
    return;
  }
  g_master_volume = std::clamp(v, 0.0, 1.0);
}

// Sounds are heard from the first listener still enabled, so one enabled later waits its turn.
// Registering twice has no effect.
void AudioListener::OnEnable() {
  if (engine::Engine* e = engine::Engine::Current())
    if (auto* s = e->GetSystem<engine::AudioSystem>()) s->RegisterListener(*this);
}

void AudioListener::OnDisable() {
  if (engine::Engine* e = engine::Engine::Current())
    if (auto* s = e->GetSystem<engine::AudioSystem>()) s->UnregisterListener(*this);
}

void AudioListener::OnDestroy() {
  // Harmless if the listener was already disabled, as removing an absent one changes nothing;
  // otherwise it keeps the system from holding a dangling pointer.
  OnDisable();
}

}  // namespace ts
