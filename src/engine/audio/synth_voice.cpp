// SPDX-License-Identifier: MIT
// Rider voice lines without recordings: a glottal pulse train shaped by three moving formant
// resonances (a source-filter voice), with noise for the hissed and burst consonants. The
// phoneme string of a line gives the vowel and consonant targets; the pitch rises and falls
// over the line like a shout.
#include <algorithm>
#include <sstream>
#include <string>

#include "engine/audio/synth.h"

namespace ts::engine::synth {

namespace {

enum class Kind { Vowel, Glide, Nasal, Fricative, Plosive, Silence };

struct Phone {
  std::string_view name;
  Kind kind;
  double f1, f2, f3;  // formant targets in Hz (0: keep the previous ones)
  double voice;       // voicing loudness
  double noise;       // noise loudness
  double noise_hz;    // centre of the noise band
  double weight;      // relative duration
};

// Formant figures are the usual averages for an adult male voice.
constexpr Phone kPhones[] = {
    {"IY", Kind::Vowel, 270, 2290, 3010, 1.0, 0, 0, 1.0},
    {"IH", Kind::Vowel, 390, 1990, 2550, 1.0, 0, 0, 0.8},
    {"EH", Kind::Vowel, 530, 1840, 2480, 1.0, 0, 0, 1.0},
    {"AE", Kind::Vowel, 660, 1720, 2410, 1.0, 0, 0, 1.0},
    {"AA", Kind::Vowel, 730, 1090, 2440, 1.0, 0, 0, 1.0},
    {"AH", Kind::Vowel, 640, 1190, 2390, 1.0, 0, 0, 0.9},
    {"AO", Kind::Vowel, 570, 840, 2410, 1.0, 0, 0, 1.0},
    {"OW", Kind::Vowel, 500, 900, 2300, 1.0, 0, 0, 1.0},
    {"UH", Kind::Vowel, 440, 1020, 2240, 1.0, 0, 0, 0.8},
    {"UW", Kind::Vowel, 300, 870, 2240, 1.0, 0, 0, 1.0},
    {"ER", Kind::Vowel, 490, 1350, 1690, 1.0, 0, 0, 1.0},
    {"L", Kind::Glide, 360, 1300, 2700, 0.55, 0, 0, 0.6},
    {"R", Kind::Glide, 420, 1300, 1600, 0.6, 0, 0, 0.6},
    {"W", Kind::Glide, 290, 610, 2150, 0.6, 0, 0, 0.6},
    {"Y", Kind::Glide, 260, 2070, 3020, 0.6, 0, 0, 0.5},
    {"M", Kind::Nasal, 280, 900, 2200, 0.35, 0, 0, 0.6},
    {"N", Kind::Nasal, 280, 1700, 2600, 0.35, 0, 0, 0.6},
    {"S", Kind::Fricative, 0, 0, 0, 0, 0.45, 6500, 0.9},
    {"SH", Kind::Fricative, 0, 0, 0, 0, 0.45, 2800, 0.9},
    {"F", Kind::Fricative, 0, 0, 0, 0, 0.2, 4500, 0.8},
    {"HH", Kind::Fricative, 0, 0, 0, 0, 0.3, 0, 0.5},  // breath through the next vowel
    {"Z", Kind::Fricative, 0, 0, 0, 0.3, 0.3, 6000, 0.7},
    {"V", Kind::Fricative, 0, 0, 0, 0.3, 0.15, 4000, 0.6},
    {"T", Kind::Plosive, 0, 0, 0, 0, 0.7, 4200, 0.45},
    {"K", Kind::Plosive, 0, 0, 0, 0, 0.7, 2000, 0.45},
    {"P", Kind::Plosive, 0, 0, 0, 0, 0.6, 900, 0.45},
    {"D", Kind::Plosive, 300, 1700, 2600, 0.3, 0.45, 3800, 0.4},
    {"G", Kind::Plosive, 300, 1500, 2400, 0.3, 0.45, 1800, 0.4},
    {"B", Kind::Plosive, 300, 800, 2200, 0.3, 0.4, 800, 0.4},
    {"_", Kind::Silence, 0, 0, 0, 0, 0, 0, 0.5},
};

const Phone* FindPhone(std::string_view name) {
  for (const Phone& p : kPhones)
    if (p.name == name) return &p;
  return nullptr;
}

// A glottal pulse: a raised-cosine opening for 60% of the cycle, then closed.
double Glottal(double phase) {
  const double ph = phase - std::floor(phase);
  return ph < 0.6 ? 0.5 * (1.0 - std::cos(kTwoPi * ph / 0.6)) : 0.0;
}

// A resonance with unit gain at its peak.
class Formant {
 public:
  double Tick(double in, double hz, double bandwidth) {
    const double q = std::max(1.0, hz / bandwidth);
    f_.Set(hz, q);
    f_.Tick(in);
    return f_.band() / q;
  }

