// SPDX-License-Identifier: MIT
// Building blocks and the effect recipes. Music and voices have their own files.
#include "engine/audio/synth.h"

#include <algorithm>

namespace ts::engine::synth {

// Hashes the name with 64-bit FNV-1a to get the starting state, so a recipe seeded with the clip's
// name begins from the same point on every run. Renaming a clip therefore changes its noise.
Noise::Noise(std::string_view name) : s_(0xcbf29ce484222325ull) {
  for (char c : name) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
    // give another hash on those platforms.
    s_ ^= static_cast<unsigned char>(c);
    s_ *= 0x100000001b3ull;
  }
  if (s_ == 0) s_ = 1;
  for (int i = 0; i < 4; ++i) Next();
}

// Scales in both directions: with a largest magnitude of 0.5 and a peak of 0.8, every sample is
// multiplied by 1.6. An empty or practically silent buffer is left alone, which also avoids
// dividing by zero.
void Normalise(Buffer& b, double peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::abs(v));
  if (m <= 1e-9f) return;
  const auto k = static_cast<float>(peak / m);
  for (float& v : b) v *= k;
}

// Dividing by tanh(drive) maps an input of 1 to exactly 1. Louder input can still pass 1, up to 1
// / tanh(drive), about 1.31 at drive 1, so recipes call Normalise afterwards. How hard a sound
// saturates depends on its level on entry.
void SoftClip(Buffer& b, double drive) {
  if (drive <= 0) return;
  const double norm = std::tanh(drive);
  for (float& v : b) v = static_cast<float>(std::tanh(drive * v) / norm);
}

// Shifts every sample by the same amount, so the step from the last sample to the first stays as
// it was. That makes it the offset removal that suits loops.
void RemoveMean(Buffer& b) {
  if (b.empty()) return;
  double sum = 0;
  for (float v : b) sum += v;
  const auto mean = static_cast<float>(sum / static_cast<double>(b.size()));
  for (float& v : b) v -= mean;
}

// For one-shots: the filter starts from rest at each end and treats the two ends differently,
// which would spoil a loop's seam. The mean goes first, because a constant offset would look like
// a sudden step to a filter at rest.
void RemoveDc(Buffer& b) {
  RemoveMean(b);
  // Two passes of a one-pole high-pass at ~5 Hz, forwards and backwards, so no phase shift
  // smears the attack of a hit.
  const double a = std::exp(-kTwoPi * 5.0 / kRate);
  for (int pass = 0; pass < 2; ++pass) {
    double x1 = 0, y1 = 0;
    // The sample is both input and output, so x1 must take the old value before v is overwritten.
    auto step = [&](float& v) {
      const double y = a * (y1 + v - x1);
      x1 = v;
      y1 = y;
      v = static_cast<float>(y);
    };
    if (pass == 0)
      for (float& v : b) step(v);
    else
      for (auto it = b.rbegin(); it != b.rend(); ++it) step(*it);
  }
}

// Shortens the buffer by the fade and blends the cut tail over the start. The new first sample is
// the one that originally followed the new last sample, so playback runs on across the seam.
// Limiting the fade to half the buffer keeps the tail from overlapping the samples being written.
void FoldLoop(Buffer& b, double fade) {
  const std::size_t f = std::min(Samples(fade), b.size() / 2);
  if (f == 0) return;
  const std::size_t len = b.size() - f;
  // A straight crossfade: whatever repeats with the loop's period passes through unchanged,
  // and only the noise dips slightly in the middle of the seam.
  for (std::size_t i = 0; i < f; ++i) {
    const double w = static_cast<double>(i) / static_cast<double>(f);
    b[i] = static_cast<float>(b[i] * w + b[len + i] * (1.0 - w));
  }
  b.resize(len);
}

// Linear ramps whose outermost samples become exactly 0; with n = 4 the weights are 0, 0.25, 0.5,
// 0.75. The half-length limit keeps the two ramps apart. Calling it twice multiplies the ramps
// together.
void EdgeFades(Buffer& b, double seconds) {
  const std::size_t n = std::min(Samples(seconds), b.size() / 2);
  for (std::size_t i = 0; i < n; ++i) {
    const auto w = static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    b[i] *= w;
    b[b.size() - 1 - i] *= w;
  }
}

