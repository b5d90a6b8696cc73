// SPDX-License-Identifier: MIT
#include "content/weapon_tables.h"

#include <fmt/format.h>

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "content/design_tables.h"
#include "content/table_reader.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace ts::content {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

constexpr std::string_view kTemplatePrefix = "Weapons/";

struct Loaded {
  bool tried = false;
  bool ok = false;
  WeaponTables tables;
};

Loaded& Current() {
  static Loaded loaded;
  return loaded;
}

constexpr std::array<std::string_view, 7> kFamilyNames = {"projectile", "muzzle",  "impact", "beam",
                                                          "lightning",  "pellets", "flame"};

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
  return TemplateFamily::Projectile;
}

bool HasImpact(WeaponKind k) {
  return FamilyOf(k) == ShotFamily::Projectile;
}

// The list under `key` with each entry named "<item> <number> (<name>)".
std::vector<TableEntry> Entries(const json& doc, const std::string& path, const char* key,
                                const char* item, std::vector<std::string>& errors) {
  std::vector<TableEntry> out;
  if (!doc.contains(key) || !doc[key].is_array() || doc[key].empty()) {
    errors.push_back(fmt::format("{}: \"{}\" must be a non-empty list", path, key));
    return out;
  }
  const json& list = doc[key];
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string where = fmt::format("{}: {} {}", path, item, i + 1);
    const json& e = list[i];
    if (!e.is_object()) {
      errors.push_back(where + ": must be an object");
      continue;
    }
    for (const char* n : {"name", "kind", "clip"})
      if (e.contains(n) && e[n].is_string()) {
        where += fmt::format(" (\"{}\")", e[n].get<std::string>());
        break;
      }
    out.emplace_back(e, std::move(where), errors);
  }
  return out;
}

ShotTemplateRow ReadTemplate(TableEntry& e, std::vector<std::string>& errors,
                             const std::string& where) {
  ShotTemplateRow r;
  r.name = e.Text("name");
  r.family = static_cast<TemplateFamily>(e.Choice(
      "family", {"projectile", "muzzle", "impact", "beam", "lightning", "pellets", "flame"}));
  r.count = static_cast<int>(e.Number("count", 1, 400));
  r.color = e.Colour("color");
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
  (void)errors;
  (void)where;
  e.RejectUnknownFields();
  return r;
}

}  // namespace

bool LoadWeaponTables(const fs::path& dir, WeaponTables& out, std::vector<std::string>& errors) {
  const std::string path = (dir / "weapons.json").string();
  const std::size_t before = errors.size();
  std::ifstream in(dir / "weapons.json");
  if (!in) {
    errors.push_back(path + ": cannot be read");
    return false;
  }
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back(path + ": is not a JSON object");
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "kinds" && it.key() != "templates" && it.key() != "sources")
      errors.push_back(fmt::format("{}: unknown list \"{}\" (misspelt?)", path, it.key()));

  WeaponTables t;
  // Templates first: the kinds name them.
  auto templates = Entries(doc, path, "templates", "template", errors);
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    ShotTemplateRow r = ReadTemplate(templates[i], errors, path);
    if (!names.insert(r.name).second)
      errors.push_back(fmt::format("{}: template {} (\"{}\"): listed twice", path, i + 1, r.name));
    t.templates.push_back(std::move(r));
  }

  auto sources = Entries(doc, path, "sources", "source", errors);
  std::set<std::string, std::less<>> clips;
  for (TableEntry& e : sources) {
    SoundSourceRow r{.clip = e.Text("clip"), .count = static_cast<int>(e.Number("count", 1, 64))};
    e.RejectUnknownFields();
    if (!r.clip.empty() && !AudioClips::Exists(r.clip))
      errors.push_back(fmt::format("{}: source \"{}\": no such clip", path, r.clip));
    clips.insert(r.clip);
    t.sources.push_back(std::move(r));
  }

  auto kinds = Entries(doc, path, "kinds", "kind", errors);
  if (!kinds.empty() && kinds.size() != static_cast<std::size_t>(kWeaponKindCount))
    errors.push_back(fmt::format("{}: \"kinds\" must hold exactly {} entries, not {}", path,
                                 kWeaponKindCount, kinds.size()));
  for (std::size_t i = 0; i < kinds.size() && i < t.kinds.size(); ++i) {
    TableEntry& e = kinds[i];
    const auto kind = static_cast<WeaponKind>(i);
    const std::string where =
        fmt::format("{}: kind {} (\"{}\")", path, i + 1, WeaponKindName(kind));
    if (e.Text("kind") != WeaponKindName(kind))
      errors.push_back(where + ": field \"kind\": entries must follow the kinds' order");
    WeaponRow& row = t.kinds[i];
    const bool timed = IsTimedKind(kind);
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
    auto need = [&](const std::string& name, const char* field, bool required,
                    TemplateFamily family) {
      if (name.empty()) {
        if (required) errors.push_back(fmt::format("{}: field \"{}\": missing", where, field));
        return;
      }
      const ShotTemplateRow* found = nullptr;
      for (const ShotTemplateRow& r : t.templates)
        if (r.name == name) found = &r;
      if (!found)
        errors.push_back(fmt::format("{}: field \"{}\": template \"{}\" is not in the pool's list",
                                     where, field, name));
      else if (found->family != family)
        errors.push_back(fmt::format("{}: field \"{}\": template \"{}\" is a {}, not a {}", where,
                                     field, name,
                                     kFamilyNames[static_cast<std::size_t>(found->family)],
                                     kFamilyNames[static_cast<std::size_t>(family)]));
    };
    need(row.shot, "shot", true, ShotFamilyFor(kind));
    need(row.muzzle, "muzzle", timed, TemplateFamily::Muzzle);
    need(row.impact, "impact", HasImpact(kind), TemplateFamily::Impact);
    auto sound = [&](const std::string& clip, const char* field, bool required) {
      if (clip.empty()) {
        if (required) errors.push_back(fmt::format("{}: field \"{}\": missing", where, field));
        return;
      }
      if (!clips.contains(clip))
        errors.push_back(
            fmt::format("{}: field \"{}\": clip \"{}\" has no sound sources", where, field, clip));
    };
    sound(row.shotSound, "shot_sound", timed);
    sound(row.hitSound, "hit_sound", timed);
    sound(row.loopSound, "loop_sound", !timed);
    sound(row.closeSound, "close_sound", !timed);
  }
  if (errors.size() != before) return false;
  // The guns ask the pool by the templates' resource names.
  for (WeaponRow& row : t.kinds)
    for (std::string* name : {&row.shot, &row.muzzle, &row.impact})
      if (!name->empty()) *name = std::string(kTemplatePrefix) + *name;
  out = std::move(t);
  return true;
}

bool UseWeaponTables(std::vector<std::string>& errors) {
  Loaded& now = Current();
  now.tried = true;
  const fs::path dir = FindDataDir();
  if (dir.empty()) {
    errors.push_back("weapons.json: no data directory; give one with --data DIR");
    now.ok = false;
    return false;
  }
  now.ok = LoadWeaponTables(dir, now.tables, errors);
  return now.ok;
}

const WeaponTables* Weapons() {
  Loaded& now = Current();
  if (!now.tried) {
    std::vector<std::string> errors;
    if (!UseWeaponTables(errors))
      for (const std::string& e : errors) Log::Error("{}", e);
  }
  return now.ok ? &now.tables : nullptr;
}

const ShotTemplateRow* TemplateRowFor(std::string_view name) {
  const WeaponTables* t = Weapons();
  if (!t) return nullptr;
  for (const ShotTemplateRow& r : t->templates)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace ts::content
