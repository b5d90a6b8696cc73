// SPDX-License-Identifier: MIT
// The clip table and what the synthesiser makes of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

#include "engine/audio/clip_table.h"
#include "engine/audio/synth.h"
#include "engine/log_capture.h"
#include "game_clips.h"
#include "platform/audio.h"

namespace ts {

// Test names and failure messages show the clip's name, not its bytes.
void PrintTo(const SoundClipRow& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace ts

namespace ts::engine {

namespace {

using testing::GameClips;

std::vector<ClipEntry> Loops() {
  std::vector<ClipEntry> out;
  for (const ClipEntry& c : GameClips())
    if (c.loop) out.push_back(c);
  return out;
}

std::string ClipName(const ::testing::TestParamInfo<ClipEntry>& info) {
  return std::string(info.param.name);
}

double Mean(const std::vector<float>& d) {
  double s = 0;
  for (float v : d) s += v;
  return s / static_cast<double>(d.size());
}

// The lag (in samples) in [lo, hi] where the signal best matches itself: its period.
std::size_t BestLag(const std::vector<float>& d, std::size_t from, std::size_t count,
                    std::size_t lo, std::size_t hi) {
  std::size_t best = lo;
  double best_score = -1e300;
  for (std::size_t lag = lo; lag <= hi; ++lag) {
    double dot = 0, e1 = 0, e2 = 0;
    for (std::size_t i = from; i < from + count && i + lag < d.size(); ++i) {
      dot += d[i] * d[i + lag];
      e1 += d[i] * d[i];
      e2 += d[i + lag] * d[i + lag];
    }
    const double score = dot / std::sqrt(e1 * e2 + 1e-30);
    if (score > best_score) {
      best_score = score;
      best = lag;
    }
  }
  return best;
}

// Energy of `d` at `hz` (Goertzel).
double EnergyAt(const std::vector<float>& d, double hz, std::size_t from, std::size_t count) {
  const double w = 2 * synth::kPi * hz / synth::kRate, k = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < from + count && i < d.size(); ++i) {
    const double s0 = d[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

class EveryClip : public ::testing::TestWithParam<ClipEntry> {};

TEST_P(EveryClip, IsAudibleBoundedAndAsLongAsTheTableSays) {
  const ClipEntry& entry = GetParam();
  const std::vector<float> d = synth::Synthesise(entry);
  ASSERT_FALSE(d.empty());
  EXPECT_NEAR(static_cast<double>(d.size()) / synth::kRate, entry.seconds, 0.001);
  float peak = 0;
  for (float v : d) {
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::abs(v));
  }
  EXPECT_NEAR(peak, entry.peak, 1e-3);
  EXPECT_LT(std::abs(Mean(d)), 0.01);
  // Loud for a meaningful part of the clip, not one stray spike.
  const auto loud =
      std::count_if(d.begin(), d.end(), [&](float v) { return std::abs(v) > 0.1f * peak; });
  EXPECT_GT(static_cast<double>(loud) / static_cast<double>(d.size()), 0.02);
}

TEST_P(EveryClip, IsTheSameEveryTime) {
  const ClipEntry& entry = GetParam();
  EXPECT_EQ(synth::Synthesise(entry), synth::Synthesise(entry));
}

class EveryLoop : public ::testing::TestWithParam<ClipEntry> {};

TEST_P(EveryLoop, JoinsWithoutAClick) {
  const ClipEntry& entry = GetParam();
  const std::vector<float> d = synth::Synthesise(entry);
  float max_step = 0;
  for (std::size_t i = 1; i < d.size(); ++i)
    max_step = std::max(max_step, std::abs(d[i] - d[i - 1]));
  // The jump from the last sample back to the first is no worse than any inside the clip.
  EXPECT_LE(std::abs(d.front() - d.back()), max_step);
}

INSTANTIATE_TEST_SUITE_P(Table, EveryClip,
                         ::testing::ValuesIn(GameClips().begin(), GameClips().end()), ClipName);
INSTANTIATE_TEST_SUITE_P(Table, EveryLoop, ::testing::ValuesIn(Loops()), ClipName);

TEST(ClipTable, NamesAreUniqueAndTheRiderHasSevenLines) {
  std::set<std::string_view> names;
  int voices = 0;
  for (const ClipEntry& c : GameClips()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_FALSE(c.what.empty()) << c.name;
    voices += c.recipe == Recipe::Voice;
  }
  EXPECT_EQ(voices, 7);
  for (const char* n :
       {"engine_bike_low", "engine_car", "shot_pistol", "shot_rifle", "shot_shotgun", "shot_laser",
        "shot_plasma", "flame_loop", "lightning_loop", "explosion_large", "coin", "nitro",
        "siren_loop", "ui_click", "music_race", "music_results"})
    EXPECT_TRUE(names.count(n)) << n;
}

// The tone of an engine loop repeats at its firing rate, so the rate in the table is what a
// bike at those revs sounds like.
TEST(Synth, EngineLoopRepeatsAtItsFiringRate) {
  for (const char* name : {"engine_bike_idle", "engine_bike_high", "engine_truck"}) {
    const ClipEntry* entry = FindClipEntry(name);
    ASSERT_NE(entry, nullptr);
    const std::vector<float> d = synth::Synthesise(*entry);
    const double period = synth::kRate / entry->pitch_hz;
    const std::size_t lag = BestLag(d, 2000, 8000, static_cast<std::size_t>(period * 0.6),
                                    static_cast<std::size_t>(period * 1.6));
    EXPECT_NEAR(static_cast<double>(lag), period, period * 0.03) << name;
  }
}

TEST(Synth, VoiceLinesAreVoicedAtTheirPitch) {
  for (const ClipEntry& entry : GameClips()) {
    if (entry.recipe != Recipe::Voice) continue;
    const std::vector<float> d = synth::Synthesise(entry);
    // The loudest tenth of a second is voiced; its period sits near the table's pitch (the
    // shout's contour moves it by up to a fifth).
    std::size_t best = 0;
    double best_e = 0;
    for (std::size_t i = 0; i + 4410 < d.size(); i += 441) {
      double e = 0;
      for (std::size_t j = i; j < i + 4410; ++j) e += d[j] * d[j];
      if (e > best_e) best_e = e, best = i;
    }
    const double period = synth::kRate / entry.pitch_hz;
    const std::size_t lag = BestLag(d, best, 2000, static_cast<std::size_t>(period * 0.6),
                                    static_cast<std::size_t>(period * 1.5));
    EXPECT_GT(static_cast<double>(lag), period * 0.75) << entry.name;
    EXPECT_LT(static_cast<double>(lag), period * 1.2) << entry.name;
  }
}

// A score plays each note at the pitch its part names: semitones over the bar's root, chord
// tones (a minor third is 3 semitones, a major one 4), or a melody from A4 that runs on across
// bars; and at the beat it names.
TEST(Synth, AScorePlaysItsNotesWhereAndAtThePitchItSays) {
  struct Case {
    const char* what;
    MusicPart part;
    std::vector<MusicChord> bars;
    std::size_t bar;  // the bar listened to
    double hz;
  };
  auto part = [](MusicInstrument instrument, std::vector<double> at) {
    MusicPart p;
    p.instrument = instrument;
    p.at = std::move(at);
    p.gains = {1};
    return p;
  };
  MusicPart bass = part(MusicInstrument::Bass, {0});
  bass.length = 4;
  bass.notes = {-12};
  MusicPart third = part(MusicInstrument::Pluck, {0, 1, 2, 3});
  third.tones = {ChordTone::Third};
  MusicPart melody = part(MusicInstrument::Bell, {0});
  melody.melody = {0, 7};
  MusicPart shifted = third;
  shifted.barShift = {0, 12};
  auto music = [](std::vector<MusicChord> bars, MusicPart p) {
    ClipEntry e;
    e.name = "test_score";
    e.recipe = Recipe::Music;
    e.seconds = static_cast<double>(bars.size()) * 2;  // 4 beats at 120 a minute
    e.pitch_hz = 120;
    e.loop = true;
    e.score.bars = std::move(bars);
    e.score.tail = 0.5;
    e.score.parts = {std::move(p)};
    return e;
  };
  const Case cases[] = {
      {"bass an octave under the root", bass, {{.root = 0}}, 0, 220},
      {"bass under a lower root", bass, {{.root = -5}}, 0, 220 * std::pow(2, -5 / 12.0)},
      {"a minor third", third, {{.root = 0, .minor = true}}, 0, 440 * std::pow(2, 3 / 12.0)},
      {"a major third", third, {{.root = 0}}, 0, 440 * std::pow(2, 4 / 12.0)},
      {"a melody's first note", melody, {{.root = 5}, {.root = 5}}, 0, 440},
      {"a melody runs on into bar 2",
       melody,
       {{.root = 5}, {.root = 5}},
       1,
       440 * std::pow(2, 7 / 12.0)},
      {"bar 2 shifted an octave",
       shifted,
       {{.root = 0}, {.root = 0}},
       1,
       2 * 440 * std::pow(2, 4 / 12.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ClipEntry e = music(c.bars, c.part);
    const std::vector<float> d = synth::Synthesise(e);
    ASSERT_EQ(d.size(), static_cast<std::size_t>(std::lround(e.seconds * synth::kRate)));
    // From just after the bar's first note: the note's pitch, not its neighbours a semitone off.
    const std::size_t from = static_cast<std::size_t>((2.0 * c.bar + 0.02) * synth::kRate);
    const double at = EnergyAt(d, c.hz, from, 4096);
    EXPECT_GT(at, 4 * EnergyAt(d, c.hz * std::pow(2, 1 / 12.0), from, 4096));
    EXPECT_GT(at, 4 * EnergyAt(d, c.hz * std::pow(2, -1 / 12.0), from, 4096));
  }
  // Silence where no part plays: a kick on beat 3 only leaves beats 1 and 2 quiet.
  ClipEntry kick = music({MusicChord{}}, part(MusicInstrument::Kick, {2}));
  kick.score.tail = 0.1;
  const std::vector<float> d = synth::Synthesise(kick);
  float early = 0, late = 0;
  for (std::size_t i = 0; i < d.size(); ++i)
    (i < d.size() / 2 ? early : late) = std::max(i < d.size() / 2 ? early : late, std::abs(d[i]));
  EXPECT_GT(late, 0.5f);
  EXPECT_LT(early, 0.05f);
}

TEST(Synth, CoinRingsAtItsTwoNotes) {
  const ClipEntry* entry = FindClipEntry("coin");
  ASSERT_NE(entry, nullptr);
  const std::vector<float> d = synth::Synthesise(*entry);
  const std::size_t n = 2048;
  // First the lower note, then the higher one dominates.
  const double early_lo = EnergyAt(d, entry->pitch_hz, 0, n);
  const double early_hi = EnergyAt(d, entry->pitch_end_hz, 0, n);
  const double late_lo = EnergyAt(d, entry->pitch_hz, 6000, n);
  const double late_hi = EnergyAt(d, entry->pitch_end_hz, 6000, n);
  EXPECT_GT(early_lo, 10 * early_hi);
  EXPECT_GT(late_hi, 4 * late_lo);
  // And nothing much in between.
  EXPECT_GT(late_hi, 50 * EnergyAt(d, 1150, 6000, n));
}

TEST(AudioClips, LibraryCachesAndRejectsUnknownNames) {
  AudioClipPtr a = AudioClips::Get("coin");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, AudioClips::Get("coin"));
  EXPECT_EQ(a->name(), "coin");
  EXPECT_NEAR(a->length(), 0.35, 1e-3);
  LogCapture log;
  EXPECT_EQ(AudioClips::Get("kazoo"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "kazoo"));
  EXPECT_FALSE(AudioClips::Exists("kazoo"));
  EXPECT_EQ(AudioClips::Names().size(), GameClips().size());
}

// A library clip's length is known before its samples exist, so a headless race times its
// sounds without synthesising them: that only holds if every recipe makes exactly the
// table's length.
TEST(AudioClips, EveryRecipeMakesExactlyItsTableLength) {
  for (const ClipEntry& c : GameClips()) {
    EXPECT_EQ(synth::Synthesise(c).size(),
              static_cast<std::size_t>(std::lround(c.seconds * AudioClip::kFrequency)))
        << c.name;
  }
}

TEST(AudioClips, ALazyClipMakesItsSamplesOnceOnFirstAskAndKeepsItsLength) {
  std::atomic<int> makes{0};
  AudioClip clip("test_lazy", 4410, AudioClip::kFrequency, [&makes] {
    ++makes;
    return std::vector<float>(4000, 0.5f);  // short of what it promised
  });
  EXPECT_FALSE(clip.made());
  EXPECT_NEAR(clip.length(), 0.1, 1e-12);
  EXPECT_EQ(makes, 0);
  LogCapture log;
  std::vector<std::thread> askers;
  for (int i = 0; i < 4; ++i) askers.emplace_back([&clip] { clip.data(); });
  for (std::thread& t : askers) t.join();
  EXPECT_EQ(makes, 1);
  EXPECT_TRUE(clip.made());
  ASSERT_EQ(clip.data().size(), 4410u);  // padded: sources timed their plays by 0.1 s
  EXPECT_EQ(clip.data()[3999], 0.5f);
  EXPECT_EQ(clip.data()[4000], 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "test_lazy"));
}

// A window's start-up makes the clips on worker threads while the game asks for some of them
// itself: each clip is made once, whoever makes it, exactly as the synthesiser makes it alone.
TEST(AudioClips, PreloadingOnWorkersMakesEachClipOnceAndTheSame) {
  AudioClips::StartPreload();
  std::vector<AudioClipPtr> first;
  for (const ClipEntry& c : GameClips()) first.push_back(AudioClips::Get(c.name));
  AudioClips::Preload();  // waits for the workers
  std::size_t i = 0;
  for (const ClipEntry& c : GameClips()) {
    ASSERT_NE(first[i], nullptr) << c.name;
    EXPECT_EQ(AudioClips::Get(c.name), first[i]) << c.name;
    if (c.name == "music_race" || c.name == "coin" || c.name == "voice_letsgo") {
      EXPECT_EQ(first[i]->data(), synth::Synthesise(c)) << c.name;
    }
    ++i;
  }
}

}  // namespace
}  // namespace ts::engine