namespace {

// Exponential sweep from a to b over `dur` seconds, held at b afterwards.
double Sweep(double a, double b, double t, double dur) {
  // Without a positive end value or duration the start value simply holds, so a row with no end
  // pitch plays a steady one.
  if (b <= 0 || dur <= 0) return a;
  const double u = std::clamp(t / dur, 0.0, 1.0);
  // Equal times give equal ratios: from 400 to 100, the halfway point is 200, not 250.
  return a * std::pow(b / a, u);
}

// Loops are rendered this much longer, and folded back onto their start.
constexpr double kLoopFade = 0.12;
// Filters settle for this long before a loop's first kept sample.
constexpr double kWarmUp = 0.25;

// Renders a loop of s.seconds: `fn(t)` for t from -warm-up to length + fade, kept from 0.
template <class Fn>
Buffer RenderLoop(const ClipEntry& s, Fn&& fn) {
  const std::size_t warm = Samples(kWarmUp);
  const std::size_t n = Samples(s.seconds + kLoopFade);
  Buffer b(n);
  // The results are thrown away; the calls only advance the state held in fn. Time is negative
  // here, so recipes that derive a phase from t must handle that.
  for (std::size_t i = 0; i < warm; ++i) fn(static_cast<double>(i) / kRate - kWarmUp);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<float>(fn(static_cast<double>(i) / kRate));
  FoldLoop(b, kLoopFade);
  return b;
}

// Calls fn once per sample in rising time order. Recipes rely on this, since their lambdas carry
// phases, filters and noise from one call to the next.
template <class Fn>
Buffer Render(double seconds, Fn&& fn) {
  Buffer b(Samples(seconds));
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<float>(fn(static_cast<double>(i) / kRate));
  return b;
}

// Whole cycles per loop, so the tone repeats exactly with the loop.
double LoopPitch(double hz, double loop_seconds) {
  // For example, 55.3 Hz over 2 s is 110.6 cycles, rounded to 111, giving 55.5 Hz. The minimum of
  // one cycle also keeps EngineLoop from taking a remainder by zero. The loop length must be above
  // zero.
  return std::max(1.0, std::round(hz * loop_seconds)) / loop_seconds;
}

}  // namespace

// One decaying pulse per firing drives a low-passed tone, and noise shaped by the same pulse adds
// grit. The pulses are all positive, so the mean is removed before SoftClip, which would otherwise
// saturate one side more.
Buffer EngineLoop(const ClipEntry& s) {
  Noise rng(s.name);
  const double f0 = LoopPitch(s.pitch_hz, s.seconds);
  // Per-firing loudness, repeating with the loop: an engine is never perfectly even.
  const auto firings = static_cast<std::size_t>(std::round(f0 * s.seconds));
  std::vector<double> strength(firings);
  // Roughness 0 makes all firings equally strong; higher values weaken them by random amounts.
  for (double& v : strength) v = 1.0 - s.roughness * 0.5 * rng.Unit();
  Svf tone, grit;
  tone.Set(f0 * (3.0 + 14.0 * s.brightness), 0.8);
  grit.Set(f0 * 9.0 + 600.0 * s.brightness, 1.2);
  const double sharp = 4.0 + 10.0 * s.brightness;
  Buffer b = RenderLoop(s, [&](double t) {
    // Warm-up times move forward by four whole loops, which keeps the phase the same because a
    // loop holds whole cycles: in a 1 s loop, -0.25 becomes 3.75. A negative value could not be
    // cast to an index below.
    const double cycles = f0 * (t < 0 ? t + s.seconds * 4 : t);
    const double ph = cycles - std::floor(cycles);
    // The wrap gives the extra tail the same strengths as the loop's start, so FoldLoop blends
    // matching firings: at 50 Hz over 1 s, firing 50 uses strength 0 again.
    const auto k = static_cast<std::size_t>(std::floor(cycles)) % firings;
    const double pulse = std::exp(-sharp * ph) * strength[k];
    tone.Tick(pulse);
    grit.Tick(rng.White() * pulse);
    return tone.low() * 2.0 + grit.band() * s.roughness * 1.5;
  });
  RemoveMean(b);
  SoftClip(b, 1.0 + 2.0 * s.roughness);
  Normalise(b, s.peak);
  return b;
}

