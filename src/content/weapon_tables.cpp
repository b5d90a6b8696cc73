// SPDX-License-Identifier: MIT
#include "content/weapon_tables.h"

#include <fmt/format.h>

#include <array>
#include <set>

#include "content/design_tables.h"
#include "content/table_reader.h"
#include "content/tables.h"

namespace ts::content {

namespace {

namespace fs = std::filesystem;

// Reads weapons.json and checks that its three lists agree: shot templates first, then sound
// sources, then the weapon kinds, which refer to both by name. Problems from the whole file are
// gathered in the document's own error list, and the caller's table is replaced only when that
// list ends up empty. On success the kinds' template names become pool resource names, while the
// template rows keep their bare names. The lookups at the end read the loaded game tables and give
// null when there are none.
constexpr std::string_view kTemplatePrefix = "Weapons/";

// Indexed by the numeric value of TemplateFamily in the error messages, so the order must follow
// the enum: index 5 is "pellets" for TemplateFamily::Pellets.
constexpr std::array<std::string_view, 7> kFamilyNames = {"projectile", "muzzle",  "impact", "beam",
                                                          "lightning",  "pellets", "flame"};

// Translates a kind's shot family into the template family its "shot" entry must have. Muzzle and
// Impact never come from here; those two fields are checked against fixed families.
TemplateFamily ShotFamilyFor(WeaponKind k) {
  switch (FamilyOf(k)) {
    case ShotFamily::Projectile:
      return TemplateFamily::Projectile;
    case ShotFamily::Beam:
      return TemplateFamily::Beam;
    case ShotFamily::Lightning:
      return TemplateFamily::Lightning;
    case ShotFamily::Pellets:
      return TemplateFamily::Pellets;
    case ShotFamily::Flame:
      return TemplateFamily::Flame;
  }
  // Reached only when FamilyOf yields a value without a case above.
  return TemplateFamily::Projectile;
}

// Decides whether an impact template is required. For other kinds an empty name is accepted, but a
// name that is given is still checked.
bool HasImpact(WeaponKind k) {
  return FamilyOf(k) == ShotFamily::Projectile;
}

ShotTemplateRow ReadTemplate(TableEntry& e) {
  ShotTemplateRow r;
  r.name = e.Text("name");
  // The result is cast straight to the enum, so these words must stay in the order of
  // TemplateFamily.
  r.family = static_cast<TemplateFamily>(e.Choice(
      "family", {"projectile", "muzzle", "impact", "beam", "lightning", "pellets", "flame"}));
  r.count = static_cast<int>(e.Number("count", 1, 400));
  r.color = e.Colour("color");
  // Where r's own member is passed as the last argument, the default lives in the struct's
  // initialiser and is changed there.
  r.size = e.Number("size", 0.01, 10, r.size);
  r.despawn = e.Number("despawn", 0, 30, 0);
  r.onRelease = e.Flag("onRelease", false);
  r.velocity = e.Number("velocity", 1, 2000, r.velocity);
  r.lifeTime = e.Number("lifeTime", 0.05, 30, r.lifeTime);
  r.RaycastAdvance = e.Number("RaycastAdvance", 1, 10, r.RaycastAdvance);
  r.DelayDespawn = e.Flag("DelayDespawn", false);
  r.despawnDelay = e.Number("despawnDelay", 0, 10, 0);
  r.OneShot = e.Flag("OneShot", false);
  r.beamScale = e.Number("beamScale", 0.01, 100, r.beamScale);
  r.frames = static_cast<int>(e.Number("frames", 1, 16, 1));
  r.FrameStep = e.Number("FrameStep", 0.01, 5, r.FrameStep);
  r.AnimateUV = e.Flag("AnimateUV", false);
  r.UVTime = e.Number("UVTime", -100, 100, r.UVTime);
  r.Points = static_cast<int>(e.Number("Points", 0, 50, r.Points));
  r.Amplitude = e.Number("Amplitude", 0, 5, r.Amplitude);
  r.OscillateTime = e.Number("OscillateTime", 0.01, 5, r.OscillateTime);
  r.MaxBeamLength = e.Number("MaxBeamLength", 1, 500, r.MaxBeamLength);
  r.particles = static_cast<int>(e.Number("particles", 1, 200, r.particles));
  r.speed = e.Number("speed", 0, 500, r.speed);
  r.spread = e.Number("spread", 0, 90, r.spread);
  r.layer = static_cast<int>(e.Number("layer", -1, 31, -1));
  e.RejectUnknownFields();
  return r;
}

}  // namespace

bool LoadWeaponTables(const fs::path& dir, WeaponTables& out, std::vector<std::string>& errors) {
  TableDocument doc(dir, "weapons.json");
  const std::string& path = doc.path();
  // A reference, not a copy: reading errors and the cross-checks below land in one list, so a
  // single test at the end covers both.
  std::vector<std::string>& own = doc.errors();

  // Filled locally so that a failed load leaves `out` as it was.
  WeaponTables t;
  // Templates first: the kinds name them.
  auto templates = doc.List("templates", TableDocument::kAnyCount, "template");
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    ShotTemplateRow r = ReadTemplate(templates[i]);
    // A repeated name is reported but its row is still added, so the loop goes on and one run
    // shows further problems too.
    if (!names.insert(r.name).second)
      own.push_back(
          fmt::format("{}: template {} ({}): listed twice", path, i + 1, ShownText(r.name)));
    t.templates.push_back(std::move(r));
  }

