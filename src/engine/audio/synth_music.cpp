// SPDX-License-Identifier: MIT
// Music loops played from a score (the sound table's music, data/music.json): the instruments
// are ours, the notes the game's. Notes are added into a buffer one by one; what rings past the
// loop's end is folded onto its beginning, so the loop repeats without a seam.
#include <algorithm>

#include "engine/audio/synth.h"

namespace ts::engine::synth {

namespace {

// Mixing buffer of loop plus tail. Add sums notes into it in any order, and Finish then wraps the
// tail. The tail must not be longer than the loop, or its excess would be folded into samples that
// are then cut off.
class Track {
 public:
  Track(double seconds, double tail) : loop_(Samples(seconds)), b_(Samples(seconds + tail)) {}

  // Adds `fn(local_time)` from `start` for `dur` seconds.
  template <class Fn>
  void Add(double start, double dur, double gain, Fn&& fn) {
    const std::size_t s0 = Samples(start), n = Samples(dur);
    // `fn` runs once per sample in rising time order, so the voices can keep a phase or filter
    // state in their closures. Samples beyond the tail are dropped.
    for (std::size_t i = 0; i < n && s0 + i < b_.size(); ++i)
      b_[s0 + i] += static_cast<float>(gain * fn(static_cast<double>(i) / kRate));
  }

  // Call once, after the last Add: the buffer is moved out, which a member needs spelled out to
  // avoid a copy.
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
  // The pitch drops from 160 Hz to about 50 Hz within 0.06 s. Summing the phase per sample keeps
  // the wave continuous while the frequency moves.
  tr.Add(at, 0.35, gain, [phase = 0.0](double t) mutable {
    phase += (50.0 + 110.0 * Decay(t, 0.06)) / kRate;
    return Sine(phase) * Hit(t, 0.001, 0.3);
  });
}

void Snare(Track& tr, Noise& rng, double at, double gain) {
  // The generator is captured by reference so successive hits get fresh noise; a copy would repeat
  // the same burst. Reordering drum calls therefore changes the noise of later ones.
  tr.Add(at, 0.2, gain, [&rng, f = MadeSvf(2200, 0.8)](double t) mutable {
    f.Tick(rng.White());
    return f.band() * 1.5 * Hit(t, 0.001, 0.14) + Sine(190 * t) * Hit(t, 0.001, 0.06) * 0.5;
  });
}

void Hat(Track& tr, Noise& rng, double at, double gain, double t60) {
  // At 1.2 times t60 the envelope is down 72 dB, so the cut is inaudible.
  tr.Add(at, t60 * 1.2, gain, [&rng, t60, f = MadeSvf(8000, 0.7)](double t) mutable {
    f.Tick(rng.White());
    return f.high() * Hit(t, 0.0005, t60);
  });
}

void Bass(Track& tr, double at, double dur, int note, double gain, double brightness) {
  const double hz = Note(note);
  tr.Add(at, dur, gain, [hz, dur, brightness, f = Svf{}, n = 0](double t) mutable {
    // The counter starts at 0, so the cutoff is set before the first Tick. With brightness 1 it
    // falls from 12 to 2 times the note's frequency.
    if (n++ % kControlRate == 0) f.Set(hz * (2.0 + 10.0 * brightness * Decay(t, 0.18)), 1.4);
    f.Tick(Saw(hz * t) + 0.5 * Square(hz * 0.5 * t));
    // The 0.9 s decay is still loud when a short note ends, so the last 10 ms ramp to zero to
    // avoid a click.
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

void Pad(Track& tr, double at, double dur, const MusicChord& c, double gain) {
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

double ToneAbove(const MusicChord& c, ChordTone tone) {
  switch (tone) {
    case ChordTone::Root:
      return 0;
    case ChordTone::Third:
      return c.minor ? 3 : 4;
    case ChordTone::Fifth:
      return 7;
    case ChordTone::Octave:
      return 12;
  }
  return 0;
}

template <class T>
const T& Cycled(const std::vector<T>& v, std::size_t k) {
  return v[k % v.size()];
}

// One part's notes in one bar; `played` counts the part's notes of the bars before (a melody
// runs on across bars).
void PlayBar(Track& tr, Noise& rng, const ClipEntry& s, const MusicPart& p, const MusicChord& c,
             int bar, double t0, double beat, std::size_t played) {
  const int shift = p.barShift.empty() ? 0 : Cycled(p.barShift, static_cast<std::size_t>(bar));
  const double dur = beat * p.length * p.gate;
  for (std::size_t k = 0; k < p.at.size(); ++k) {
    const double at = t0 + p.at[k] * beat + p.offset * beat;
    const double gain = p.gains.empty() ? 1.0 : Cycled(p.gains, k);
    int note = c.root + shift;
    if (!p.notes.empty()) note += Cycled(p.notes, k);
    if (!p.tones.empty()) note += static_cast<int>(ToneAbove(c, Cycled(p.tones, k)));
    if (!p.melody.empty()) note = Cycled(p.melody, played + k) + shift;
    switch (p.instrument) {
      case MusicInstrument::Pad:
        Pad(tr, at, dur, c, gain);
        break;
      case MusicInstrument::Kick:
        Kick(tr, at, gain);
        break;
      case MusicInstrument::Snare:
        Snare(tr, rng, at, gain);
        break;
      case MusicInstrument::Hat:
        Hat(tr, rng, at, gain, p.decay);
        break;
      case MusicInstrument::Bass:
        Bass(tr, at, dur, note, gain, s.brightness * p.brightness);
        break;
      case MusicInstrument::Pluck:
        Pluck(tr, at, dur, note, gain, 0.25 + 0.25 * s.roughness);
        break;
      case MusicInstrument::Bell:
        Bell(tr, at, note, gain);
        break;
    }
  }
}

// Bar by bar, each part in the score's order: the order notes are added in is part of the
// sound (sums of floats, and the noise the drums draw in turn).
Buffer Play(const ClipEntry& s, Noise& rng) {
  const MusicScore& score = s.score;
  const double beat = 60.0 / s.pitch_hz;
  const int nbars = static_cast<int>(score.bars.size());
  Track tr(nbars * 4 * beat, score.tail);
  for (int bar = 0; bar < nbars; ++bar) {
    const double t0 = bar * 4 * beat;
    for (const MusicPart& p : score.parts)
      PlayBar(tr, rng, s, p, score.bars[static_cast<std::size_t>(bar)], bar, t0, beat,
              p.at.size() * static_cast<std::size_t>(bar));
  }
  return tr.Finish();
}

}  // namespace

Buffer Music(const ClipEntry& s) {
  Noise rng(s.name);
  Buffer b =
      s.score.bars.empty() || s.pitch_hz <= 0 ? Buffer(Samples(s.seconds), 0.0f) : Play(s, rng);
  RemoveMean(b);
  SoftClip(b, 1.2);
  Normalise(b, s.peak);
  return b;
}

}  // namespace ts::engine::synth