// Layers a short high-passed crack, a noise body whose filter closes over time, and a falling sine
// thump. Crack and body share one noise sample per step.
Buffer Gunshot(const ClipEntry& s) {
  Noise rng(s.name);
  Svf crack, body;
  crack.Set(2500 + 4000 * s.brightness, 0.7);
  double phase = 0;
  Buffer b = Render(s.seconds, [&](double t) {
    const double n = rng.White();
    crack.Tick(n);
    body.Set(Sweep(600 + 5000 * s.brightness, 200, t, s.seconds * 0.7), 0.8);
    body.Tick(n);
    const double f = Sweep(s.pitch_hz, s.pitch_end_hz, t, 0.08);
    // Phase is summed in cycles because the pitch moves; multiplying the current pitch by t would
    // bend the frequency away from the sweep.
    phase += f / kRate;
    const double crack_v = crack.high() * Hit(t, 0.0005, 0.02 + 0.03 * s.roughness);
    const double body_v = body.low() * Hit(t, 0.001, s.seconds * 0.6);
    const double thump = Sine(phase) * Hit(t, 0.001, std::min(0.2, s.seconds * 0.5));
    return crack_v * (0.4 + 0.8 * s.brightness) + body_v * (0.5 + s.roughness) + thump * 0.7;
  });
  // A long report gets a slap-back from the roadside.
  if (s.seconds > 0.5) {
    const std::size_t d = Samples(0.11);
    // Runs from the end so that b[i - d] is still the dry sound, giving a single echo. Going
    // forwards would echo the echo.
    for (std::size_t i = b.size(); i-- > d;) b[i] += 0.3f * b[i - d];
  }
  RemoveDc(b);
  SoftClip(b, 1.5 + s.roughness);
  EdgeFades(b, 0.002);
  Normalise(b, s.peak);
  return b;
}

// A sweeping sine and square over a saw one octave down, with filtered noise on top; brightness
// trades sine for square.
Buffer Zap(const ClipEntry& s) {
  Noise rng(s.name);
  double phase = 0, sub = 0;
  Svf fizz;
  fizz.Set(3000, 1.0);
  Buffer b = Render(s.seconds, [&](double t) {
    const double wobble = 1.0 + s.roughness * 0.08 * Sine(t * 37.0);
    const double f = Sweep(s.pitch_hz, s.pitch_end_hz, t, s.seconds * 0.8) * wobble;
    phase += f / kRate;
    // Half the step of the main phase, so the saw stays an octave below through both sweep and
    // wobble.
    sub += f * 0.5 / kRate;
    fizz.Tick(rng.White());
    const double tone = Sine(phase) * (1.0 - s.brightness * 0.5) +
                        Square(phase) * s.brightness * 0.35 + Saw(sub) * 0.25;
    const double env = Hit(t, 0.002, s.seconds);
    return (tone + fizz.band() * s.roughness * 1.5) * env;
  });
  RemoveDc(b);
  SoftClip(b, 1.2);
  EdgeFades(b, 0.002);
  Normalise(b, s.peak);
  return b;
}

Buffer Whoosh(const ClipEntry& s) {
  Noise rng(s.name);
  Svf band;
  OnePole rumble;
  rumble.Set(120);
  Buffer b = Render(s.seconds, [&](double t) {
    const double n = rng.White();
    band.Set(Sweep(s.pitch_hz, s.pitch_end_hz, t, s.seconds * 0.9), 1.5 + 3.0 * s.brightness);
    band.Tick(n);
    const double u = t / s.seconds;
    // Starts and ends at silence, and the power of 0.6 pulls the loudest point forward to about
    // 31% of the clip.
    const double env = std::sin(kPi * std::pow(u, 0.6));
    return (band.band() + rumble.Tick(n) * 3.0 * s.roughness) * env;
  });
  RemoveDc(b);
  EdgeFades(b, 0.005);
  Normalise(b, s.peak);
  return b;
}

// Nothing here has a fixed cycle to line up with the loop, so the crossfade in RenderLoop alone
// hides the seam.
Buffer HissLoop(const ClipEntry& s) {
  Noise rng(s.name);
  Svf hiss;
  hiss.Set(s.pitch_hz, 0.7 + s.brightness);
  OnePole roar;
  roar.Set(250);
  Svf pop;
  pop.Set(900, 2.0);
  double pop_env = 0;
  const double pops_per_second = 25.0 * s.roughness;
  Buffer b = RenderLoop(s, [&](double t) {
    (void)t;
    const double n = rng.White();
    hiss.Tick(n);
    // A chance per sample, so the average rate does not depend on the sample rate: roughness 0.4
    // aims at 10 pops a second.
    if (rng.Unit() < pops_per_second / kRate) pop_env = 0.5 + rng.Unit();
    pop_env *= 0.996;
    pop.Tick(n * pop_env);
    return hiss.band() + roar.Tick(n) * 2.0 * (1.0 - s.brightness) + pop.band() * 2.0;
  });
  RemoveMean(b);
  Normalise(b, s.peak);
  return b;
}