 private:
  Svf f_;
};

}  // namespace

Buffer Voice(const ClipEntry& s) {
  Noise rng(s.name);
  std::vector<const Phone*> phones;
  std::istringstream words{std::string(s.text)};
  for (std::string w; words >> w;)
    if (const Phone* p = FindPhone(w)) phones.push_back(p);
  if (phones.empty()) return Buffer(Samples(s.seconds), 0.0f);

  // Durations fill the clip, leaving a short tail for the resonances to ring out.
  const double tail = 0.06;
  double total_weight = 0;
  for (const Phone* p : phones) total_weight += p->weight;
  std::vector<double> ends;
  double acc = 0;
  for (const Phone* p : phones) {
    acc += p->weight / total_weight * (s.seconds - tail);
    ends.push_back(acc);
  }

  // A breath (HH) or a consonant without formants takes those of the next voiced sound.
  std::vector<const Phone*> shape(phones.size());
  for (std::size_t i = phones.size(); i-- > 0;) {
    shape[i] = phones[i]->f1 > 0 ? phones[i] : (i + 1 < phones.size() ? shape[i + 1] : nullptr);
  }
  for (std::size_t i = 0; i < phones.size(); ++i)
    if (!shape[i]) shape[i] = i > 0 ? shape[i - 1] : FindPhone("AH");

  OnePole f1s, f2s, f3s, voice_s, noise_s;
  f1s.Set(25);
  f2s.Set(25);
  f3s.Set(25);
  voice_s.Set(60);
  noise_s.Set(150);
  Formant r1, r2, r3;
  Svf hiss;
  double phase = 0, prev_glottal = 0;
  // Warm the smoothers onto the first targets so the line does not start with a glide.
  for (int i = 0; i < 2000; ++i) {
    f1s.Tick(shape[0]->f1);
    f2s.Tick(shape[0]->f2);
    f3s.Tick(shape[0]->f3);
  }
  std::size_t idx = 0;
  Buffer b(Samples(s.seconds));
  for (std::size_t n = 0; n < b.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    while (idx + 1 < phones.size() && t >= ends[idx]) ++idx;
    const bool past_end = t >= ends.back();
    const Phone& p = *phones[idx];
    const Phone& sh = *shape[idx];
    const double start = idx == 0 ? 0.0 : ends[idx - 1];
    const double local = t - start;

    double voice = past_end ? 0.0 : p.voice;
    double noise = past_end ? 0.0 : p.noise;
    if (p.kind == Kind::Plosive) {
      // Closure, then a short burst.
      const double closure = 0.5 * (ends[idx] - start);
      noise = local < closure ? 0.0 : noise * Decay(local - closure, 0.03);
      voice = local < closure ? voice * 0.3 : voice;
    }
    const double v = voice_s.Tick(voice);
    const double nz = noise_s.Tick(noise);

    // Pitch: up a little into the line, down towards its end, with a slight waver.
    const double u = t / s.seconds;
    const double contour = 1.0 + 0.18 * std::sin(kPi * std::min(1.0, u * 1.6)) - 0.15 * u;
    const double f0 = s.pitch_hz * contour * (1.0 + 0.01 * Sine(5.5 * t));
    phase += f0 / kRate * (1.0 + 0.004 * rng.White());
    const double g = Glottal(phase);
    const double source = (g - prev_glottal) * 40.0;  // the lips favour the higher harmonics
    prev_glottal = g;

    const double F1 = f1s.Tick(sh.f1), F2 = f2s.Tick(sh.f2), F3 = f3s.Tick(sh.f3);
    const double white = rng.White();
    // Breath goes through the formants; hissed consonants through their own band.
    const bool breath = p.kind == Kind::Fricative && p.noise_hz == 0;
    const double excite = source * v + (breath ? white * nz : 0.0);
    // The source falls off with frequency; lifting a higher first formant keeps open vowels
    // (AA) as loud as closed ones (IY), as in a real voice.
    double out = r1.Tick(excite, F1, 80) * std::pow(F1 / 400.0, 1.5) +
                 0.6 * r2.Tick(excite, F2, 110) + 0.3 * r3.Tick(excite, F3, 160);
    if (!breath && nz > 1e-4) {
      hiss.Set(p.noise_hz > 0 ? p.noise_hz : 3000, 2.0);
      hiss.Tick(white);
      out += hiss.band() * nz * 0.12;  // consonants sit well below the vowels
    }
    b[n] = static_cast<float>(out);
  }
  RemoveDc(b);
  EdgeFades(b, 0.01);
  Normalise(b, s.peak);
  return b;
}

}  // namespace ts::engine::synth
