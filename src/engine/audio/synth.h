// SPDX-License-Identifier: MIT
// Our sound synthesiser: small building blocks (oscillators, noise, filters, envelopes) and
// the recipes that turn a clip table row into samples. Deterministic: every random choice
// comes from a generator seeded by the clip's name.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/clip_table.h"

namespace ts::engine::synth {

inline constexpr double kRate = 44100.0;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<float>;

// xorshift64*: fast, and the same stream on every machine.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : s_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  explicit Noise(std::string_view name);
  std::uint64_t Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545f4914f6cdd1dull;
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double White() { return 2.0 * Unit() - 1.0; }  // -1..1

 private:
  std::uint64_t s_;
};

// Two-pole state-variable filter; one object gives low, band and high outputs.
class Svf {
 public:
  // `q` above ~0.5; higher rings longer.
  void Set(double cutoff_hz, double q) {
    const double c = std::min(cutoff_hz, kRate * 0.45);
    f_ = 2.0 * std::sin(kPi * c / kRate);
    damp_ = 1.0 / std::max(q, 0.5);
  }
  void Tick(double in) {
    // Two passes keep the filter stable up to a high cutoff.
    for (int i = 0; i < 2; ++i) {
      low_ += 0.5 * f_ * band_;
      high_ = in - low_ - damp_ * band_;
      band_ += 0.5 * f_ * high_;
    }
  }
  double low() const { return low_; }
  double band() const { return band_; }
  double high() const { return high_; }

 private:
  double f_ = 0.1, damp_ = 1, low_ = 0, band_ = 0, high_ = 0;
};

// One-pole smoother / low-pass.
class OnePole {
 public:
  void Set(double cutoff_hz) { a_ = 1.0 - std::exp(-kTwoPi * cutoff_hz / kRate); }
  double Tick(double in) { return y_ += a_ * (in - y_); }

 private:
  double a_ = 1, y_ = 0;
};

inline std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(std::max(0.0, seconds) * kRate + 0.5);
}
inline double Sine(double phase) {
  return std::sin(kTwoPi * phase);
}
// Naive saw in -1..1 for a phase in cycles; our pitches are low enough for its aliasing.
inline double Saw(double phase) {
  return 2.0 * (phase - std::floor(phase)) - 1.0;
}
inline double Square(double phase, double duty = 0.5) {
  return phase - std::floor(phase) < duty ? 1.0 : -1.0;
}
// Exponential decay reaching 1/1000 (-60 dB) after `t60` seconds.
inline double Decay(double t, double t60) {
  return std::exp(-6.9078 * t / t60);
}
// Attack-then-decay envelope: rises over `attack` seconds, then decays with t60.
inline double Hit(double t, double attack, double t60) {
  if (t < attack) return t / attack;
  return Decay(t - attack, t60);
}
inline double Note(int semitones_from_a4) {
  return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0);
}

// Scales so that the largest sample is `peak`; a silent buffer stays silent.
void Normalise(Buffer& b, double peak);
// Gentle saturation that keeps small signals as they are.
void SoftClip(Buffer& b, double drive);
// Removes any DC offset: the mean, then a high-pass at a few hertz for drift within the
// clip. Not for loops, whose seam the high-pass would disturb.
void RemoveDc(Buffer& b);
// Subtracts the mean only; keeps a loop's seam intact.
void RemoveMean(Buffer& b);
// Makes `b` loop without a click by folding its last `fade` seconds onto its beginning; the
// result is `fade` seconds shorter.
void FoldLoop(Buffer& b, double fade);
// Fades the first and last few milliseconds so the clip starts and ends at zero.
void EdgeFades(Buffer& b, double seconds);

// Recipes ------------------------------------------------------------------------------
Buffer Synthesise(const ClipEntry& entry);
Buffer EngineLoop(const ClipEntry& s);
Buffer Gunshot(const ClipEntry& s);
Buffer Zap(const ClipEntry& s);
Buffer Whoosh(const ClipEntry& s);
Buffer HissLoop(const ClipEntry& s);
Buffer CrackleLoop(const ClipEntry& s);
Buffer HumLoop(const ClipEntry& s);
Buffer PowerDown(const ClipEntry& s);
Buffer Explosion(const ClipEntry& s);
Buffer MetalCrash(const ClipEntry& s);
Buffer Thud(const ClipEntry& s);
Buffer Chime(const ClipEntry& s);
Buffer SirenLoop(const ClipEntry& s);
Buffer Click(const ClipEntry& s);
Buffer SkidLoop(const ClipEntry& s);
Buffer Music(const ClipEntry& s);
Buffer Voice(const ClipEntry& s);

}  // namespace ts::engine::synth