// A steady low-passed saw buzz, tuned to whole cycles per loop, under random spark bursts.
Buffer CrackleLoop(const ClipEntry& s) {
  Noise rng(s.name);
  const double f = LoopPitch(s.pitch_hz, s.seconds);
  Svf buzz, spark;
  buzz.Set(f * 6, 0.9);
  spark.Set(4000 * s.brightness + 1500, 0.8);
  double burst = 0, burst_decay = 0.99;
  Buffer b = RenderLoop(s, [&](double t) {
    const double cycles = f * (t < 0 ? t + s.seconds * 4 : t);
    buzz.Tick(Saw(cycles));
    if (rng.Unit() < 40.0 * s.roughness / kRate) {
      burst = 0.4 + 0.8 * rng.Unit();
      // Picks a new fade for each burst, with a time constant from 3 ms upwards, so sparks differ
      // in length.
      burst_decay = 1.0 - 1.0 / (kRate * (0.003 + 0.03 * rng.Unit()));
    }
    burst *= burst_decay;
    spark.Tick(rng.White() * burst);
    // Sparks arrive as tight clusters of clicks, not smooth noise.
    const double snap = rng.Unit() < burst * 0.05 ? rng.White() * 2.0 : 0.0;
    return buzz.low() * 0.35 + spark.high() * 1.6 + snap * burst;
  });
  RemoveMean(b);
  SoftClip(b, 1.5);
  Normalise(b, s.peak);
  return b;
}

Buffer HumLoop(const ClipEntry& s) {
  Noise rng(s.name);
  const double f = LoopPitch(s.pitch_hz, s.seconds);
  const double beat = 1.0 / s.seconds;  // one beat per loop keeps it seamless
  Svf tone, air;
  tone.Set(f * (4 + 10 * s.brightness), 0.9);
  air.Set(2500, 1.0);
  Buffer b = RenderLoop(s, [&](double t) {
    const double tt = t < 0 ? t + s.seconds * 4 : t;
    // The second saw fits exactly one more cycle into the loop than the first: at 50 Hz over 2 s,
    // 101 against 100. They drift apart and meet again at the seam.
    const double saws = Saw(f * tt) + Saw((f + beat) * tt) + 0.5 * Saw(2 * f * tt);
    tone.Tick(saws);
    air.Tick(rng.White());
    const double tremolo = 1.0 + 0.15 * Sine(4 * beat * tt);
    return (tone.low() + air.band() * s.roughness) * tremolo;
  });
  RemoveMean(b);
  SoftClip(b, 1.0);
  Normalise(b, s.peak);
  return b;
}

Buffer PowerDown(const ClipEntry& s) {
  Noise rng(s.name);
  double phase = 0;
  Svf fizz;
  fizz.Set(2000 + 3000 * s.brightness, 1.0);
  Buffer b = Render(s.seconds, [&](double t) {
    phase += Sweep(s.pitch_hz, s.pitch_end_hz, t, s.seconds) / kRate;
    fizz.Tick(rng.White());
    const double env = Hit(t, 0.003, s.seconds);
    return (Saw(phase) * 0.6 + Sine(phase) * 0.4 + fizz.band() * s.roughness) * env;
  });
  RemoveDc(b);
  EdgeFades(b, 0.003);
  Normalise(b, s.peak);
  return b;
}

// A noise roar with a closing filter, a low sine punch and random debris, driven hard into
// SoftClip to glue them together.
Buffer Explosion(const ClipEntry& s) {
  Noise rng(s.name);
  Svf roar;
  double punch_phase = 0, debris = 0;
  Svf debris_f;
  debris_f.Set(1800, 1.5);
  Buffer b = Render(s.seconds, [&](double t) {
    const double n = rng.White();
    roar.Set(Sweep(600 + 4000 * s.brightness, 120, t, s.seconds * 0.8), 0.7);
    roar.Tick(n);
    // Falls two octaves in 0.35 s: a pitch of 60 Hz goes from 120 down to 30.
    punch_phase += Sweep(s.pitch_hz * 2, s.pitch_hz * 0.5, t, 0.35) / kRate;
    const double punch = Sine(punch_phase) * Hit(t, 0.002, 0.6);
    // Debris patters down, thinning out as the blast dies.
    const double density = 60.0 * s.roughness * Decay(t, s.seconds);
    if (rng.Unit() < density / kRate) debris = 0.3 + 0.7 * rng.Unit();
    debris *= 0.997;
    debris_f.Tick(n * debris);
    return roar.low() * 1.5 * Hit(t, 0.004, s.seconds) + punch * 1.2 + debris_f.band() * 1.5;
  });
  RemoveDc(b);
  SoftClip(b, 2.5);
  EdgeFades(b, 0.002);
  Normalise(b, s.peak);
  return b;
}

