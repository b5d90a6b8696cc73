// SPDX-License-Identifier: MIT
// Two procedural music loops: a driving minor-key race track and a calmer major-key one for
// the results page. Notes are added into a buffer one by one; what rings past the loop's end
// is folded onto its beginning, so the loop repeats without a seam.
#include <algorithm>

#include "engine/audio/synth.h"

namespace ts::engine::synth {

namespace {

struct Chord {
  int root;  // semitones from A4
  bool minor;
};

class Track {
 public:
  Track(double seconds, double tail) : loop_(Samples(seconds)), b_(Samples(seconds + tail)) {}

  // Adds `fn(local_time)` from `start` for `dur` seconds.
  template <class Fn>
  void Add(double start, double dur, double gain, Fn&& fn) {
    const std::size_t s0 = Samples(start), n = Samples(dur);
    for (std::size_t i = 0; i < n && s0 + i < b_.size(); ++i)
      b_[s0 + i] += static_cast<float>(gain * fn(static_cast<double>(i) / kRate));
  }

  Buffer Finish() {
    for (std::size_t i = loop_; i < b_.size(); ++i) b_[i - loop_] += b_[i];
    b_.resize(loop_);
    return std::move(b_);
  }

 private:
  std::size_t loop_;
  Buffer b_;
};

Svf MadeSvf(double hz, double q) {
  Svf f;
  f.Set(hz, q);
  return f;
}

OnePole MadeOnePole(double hz) {
  OnePole f;
  f.Set(hz);
  return f;
}

// Sweeping filters move their cutoff every this many samples; per sample costs a sine or an
// exponential each and sounds the same.
constexpr int kControlRate = 32;

void Kick(Track& tr, double at, double gain) {
  tr.Add(at, 0.35, gain, [phase = 0.0](double t) mutable {
    phase += (50.0 + 110.0 * Decay(t, 0.06)) / kRate;
    return Sine(phase) * Hit(t, 0.001, 0.3);
  });
}

void Snare(Track& tr, Noise& rng, double at, double gain) {
  tr.Add(at, 0.2, gain, [&rng, f = MadeSvf(2200, 0.8)](double t) mutable {
    f.Tick(rng.White());
    return f.band() * 1.5 * Hit(t, 0.001, 0.14) + Sine(190 * t) * Hit(t, 0.001, 0.06) * 0.5;
  });
}

void Hat(Track& tr, Noise& rng, double at, double gain, double t60) {
  tr.Add(at, t60 * 1.2, gain, [&rng, t60, f = MadeSvf(8000, 0.7)](double t) mutable {
    f.Tick(rng.White());
    return f.high() * Hit(t, 0.0005, t60);
  });
}

void Bass(Track& tr, double at, double dur, int note, double gain, double brightness) {
  const double hz = Note(note);
  tr.Add(at, dur, gain, [hz, dur, brightness, f = Svf{}, n = 0](double t) mutable {
    if (n++ % kControlRate == 0) f.Set(hz * (2.0 + 10.0 * brightness * Decay(t, 0.18)), 1.4);
    f.Tick(Saw(hz * t) + 0.5 * Square(hz * 0.5 * t));
    const double release = std::clamp((dur - t) / 0.01, 0.0, 1.0);
    return f.low() * Hit(t, 0.003, 0.9) * release;
  });
}

void Pluck(Track& tr, double at, double dur, int note, double gain, double duty) {
  const double hz = Note(note);
  tr.Add(at, dur, gain, [hz, duty, f = OnePole{}, n = 0](double t) mutable {
    if (n++ % kControlRate == 0) f.Set(3000 * Decay(t, 0.25) + 400);
    return f.Tick(Square(hz * t, duty)) * Hit(t, 0.002, 0.35);
  });
}

void Bell(Track& tr, double at, int note, double gain) {
  const double hz = Note(note);
  tr.Add(at, 1.6, gain, [hz](double t) {
    return (Sine(hz * t) + 0.25 * Sine(2.76 * hz * t) * Decay(t, 0.4)) * Hit(t, 0.002, 1.5);
  });
}

void Pad(Track& tr, double at, double dur, const Chord& c, double gain) {
  const int third = c.minor ? 3 : 4;
  const int notes[] = {c.root - 12, c.root - 12 + third, c.root - 12 + 7};
  for (int n : notes) {
    const double hz = Note(n);
    tr.Add(at, dur, gain, [hz, dur, f = MadeOnePole(900)](double t) mutable {
      const double swell = std::min(1.0, t / 0.3) * std::clamp((dur - t) / 0.3, 0.0, 1.0);
      return f.Tick(Saw(hz * t) + Saw(hz * 1.006 * t)) * swell;
    });
  }
}

Buffer RaceMusic(const ClipEntry& s, Noise& rng) {
  const double beat = 60.0 / s.pitch_hz;
  const Chord bars[] = {{0, true}, {-4, false}, {-9, false}, {-2, false},
                        {0, true}, {-4, false}, {-2, false}, {-5, false}};
  const int nbars = static_cast<int>(std::size(bars));
  Track tr(nbars * 4 * beat, 2.0);
  for (int bar = 0; bar < nbars; ++bar) {
    const Chord& c = bars[bar];
    const double t0 = bar * 4 * beat;
    const int third = c.minor ? 3 : 4;
    Pad(tr, t0, 4 * beat, c, 0.05);
    for (int q = 0; q < 4; ++q) {
      Kick(tr, t0 + q * beat, 0.9);
      if (q % 2 == 1) Snare(tr, rng, t0 + q * beat, 0.55);
    }
    for (int e = 0; e < 8; ++e) {
      const double at = t0 + e * beat / 2;
      Hat(tr, rng, at + beat / 4, 0.25, 0.05);
      // Root, root, octave, root: a pumping eighth-note bass.
      const int bass = c.root - 24 + (e % 4 == 2 ? 12 : 0);
      Bass(tr, at, beat / 2 * 0.9, bass, 0.45, s.brightness);
    }
    // Sixteenth arpeggio over the chord; the second half of the loop climbs an octave.
    const int arp[] = {0, third, 7, 12, 7, third, 0, 7};
    for (int x = 0; x < 16; ++x) {
      const int n = c.root + arp[x % 8] + (bar >= 4 ? 12 : 0);
      Pluck(tr, t0 + x * beat / 4, beat / 4, n, 0.12, 0.25 + 0.25 * s.roughness);
    }
  }
  return tr.Finish();
}

Buffer ResultsMusic(const ClipEntry& s, Noise& rng) {
  const double beat = 60.0 / s.pitch_hz;
  const Chord bars[] = {{-9, false}, {0, true}, {-4, false}, {-2, false}};
  const int nbars = static_cast<int>(std::size(bars));
  Track tr(nbars * 4 * beat, 2.5);
  const int melody[] = {7, 4, 0, 4, 12, 7, 4, 7, 5, 9, 12, 9, 7, 11, 14, 11};
  for (int bar = 0; bar < nbars; ++bar) {
    const Chord& c = bars[bar];
    const double t0 = bar * 4 * beat;
    Pad(tr, t0, 4 * beat, c, 0.08);
    Kick(tr, t0, 0.5);
    Kick(tr, t0 + 2 * beat, 0.4);
    for (int e = 0; e < 8; ++e) Hat(tr, rng, t0 + e * beat / 2, 0.08 + 0.05 * (e % 2), 0.08);
    Bass(tr, t0, 2 * beat, c.root - 24, 0.3, s.brightness * 0.5);
    Bass(tr, t0 + 2 * beat, 2 * beat, c.root - 24 + 7, 0.25, s.brightness * 0.5);
    for (int q = 0; q < 4; ++q) Bell(tr, t0 + q * beat, -9 + melody[bar * 4 + q], 0.22);
  }
  return tr.Finish();
}

}  // namespace

Buffer Music(const ClipEntry& s) {
  Noise rng(s.name);
  Buffer b = s.text == "results" ? ResultsMusic(s, rng) : RaceMusic(s, rng);
  RemoveMean(b);
  SoftClip(b, 1.2);
  Normalise(b, s.peak);
  return b;
}

}  // namespace ts::engine::synth