  auto sources = doc.List("sources", TableDocument::kAnyCount, "source", {"clip"});
  std::set<std::string, std::less<>> clips;
  for (TableEntry& e : sources) {
    SoundSourceRow r{.clip = e.Text("clip"), .count = static_cast<int>(e.Number("count", 1, 64))};
    e.RejectUnknownFields();
    clips.insert(r.clip);
    t.sources.push_back(std::move(r));
  }

  auto kinds = doc.List("kinds", static_cast<std::size_t>(kWeaponKindCount), "kind", {"kind"});
  doc.RejectUnknownKeys();
  // The double bound keeps i inside both the parsed list and the row array, whatever length the
  // list has.
  for (std::size_t i = 0; i < kinds.size() && i < t.kinds.size(); ++i) {
    TableEntry& e = kinds[i];
    // The kind comes from the entry's position; the "kind" text only confirms it, so a swapped
    // pair is reported twice.
    const auto kind = static_cast<WeaponKind>(i);
    const std::string where =
        fmt::format("{}: kind {} (\"{}\")", path, i + 1, WeaponKindName(kind));
    if (e.Text("kind") != WeaponKindName(kind))
      own.push_back(where + ": field \"kind\": entries must follow the kinds' order");
    WeaponRow& row = t.kinds[i];
    const bool timed = IsTimedKind(kind);
    // Kinds that are not timed have no firing rate: their periods are not read and stay 0.
    row.period = timed ? e.Number("period", 0.01, 5) : 0;
    row.enemyPeriod = timed ? e.Number("enemy_period", 0.01, 5) : 0;
    row.soundInterval = e.Number("sound_interval", 0, 5, 0);
    row.shotSound = e.Text("shot_sound", "");
    row.hitSound = e.Text("hit_sound", "");
    row.loopSound = e.Text("loop_sound", "");
    row.closeSound = e.Text("close_sound", "");
    row.shot = e.Text("shot", "");
    row.muzzle = e.Text("muzzle", "");
    row.impact = e.Text("impact", "");
    e.RejectUnknownFields();
    // Checks one template reference: an empty name is an error only if required, and a given name
    // must exist and have the right family. It compares bare names, so it has to run before the
    // prefix is added below.
    auto need = [&](const std::string& name, const char* field, bool required,
                    TemplateFamily family) {
      if (name.empty()) {
        if (required) own.push_back(fmt::format("{}: field \"{}\": missing", where, field));
        return;
      }
      const ShotTemplateRow* found = nullptr;
      for (const ShotTemplateRow& r : t.templates)
        if (r.name == name) found = &r;
      if (!found)
        own.push_back(fmt::format("{}: field \"{}\": template {} is not in the pool's list", where,
                                  field, ShownText(name)));
      else if (found->family != family)
        own.push_back(fmt::format("{}: field \"{}\": template {} is a {}, not a {}", where, field,
                                  ShownText(name),
                                  kFamilyNames[static_cast<std::size_t>(found->family)],
                                  kFamilyNames[static_cast<std::size_t>(family)]));
    };
    need(row.shot, "shot", true, ShotFamilyFor(kind));
    need(row.muzzle, "muzzle", timed, TemplateFamily::Muzzle);
    need(row.impact, "impact", HasImpact(kind), TemplateFamily::Impact);
    // Clips are checked against the source list, so a clip that no "sources" entry names is an
    // error even where the sound is optional.
    auto sound = [&](const std::string& clip, const char* field, bool required) {
      if (clip.empty()) {
        if (required) own.push_back(fmt::format("{}: field \"{}\": missing", where, field));
        return;
      }
      if (!clips.contains(clip))
        own.push_back(fmt::format("{}: field \"{}\": clip {} has no sound sources", where, field,
                                  ShownText(clip)));
    };
    // Timed kinds must have a shot and a hit sound, the others a loop and a closing sound.
    sound(row.shotSound, "shot_sound", timed);
    sound(row.hitSound, "hit_sound", timed);
    sound(row.loopSound, "loop_sound", !timed);
    sound(row.closeSound, "close_sound", !timed);
  }
  // Judged on this file's errors alone; entries already in the caller's list neither fail the load
  // nor get lost.
  const bool ok = own.empty();
  errors.insert(errors.end(), own.begin(), own.end());
  if (!ok) return false;
  // The guns ask the pool by the templates' resource names.
  for (WeaponRow& row : t.kinds)
    for (std::string* name : {&row.shot, &row.muzzle, &row.impact})
      if (!name->empty()) *name = std::string(kTemplatePrefix) + *name;
  // Reached only without errors. By now a shot named "x" reads "Weapons/x", and empty names are
  // still empty, meaning no template.
  out = std::move(t);
  return true;
}

// The pointer leads into the loaded tables; the caller does not own it.
const WeaponTables* Weapons() {
  const GameTables* t = LoadedTables();
  return t ? &t->weapons : nullptr;
}

// Expects the bare name as listed in the file; one with the "Weapons/" prefix finds nothing and
// gives null.
const ShotTemplateRow* TemplateRowFor(std::string_view name) {
  const WeaponTables* t = Weapons();
  if (!t) return nullptr;
  for (const ShotTemplateRow& r : t->templates)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace ts::content