Buffer MetalCrash(const ClipEntry& s) {
  Noise rng(s.name);
  // Ratios that are not whole multiples of the base keep the ring from sounding like a musical
  // note.
  constexpr double kRatios[] = {1.0, 1.47, 2.09, 2.56, 3.37, 4.51, 5.93};
  std::vector<Svf> modes(std::size(kRatios));
  for (std::size_t i = 0; i < modes.size(); ++i)
    modes[i].Set(s.pitch_hz * kRatios[i] * (0.97 + 0.06 * rng.Unit()), 40.0 + 40.0 * rng.Unit());
  Svf crunch;
  crunch.Set(1500 + 3000 * s.brightness, 0.7);
  // Secondary impacts: the body bouncing and parts rattling.
  std::vector<double> hits = {0.0};
  // Adds at least one secondary impact; roughness 0.5 gives three.
  for (int i = 0; i < 1 + static_cast<int>(4 * s.roughness); ++i)
    hits.push_back(0.05 + rng.Unit() * s.seconds * 0.5);
  Buffer b = Render(s.seconds, [&](double t) {
    double excite = 0;
    for (std::size_t i = 0; i < hits.size(); ++i)
      if (t >= hits[i]) excite += Hit(t - hits[i], 0.0005, 0.04) * (i == 0 ? 1.0 : 0.45);
    const double n = rng.White();
    double ring = 0;
    for (Svf& m : modes) {
      // The modes are fed only while a hit lasts; what rings on afterwards is the filters' own
      // stored energy.
      m.Tick(n * excite);
      ring += m.band();
    }
    crunch.Tick(n);
    return ring * 0.6 * Decay(t, s.seconds) + crunch.high() * excite * (0.6 + s.roughness);
  });
  RemoveDc(b);
  SoftClip(b, 2.0);
  EdgeFades(b, 0.002);
  Normalise(b, s.peak);
  return b;
}

Buffer Thud(const ClipEntry& s) {
  Noise rng(s.name);
  double phase = 0;
  OnePole dull;
  dull.Set(300 + 2500 * s.brightness);
  Buffer b = Render(s.seconds, [&](double t) {
    phase += Sweep(s.pitch_hz, s.pitch_end_hz, t, s.seconds * 0.6) / kRate;
    const double body = Sine(phase) * Hit(t, 0.002, s.seconds * 0.8);
    const double knock = dull.Tick(rng.White()) * Hit(t, 0.0005, 0.05 + 0.1 * s.roughness);
    return body + knock * 2.0;
  });
  RemoveDc(b);
  SoftClip(b, 1.5);
  EdgeFades(b, 0.002);
  Normalise(b, s.peak);
  return b;
}

// Two bell notes, the second overlapping the first. It uses no noise, and its pitches are
// constant, so phase can come straight from t.
Buffer Chime(const ClipEntry& s) {
  const double second_at = std::min(0.08, s.seconds * 0.25);
  auto bell = [&](double f, double t) {
    if (t < 0) return 0.0;
    // Shortened by the second note's delay, because that note starts that much later in the same
    // clip.
    const double env = Hit(t, 0.002, s.seconds - second_at);
    return (Sine(f * t) + 0.3 * s.brightness * Sine(2 * f * t) + 0.12 * Sine(3 * f * t)) * env;
  };
  Buffer b = Render(s.seconds, [&](double t) {
    const double first = t < second_at ? bell(s.pitch_hz, t) : bell(s.pitch_hz, t) * 0.25;
    return first + bell(s.pitch_end_hz > 0 ? s.pitch_end_hz : s.pitch_hz, t - second_at);
  });
  EdgeFades(b, 0.002);
  Normalise(b, s.peak);
  return b;
}

