// SPDX-License-Identifier: MIT
#include "content/sound_tables.h"

#include <cmath>
#include <set>

#include <fmt/format.h>

#include "content/table_reader.h"

namespace ts::content {

namespace {

namespace fs = std::filesystem;

// Turns sounds.json and music.json into clip rows and scores, then joins the two. The readers ask
// a TableEntry for one field after another; a bad value adds a line to the file's error list and
// yields a stand-by value, so a reader runs to its end and one load can report several problems.
// The load functions therefore hand their rows over only when that list is empty, and leave `out`
// untouched otherwise. JoinScores needs the results of both loads.
SoundClipRow ReadClip(TableEntry& e) {
  SoundClipRow r;
  r.name = e.Text("name");
  // Choice returns the position of the name in this list and the cast takes it as the enumerator,
  // so the list must keep the order of SoundRecipe.
  r.recipe = static_cast<SoundRecipe>(e.Choice(
      "recipe",
      {"Engine", "Gunshot", "Zap", "Whoosh", "Hiss", "Crackle", "Hum", "PowerDown", "Explosion",
       "MetalCrash", "Thud", "Chime", "Siren", "Click", "Skid", "Music", "Voice"}));
  r.seconds = e.Number("seconds", 0.01, 60);
  r.pitch_hz = e.Number("pitch_hz", 0, 20000, 0);
  r.pitch_end_hz = e.Number("pitch_end_hz", 0, 20000, 0);
  r.brightness = e.Number("brightness", 0, 1, 0.5);
  r.roughness = e.Number("roughness", 0, 1, 0.3);
  r.peak = e.Number("peak", 0.01, 1, 0.8);
  r.loop = e.Flag("loop", false);
  const bool needs_text = r.recipe == SoundRecipe::Voice || r.recipe == SoundRecipe::Music;
  // The one-argument Text insists on the field. The other form lets it be absent, but a field that
  // is present must still be non-empty.
  r.text = needs_text ? e.Text("text") : e.Text("text", "");
  if (!needs_text && !r.text.empty())
    e.Fail("text", "only a Voice or Music clip reads it; leave it out");
  // A music clip's pitch_hz is its tempo. Leaving it out gives 0, which passes the range above and
  // is caught here, before JoinScores divides by it.
  if (r.recipe == SoundRecipe::Music && r.pitch_hz < 20)
    e.Fail("pitch_hz", "a music clip's tempo, in beats a minute, must be at least 20");
  r.what = e.Text("what");
  // Comes after the last read, because it rejects each key that has not been asked for by then.
  e.RejectUnknownFields();
  return r;
}

MusicPart ReadPart(TableEntry& p) {
  MusicPart part;
  part.instrument = static_cast<MusicInstrument>(
      p.Choice("instrument", {"pad", "kick", "snare", "hat", "bass", "pluck", "bell"}));
  part.at = p.Numbers("at", 0, 4);
  part.offset = p.Number("offset", 0, 4, 0);
  part.length = p.Number("length", 0.01, 16, 1);
  part.gate = p.Number("gate", 0.01, 1, 1);
  part.gains = p.Numbers("gains", 0, 2);
  // Reads an optional list of whole numbers. An absent field gives an empty list, which the count
  // of pitch sources below takes as not given. A fraction such as 2.5 is reported and still stored
  // as 2, which is harmless because the error fails the load.
  auto whole = [&](const char* field, int min, int max) {
    std::vector<int> out;
    if (!p.Has(field)) return out;
    for (double v : p.Numbers(field, min, max)) {
      if (v != std::floor(v)) p.Fail(field, fmt::format("holds {}, not a whole number", v));
      out.push_back(static_cast<int>(v));
    }
    return out;
  };
  part.notes = whole("notes", -48, 48);
  part.melody = whole("melody", -48, 48);
  part.barShift = whole("bar_shift", -48, 48);
  if (p.Has("tones"))
    for (const std::string& t : p.Texts("tones")) {
      const std::string_view names[] = {"root", "third", "fifth", "octave"};
      // The position found becomes the ChordTone, so "fifth" gives 2; running off the end at 4
      // means the name is unknown.
      std::size_t k = 0;
      while (k < std::size(names) && names[k] != t) ++k;
      if (k == std::size(names))
        p.Fail("tones",
               fmt::format("{} is not \"root\", \"third\", \"fifth\" or \"octave\"", ShownText(t)));
      else
        part.tones.push_back(static_cast<ChordTone>(k));
    }
  // Adds three truth values, so a part with both notes and tones counts 2 and fails. bar_shift is
  // no pitch source and is not counted.
  const int pitches = !part.notes.empty() + !part.tones.empty() + !part.melody.empty();
  if (pitches > 1) p.Fail("notes", "give at most one of \"notes\", \"tones\" and \"melody\"");
  const bool pitched = part.instrument == MusicInstrument::Bass ||
                       part.instrument == MusicInstrument::Pluck ||
                       part.instrument == MusicInstrument::Bell;
  if (!pitched && pitches > 0)
    p.Fail("notes", "this instrument plays no notes of its own; leave them out");
  part.decay = p.Number("decay", 0.005, 2, part.decay);
  part.brightness = p.Number("brightness", 0, 1, 1);
  p.RejectUnknownFields();
  return part;
}

MusicScore ReadScore(TableEntry& e) {
  MusicScore s;
  s.name = e.Text("name");
  s.tail = e.Number("tail", 0, 10, s.tail);
  for (TableEntry& b : e.Items("bars", "bar")) {
    s.bars.push_back({.root = b.Whole("root", -24, 24), .minor = b.Flag("minor", false)});
    // Each bar keeps its own record of the fields asked for, so the check on the score itself does
    // not cover it.
    b.RejectUnknownFields();
  }
  for (TableEntry& p : e.Items("parts", "part")) s.parts.push_back(ReadPart(p));
  e.RejectUnknownFields();
  return s;
}

}  // namespace

bool LoadSoundTable(const fs::path& dir, std::vector<SoundClipRow>& out,
                    std::vector<std::string>& errors) {
  TableFile file(dir, "sounds.json", "clips", TableFile::kAnyCount, "clip");
  std::vector<std::string> own;
  std::vector<SoundClipRow> rows;
  std::set<std::string, std::less<>> names;
  for (TableEntry& e : file.entries()) {
    rows.push_back(ReadClip(e));
    if (!names.insert(rows.back().name).second)
      e.Fail("name", fmt::format("{} is listed twice", ShownText(rows.back().name)));
  }
  // Copied before the verdict so the caller gets the lines on failure too. The verdict uses the
  // file's own list, since `errors` may already hold lines from elsewhere.
  errors.insert(errors.end(), file.errors().begin(), file.errors().end());
  if (!file.errors().empty()) return false;
  out = std::move(rows);
  return true;
}

bool LoadMusicTable(const fs::path& dir, std::vector<MusicScore>& out,
                    std::vector<std::string>& errors) {
  TableFile file(dir, "music.json", "scores", TableFile::kAnyCount, "score");
  std::vector<MusicScore> scores;
  for (TableEntry& e : file.entries()) scores.push_back(ReadScore(e));
  errors.insert(errors.end(), file.errors().begin(), file.errors().end());
  if (!file.errors().empty()) return false;
  out = std::move(scores);
  return true;
}

bool JoinScores(std::vector<SoundClipRow>& clips, const std::vector<MusicScore>& scores,
                const std::string& where, std::vector<std::string>& errors) {
  // Success means that no line was added here, whatever the list held before.
  const std::size_t before = errors.size();
  for (std::size_t i = 0; i < clips.size(); ++i) {
    SoundClipRow& c = clips[i];
    if (c.recipe != SoundRecipe::Music) continue;
    const std::string at = fmt::format("{}: clip {} ({})", where, i + 1, ShownText(c.name));
    const MusicScore* score = nullptr;
    // The search does not stop at a match, so the last of several scores with one name is used.
    for (const MusicScore& s : scores)
      if (s.name == c.text) score = &s;
    if (!score) {
      errors.push_back(
          fmt::format("{}: field \"text\": music.json has no score {}", at, ShownText(c.text)));
      continue;
    }
    c.score = *score;
    // The score's bars at the clip's tempo, in samples, against the clip's own length.
    const double beat = 60.0 / c.pitch_hz;
    // Four beats to a bar: 7 bars at 90 beats a minute are 28 beats of 0.66667 s, or 18.66667 s.
    const double bars = static_cast<double>(score->bars.size()) * 4 * beat;
    // Comparing whole samples lets the table round its decimals: for those 7 bars 18.66667 matches
    // at 823200 samples, while 18.667 gives 823215 and fails.
    if (std::lround(c.seconds * 44100) != std::lround(bars * 44100))
      errors.push_back(fmt::format(
          "{}: field \"seconds\": {} bars of score {} at {} beats a minute last {:.5f} s, not {}",
          at, score->bars.size(), ShownText(score->name), c.pitch_hz, bars, c.seconds));
  }
  return errors.size() == before;
}

}  // namespace ts::content
