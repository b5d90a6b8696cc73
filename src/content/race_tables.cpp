// SPDX-License-Identifier: MIT
#include "content/race_tables.h"

#include <fmt/format.h>

#include "content/table_reader.h"
#include "content/tables.h"

namespace ts::content {

namespace {

// A colour as fractions [r, g, b]: the looks' shades are finer than bytes.
Color Shade(TableEntry& e, std::string_view field) {
  const std::vector<double> v = e.Numbers(field, 0, 1);
  // A list of any other length gives the default Color; one that came back empty gets no message
  // from here.
  if (v.size() != 3) {
    if (!v.empty()) e.Fail(field, "needs 3 fractions (r, g, b)");
    return {};
  }
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

const RaceLook& Neutral() {
  // A function-local static is built once and outlives every caller, so handing out a reference to
  // it is sound. Its fog runs from 80 to 700.
  static const RaceLook look{
      Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f), Color::White(), 1, 80, 700};
  return look;
}

}  // namespace

bool LoadRaceLooks(const std::filesystem::path& dir, RaceLooks& out,
                   std::vector<std::string>& errors) {
  TableFile file(dir, "race_looks.json", "looks", 2, "look");
  // Filled in place of `out`, which keeps its old looks when any entry fails.
  RaceLooks read;
  const char* names[] = {"day", "night"};
  RaceLook* looks[] = {&read.day, &read.night};
  std::size_t i = 0;
  for (TableEntry& e : file.entries()) {
    // Position picks the slot, and the name is only checked against it: a first entry called
    // "night" is reported, not moved to the night look.
    if (e.Text("name") != names[i]) e.Fail("name", "the looks are \"day\" then \"night\"");
    RaceLook& l = *looks[i++];
    l.ambient = Shade(e, "ambient");
    l.fog = e.Colour("fog");
    l.sun = Shade(e, "sun");
    l.sunIntensity = e.Number("sun_intensity", 0, 10);
    l.fogStart = e.Number("fog_start", 0, 100000);
    l.fogEnd = e.Number("fog_end", 1, 100000);
    // Equal distances are refused too: a start of 80 needs an end above 80.
    if (l.fogEnd <= l.fogStart) e.Fail("fog_end", "must be beyond fog_start");
    e.RejectUnknownFields();
  }
  errors.insert(errors.end(), file.errors().begin(), file.errors().end());
  if (!file.errors().empty()) return false;
  out = read;
  return true;
}

const RaceLook& DayLook() {
  const GameTables* t = LoadedTables();
  // Both branches are const lvalues, so this returns a reference to the look itself, not a copy.
  return t ? t->builders.looks.day : Neutral();
}

const RaceLook& NightLook() {
  const GameTables* t = LoadedTables();
  return t ? t->builders.looks.night : Neutral();
}

}  // namespace ts::content