Buffer SirenLoop(const ClipEntry& s) {
  // The wail rises and falls once per loop; scaling both ends so the loop holds a whole
  // number of cycles makes it repeat exactly.
  const double lo = s.pitch_hz, hi = s.pitch_end_hz > lo ? s.pitch_end_hz : lo * 2;
  const double mean = (lo + hi) / 2;
  const double k = LoopPitch(mean, s.seconds) / mean;
  const double a = lo * k, d = (hi - lo) * k;
  const double w = kTwoPi / s.seconds;
  Buffer b = Render(s.seconds, [&](double t) {
    // Phase in cycles: the integral of a + d (1 - cos wt) / 2.
    const double phase = (a + d / 2) * t - d / 2 * std::sin(w * t) / w;
    // At the loop's end the sine term of the phase is zero and the rest is a whole number. With
    // 300 to 601 Hz over 1 s, the mean 450.5 is scaled to 451 cycles.
    const double x = Sine(phase);
    return std::tanh((1.0 + 3.0 * s.brightness) * x) + 0.2 * Sine(2 * phase);
  });
  Normalise(b, s.peak);
  return b;
}

Buffer Click(const ClipEntry& s) {
  Noise rng(s.name);
  OnePole soft;
  soft.Set(3000 + 5000 * s.brightness);
  Buffer b = Render(s.seconds, [&](double t) {
    const double blip = Sine(s.pitch_hz * t) * Hit(t, 0.0005, 0.035);
    // Noise enters for the first millisecond only; the zeros after it let the filter die away
    // naturally.
    const double tick = soft.Tick(t < 0.001 ? rng.White() : 0.0) * 4.0;
    return blip + tick + rng.White() * s.roughness * Decay(t, 0.01);
  });
  EdgeFades(b, 0.001);
  Normalise(b, s.peak);
  return b;
}

Buffer SkidLoop(const ClipEntry& s) {
  Noise rng(s.name);
  Svf a, c;
  Buffer b = RenderLoop(s, [&](double t) {
    const double tt = t < 0 ? t + s.seconds * 4 : t;
    // The squeal wanders with the tyre's grip, in step with the loop.
    const double wander = 1.0 + 0.06 * Sine(tt / s.seconds) + 0.03 * Sine(3 * tt / s.seconds);
    // Retuned every sample to follow the wander, which uses the wrapped time so that the warm-up
    // leads smoothly into the loop's start.
    a.Set(s.pitch_hz * wander, 12.0 + 20 * s.brightness);
    c.Set(s.pitch_hz * 1.93 * wander, 10.0);
    const double n = rng.White();
    a.Tick(n);
    c.Tick(n);
    return a.band() + 0.5 * c.band() + n * 0.05 * s.roughness;
  });
  RemoveMean(b);
  SoftClip(b, 1.2);
  Normalise(b, s.peak);
  return b;
}

namespace {
Buffer RunRecipe(const ClipEntry& s) {
  switch (s.recipe) {
    case Recipe::Engine:
      return EngineLoop(s);
    case Recipe::Gunshot:
      return Gunshot(s);
    case Recipe::Zap:
      return Zap(s);
    case Recipe::Whoosh:
      return Whoosh(s);
    case Recipe::Hiss:
      return HissLoop(s);
    case Recipe::Crackle:
      return CrackleLoop(s);
    case Recipe::Hum:
      return HumLoop(s);
    case Recipe::PowerDown:
      return PowerDown(s);
    case Recipe::Explosion:
      return Explosion(s);
    case Recipe::MetalCrash:
      return MetalCrash(s);
    case Recipe::Thud:
      return Thud(s);
    case Recipe::Chime:
      return Chime(s);
    case Recipe::Siren:
      return SirenLoop(s);
    case Recipe::Click:
      return Click(s);
    case Recipe::Skid:
      return SkidLoop(s);
    case Recipe::Music:
      return Music(s);
    case Recipe::Voice:
      return Voice(s);
  }
  // Reached for a recipe value outside the cases. The finishing steps in Synthesise accept an
  // empty buffer and return it empty.
  return {};
}

}  // namespace

// The row's loop flag, not its recipe, selects the finishing steps.
Buffer Synthesise(const ClipEntry& s) {
  Buffer b = RunRecipe(s);
  // Saturation leaves a little offset on lopsided waveforms; take it out last.
  if (s.loop) {
    RemoveMean(b);
  } else {
    RemoveDc(b);
    // The high-pass can lift the ends off zero, so they are faded again after it.
    EdgeFades(b, 0.002);
  }
  // Must stay last, since the steps above change the peak.
  Normalise(b, s.peak);
  return b;
}

}  // namespace ts::engine::synth
