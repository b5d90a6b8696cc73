// SPDX-License-Identifier: MIT
#include "engine/audio/mix_bus.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace ts::engine {

MixBus::MixBus(int out_rate) : channels_(kChannels), out_rate_(out_rate > 0 ? out_rate : 44100) {
  release_ = std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(out_rate_)));
}

void MixBus::Apply(const std::vector<DeviceVoice>& voices) {
  std::vector<AudioClipPtr> released;  // freed outside the lock
  // A clip's samples are made on first ask; ask here, on the game's thread and outside the
  // lock, so the device's callback never synthesises (or waits for a worker) with it held.
  for (const DeviceVoice& v : voices)
    if (v.clip) v.clip->data();
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<bool> seen(channels_.size(), false);
  for (const DeviceVoice& v : voices) {
    // A voice nobody can hear gives its channel up; it starts again where the source is when
    // it comes back into range.
    if (!v.clip || v.clip->samples() == 0 || (v.left < 1e-4 && v.right < 1e-4)) continue;
    const auto lft = static_cast<float>(v.left), rgt = static_cast<float>(v.right);
    const double step = v.rate * v.clip->frequency() / out_rate_;
    auto it = by_serial_.find(v.serial);
    if (it != by_serial_.end()) {
      Channel& ch = channels_[static_cast<std::size_t>(it->second)];
      seen[static_cast<std::size_t>(it->second)] = true;
      ch.left = lft;
      ch.right = rgt;
      ch.step = step;
      ch.loop = v.loop;
      ch.paused = v.paused;
      continue;
    }
    // A new voice takes an idle channel, else one that is fading out.
    int pick = -1;
    for (int pass = 0; pass < 2 && pick < 0; ++pass)
      for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& ch = channels_[i];
        if (ch.serial == 0 && !seen[i] && (pass == 1 || !ch.fading)) {
          pick = static_cast<int>(i);
          break;
        }
      }
    if (pick < 0) {
      if (!warned_full_) {
        warned_full_ = true;
        Log::Warning("All {} sound channels are busy; further sounds are dropped", kChannels);
      }
      continue;
    }
    Channel& ch = channels_[static_cast<std::size_t>(pick)];
    seen[static_cast<std::size_t>(pick)] = true;
    if (ch.clip) released.push_back(std::move(ch.clip));
    ch.serial = v.serial;
    ch.clip = v.clip;
    ch.pos = v.position * v.clip->frequency();
    ch.step = step;
    ch.loop = v.loop;
    ch.paused = v.paused;
    ch.finished = false;
    ch.fading = false;
    ch.left = ch.cur_left = lft;
    ch.right = ch.cur_right = rgt;
    by_serial_[v.serial] = pick;
  }
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    Channel& ch = channels_[i];
    if (ch.serial != 0 && !seen[i]) {
      by_serial_.erase(ch.serial);
      ch.serial = 0;
      ch.fading = !ch.finished && !ch.paused;
      ch.left = ch.right = 0;
    } else if (ch.serial == 0 && !ch.fading && ch.clip) {
      released.push_back(std::move(ch.clip));
    }
  }
}

void MixBus::Render(std::int16_t* out, int frames) {
  if (frames <= 0) return;
  mix_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  std::lock_guard<std::mutex> lock(mu_);
  for (Channel& ch : channels_) Add(ch, mix_.data(), frames);
  Limit(mix_.data(), out, frames);
}

void MixBus::Add(Channel& ch, float* mix, int frames) {
  const bool active = ch.clip && !ch.finished && !ch.paused && (ch.serial != 0 || ch.fading);
  if (!active) {
    if (ch.paused) ch.cur_left = ch.cur_right = 0;  // an unpause ramps back in
    ch.fading = false;
    return;
  }
  const std::vector<float>& data = ch.clip->data();
  const auto n = static_cast<double>(data.size());
  const float dl = (ch.left - ch.cur_left) / static_cast<float>(frames);
  const float dr = (ch.right - ch.cur_right) / static_cast<float>(frames);
  float gl = ch.cur_left, gr = ch.cur_right;
  for (int f = 0; f < frames; ++f) {
    if (ch.pos >= n) {
      if (!ch.loop) {
        ch.finished = true;
        break;
      }
      ch.pos = std::fmod(ch.pos, n);
    }
    const auto i = static_cast<std::size_t>(ch.pos);
    const double frac = ch.pos - static_cast<double>(i);
    const std::size_t j = i + 1 < data.size() ? i + 1 : (ch.loop ? 0 : i);
    const float s = static_cast<float>(data[i] + (data[j] - data[i]) * frac);
    gl += dl;
    gr += dr;
    mix[2 * f] += s * gl;
    mix[2 * f + 1] += s * gr;
    ch.pos += ch.step;
  }
  ch.cur_left = ch.left;
  ch.cur_right = ch.right;
  ch.fading = false;
}

void MixBus::Limit(const float* mix, std::int16_t* out, int frames) {
  // The follower jumps to every peak at once and lets go slowly, so it is never below the
  // sample it scales: the gain it gives keeps that sample under the ceiling, and both ears get
  // the same gain, so the picture does not lean. Below the knee the gain is exactly 1.
  constexpr float kSpan = kCeiling - kKnee;
  for (int f = 0; f < frames; ++f) {
    const float l = mix[2 * f], r = mix[2 * f + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    envelope_ = std::max(peak, envelope_ * release_);
    float gain = 1.0f;
    if (envelope_ > kKnee) {
      const float reached = kKnee + kSpan * (1.0f - std::exp(-(envelope_ - kKnee) / kSpan));
      gain = reached / envelope_;
    }
    out[2 * f] = static_cast<std::int16_t>(std::clamp(l * gain, -1.0f, 1.0f) * 32767.0f);
    out[2 * f + 1] = static_cast<std::int16_t>(std::clamp(r * gain, -1.0f, 1.0f) * 32767.0f);
  }
}

int MixBus::liveChannels() {
  std::lock_guard<std::mutex> lock(mu_);
  int n = 0;
  for (const Channel& ch : channels_)
    if (ch.serial != 0 || ch.fading) ++n;
  return n;
}

float MixBus::limiterGain() {
  std::lock_guard<std::mutex> lock(mu_);
  if (envelope_ <= kKnee) return 1.0f;
  constexpr float kSpan = kCeiling - kKnee;
  return (kKnee + kSpan * (1.0f - std::exp(-(envelope_ - kKnee) / kSpan))) / envelope_;
}

}  // namespace ts::engine
