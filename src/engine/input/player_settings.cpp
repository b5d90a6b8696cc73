// SPDX-License-Identifier: MIT
#include "engine/input/player_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/input_system.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render.h"

namespace ts::engine {

namespace fs = std::filesystem;

namespace {

// The one SettingsState, kept by the engine. Everything below works on it through this reference,
// so a change is seen by all callers at once.
SettingsState& Held() {
  return Engine::Get().state<SettingsState>();
}

// Positions are the values of PlayerSettings::Steering, and reader and writer cast between them,
// so the order here must follow the enum.
constexpr std::string_view kSteering[] = {"keys", "stick", "mouse"};
// One place ahead of the Quality values, because Automatic is -1: "automatic" at 0 stands for -1
// and "high" at 3 for 2.
constexpr std::string_view kQuality[] = {"automatic", "low", "medium", "high"};

// One stored field: how it reads from and writes to the file. A reader returns false for a
// value of the wrong kind or out of range.
struct Field {
  std::string key;
  // Returning false makes ParseSettings give up on the whole document.
  std::function<bool(const nlohmann::json&, PlayerSettings::Values&)> read;
  std::function<void(const PlayerSettings::Values&, nlohmann::ordered_json&)> write;
};

// Both limits are inclusive and checked as long long before narrowing, so a number too big for int
// is refused instead of wrapping. A number written with a fraction, even 640.0, is refused too.
bool ReadInt(const nlohmann::json& j, int lo, int hi, int& out) {
  if (!j.is_number_integer() || j.get<long long>() < lo || j.get<long long>() > hi) return false;
  out = j.get<int>();
  return true;
}

// Gives the position of the name in the list. The match is exact, including case, and `out` is
// untouched when it fails.
template <std::size_t N>
bool ReadName(const nlohmann::json& j, const std::string_view (&names)[N], int& out) {
  if (!j.is_string()) return false;
  const auto it = std::find(std::begin(names), std::end(names), j.get<std::string>());
  if (it == std::end(names)) return false;
  out = static_cast<int>(it - std::begin(names));
  return true;
}

// A volume from 0 to 1.
Field Gain(const char* key, double PlayerSettings::Values::*m) {
  // Reader and writer capture the same member pointer, so they cannot drift apart. The writer also
  // keeps `key` as a bare pointer, so it has to be a string literal or live as long as the table.
  return {key,
          [m](const nlohmann::json& j, PlayerSettings::Values& v) {
            // Put as a negated range so that a NaN, for which every comparison is false, is
            // refused as well.
            if (!j.is_number() || !(j.get<double>() >= 0 && j.get<double>() <= 1)) return false;
            v.*m = j.get<double>();
            return true;
          },
          [key, m](const PlayerSettings::Values& v, nlohmann::ordered_json& j) { j[key] = v.*m; }};
}

Field Switch(const char* key, bool PlayerSettings::Values::*m) {
  return {key,
          [m](const nlohmann::json& j, PlayerSettings::Values& v) {
            if (!j.is_boolean()) return false;
            v.*m = j.get<bool>();
            return true;
          },
          [key, m](const PlayerSettings::Values& v, nlohmann::ordered_json& j) { j[key] = v.*m; }};
}

// The limits guard only what is read from the file. PlayerSettings::Set clamps to the same ranges,
// and the two must be changed together, or Set could save a value that the next start refuses.
Field Whole(const char* key, int PlayerSettings::Values::*m, int lo, int hi) {
  return {key,
          [m, lo, hi](const nlohmann::json& j, PlayerSettings::Values& v) {
            return ReadInt(j, lo, hi, v.*m);
          },
          [key, m](const PlayerSettings::Values& v, nlohmann::ordered_json& j) { j[key] = v.*m; }};
}

// 0, meaning no cap, is in the list and passes too.
bool IsFrameCap(int cap) {
  const std::vector<int>& caps = PlayerSettings::FrameCaps();
  return std::find(caps.begin(), caps.end(), cap) != caps.end();
}

// The table drives both loading and saving, so a setting without an entry is neither read nor
// written, and its key in the file is an error. The order here is the order in the saved file. It
// is built once, on first use.
const std::vector<Field>& Fields() {
  static const std::vector<Field> fields = {
      Gain("volume", &PlayerSettings::Values::volume),
      Gain("music", &PlayerSettings::Values::music),
      Gain("effects", &PlayerSettings::Values::effects),
      Gain("interface", &PlayerSettings::Values::interface),
      Switch("mute", &PlayerSettings::Values::mute),
      Switch("fullscreen", &PlayerSettings::Values::fullscreen),
      {"window",
       [](const nlohmann::json& j, PlayerSettings::Values& v) {
         // Read into locals first, so a good width with a bad height does not leave half a size
         // behind.
         int w = 0, h = 0;
         if (!j.is_array() || j.size() != 2 || !ReadInt(j[0], 640, 7680, w) ||
             !ReadInt(j[1], 360, 4320, h))
           return false;
         v.window_width = w;
         v.window_height = h;
         return true;
       },
       [](const PlayerSettings::Values& v, nlohmann::ordered_json& j) {
         j["window"] = {v.window_width, v.window_height};
       }},
      Whole("display", &PlayerSettings::Values::display, 0, 63),
      {"quality",
       [](const nlohmann::json& j, PlayerSettings::Values& v) {
         int q = 0;
         // A file from before the levels had names holds the level's number; 2 and above all
         // drew the full picture.
         if (ReadInt(j, 0, 5, q)) {
           // 0, 1 and 2 are kept and 4 becomes 2. A 6 fails ReadInt, then ReadName because it is
           // no string, and is refused.
           v.quality = static_cast<PlayerSettings::Quality>(std::min(q, 2));
           return true;
         }
         if (!ReadName(j, kQuality, q)) return false;
         // "medium" is found at position 2 and becomes 1, while "automatic" at 0 becomes -1.
         v.quality = static_cast<PlayerSettings::Quality>(q - 1);
         return true;
       },
       [](const PlayerSettings::Values& v, nlohmann::ordered_json& j) {
         // The reverse shift. It needs a quality from -1 to 2 to stay inside the list, which Set's
         // clamp sees to.
         j["quality"] = std::string(kQuality[static_cast<int>(v.quality) + 1]);
       }},
      Whole("interface_scale", &PlayerSettings::Values::interface_scale, 75, 200),
      {"steering",
       [](const nlohmann::json& j, PlayerSettings::Values& v) {
         int s = 0;
         if (!ReadName(j, kSteering, s)) return false;
         v.steering = static_cast<PlayerSettings::Steering>(s);
         return true;
       },
       [](const PlayerSettings::Values& v, nlohmann::ordered_json& j) {
         j["steering"] = std::string(kSteering[static_cast<int>(v.steering)]);
       }},
      Switch("autopause", &PlayerSettings::Values::autopause),
      Switch("touch_buttons", &PlayerSettings::Values::touch_buttons),
      Switch("vsync", &PlayerSettings::Values::vsync),
      // One of the page's caps, or "none".
      {"frame_cap",
       [](const nlohmann::json& j, PlayerSettings::Values& v) {
         // The word is the only way to write no cap in the file: the reader below starts at 1, so
         // a plain 0 is refused.
         if (j.is_string() && j.get<std::string>() == "none") {
           v.frame_cap = 0;
           return true;
         }
         int cap = 0;
         // The range only rejects nonsense; the page's list decides. A 60 passes both tests, a 90
         // fails the second.
         if (!ReadInt(j, 1, 1000, cap) || !IsFrameCap(cap)) return false;
         v.frame_cap = cap;
         return true;
       },
       [](const PlayerSettings::Values& v, nlohmann::ordered_json& j) {
         if (v.frame_cap == 0)
           j["frame_cap"] = "none";
         else
           j["frame_cap"] = v.frame_cap;
       }},
  };
  return fields;
}

// All or nothing: one unknown key or bad value refuses the document, and `out` changes only at the
// very end.
bool ParseSettings(const std::string& text, PlayerSettings::Values& out, std::string& why) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a JSON object";
    return false;
  }
  // Starts from the defaults, so a key left out of the file keeps its default.
  PlayerSettings::Values v;
  for (const auto& [key, value] : j.items()) {
    const auto& fields = Fields();
    const auto f =
        std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return key == f.key; });
    if (f == fields.end() || !f->read(value, v)) {
      why = fmt::format("\"{}\" is unknown or out of range", key);
      return false;
    }
  }
  out = v;
  return true;
}

// Writes beside the file and renames over it, so a killed process leaves the old file or the
// new one, never half of one.
bool WriteWhole(const std::string& path, const std::string& text) {
  std::error_code ec;
  const fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  // In the same directory as the target, so the rename stays within one file system, where it can
  // replace the file in a single step.
  const std::string tmp = path + ".new";
  // Both names are checked before anything is written: the target is about to be replaced and the
  // temporary file truncated.
  for (const std::string& f : {path, tmp}) {
    if (std::string why = Files::RefusedForReplacing(f); !why.empty()) {
      Log::Warning("{}: {}; the change lasts for this run only", f, why);
      return false;
    }
  }
  {
    // The inner block closes the stream before the rename below.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    // Flushed here so that a late failure, such as a full disk, is noticed while the old file is
    // still in place. A directory that could not be created also shows up here, as a failed open.
    if (!out || !(out << text) || !out.flush()) {
      Log::Warning("{}: cannot be written; the change lasts for this run only", path);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    Log::Warning("{}: cannot be replaced ({}); the change lasts for this run only", path,
                 ec.message());
    return false;
  }
  return true;
}

TiltSource SourceFor(PlayerSettings::Steering s) {
  switch (s) {
    case PlayerSettings::Steering::Stick:
      return TiltSource::Stick;
    case PlayerSettings::Steering::Mouse:
      return TiltSource::Mouse;
    case PlayerSettings::Steering::Keys:
      break;
  }
  return TiltSource::Keys;
}

// A running input system has the last word. Without one, the bindings are read once from their
// file, or taken from the defaults when no path is set, and kept in SettingsState.
InputBindings CurrentBindings() {
  if (const InputSystem* in = Engine::Get().GetSystem<InputSystem>()) return in->bindings();
  SettingsState& s = Held();
  if (!s.bindings)
    s.bindings =
        s.bindings_path.empty() ? InputBindings::Defaults() : LoadBindings(s.bindings_path);
  return *s.bindings;
}

// Brings three places into step: the file, the running input system and the copy in SettingsState.
// A failed write is only logged, so the new bindings still hold for this run.
void KeepBindings(InputBindings b) {
  SettingsState& s = Held();
  if (!s.bindings_path.empty()) WriteWhole(s.bindings_path, BindingsToJson(b));
  if (InputSystem* in = Engine::Get().GetSystem<InputSystem>()) in->SetBindings(b);
  // Moved last, since the lines above still read `b`.
  s.bindings = std::move(b);
}

// Pushes every value out to the device, mixer and screen, changed or not. `steering` says whether
// the tilt source is to follow too, which touches the bindings.
void Apply(const PlayerSettings::Values& v, bool steering) {
  DeviceState& d = Engine::Get().device();
  d.mixer_gain = v.volume;
  d.vsync = v.vsync;
  d.frame_cap = v.frame_cap;
  d.bus_gain[static_cast<int>(AudioBus::Effects)] = v.effects;
  d.bus_gain[static_cast<int>(AudioBus::Music)] = v.music;
  d.bus_gain[static_cast<int>(AudioBus::Interface)] = v.interface;
  // Mute works on the listener and leaves the gains alone, so unmuting brings the player's own
  // volumes back.
  AudioListener::SetVolume(v.mute ? 0 : 1);
  // Stored as a percentage and used as a factor: 125 becomes 1.25.
  d.interface_scale = v.interface_scale / 100.0;
  // Automatic is the game's own rule, which its quality object applies at every scene start.
  if (v.quality != PlayerSettings::Quality::Automatic)
    Device::SetQualityLevel(static_cast<int>(v.quality), false);
  if (Device::fullScreen() != v.fullscreen) Device::SetFullScreen(v.fullscreen);
  // The window follows at the end of the frame (a headless run only remembers it).
  Screen::SetFullScreen(v.fullscreen);
  Screen::SetWindowSize(v.window_width, v.window_height);
  Screen::SetDisplay(v.display);
  if (steering) {
    InputBindings b = CurrentBindings();
    // Skipped when nothing changes, because SetBindings lets go of every held key and presses it
    // again.
    if (b.tilt.source != SourceFor(v.steering)) {
      b.tilt.source = SourceFor(v.steering);
      if (InputSystem* in = Engine::Get().GetSystem<InputSystem>()) in->SetBindings(b);
      // Not written to the bindings file here: the choice is stored with the settings, and
      // UsePlayerSettings puts it on the tilt again at the next start.
      Held().bindings = b;
    }
  }
}

// Binds `value` as the only entry of `action`'s list and names the other actions using it.
template <class T>
std::string Bind(std::string_view action, T value, std::vector<T> ButtonBinding::*list,
                 std::string_view value_name) {
  // Works on a copy, which takes effect only when KeepBindings is reached; an unknown action
  // leaves everything as it was.
  InputBindings b = CurrentBindings();
  ButtonBinding* mine = b.Action(action);
  if (!mine) {
    Log::Warning("settings: no action named '{}' to bind", action);
    return {};
  }
  std::string warning;
  for (const RaceAction& other : RaceActions()) {
    const ButtonBinding* o = b.Action(other.name);
    // Both pointers lead into the same copy `b`, so comparing them is enough to skip the action
    // being bound.
    if (o == mine || !o) continue;
    const std::vector<T>& l = o->*list;
    if (std::find(l.begin(), l.end(), value) != l.end()) {
      // Builds one sentence over the loop: the first clash gives "... is also Steer left", a
      // second adds " and Fire".
      warning += warning.empty() ? fmt::format("{} is also {}", value_name, other.name)
                                 : fmt::format(" and {}", other.name);
    }
  }
  // The whole list is replaced, so earlier extra keys of this action go. A clash does not prevent
  // the binding, and the other actions keep theirs.
  mine->*list = {value};
  KeepBindings(std::move(b));
  return warning;
}

// A gamepad button by its name in input.json ("dpleft") or on the page ("D-pad left").
bool PadByName(std::string_view name, PadButton& out) {
  // The name used in the file is tried first, then the page's labels, so text from either place
  // works. `out` means something only when this returns true.
  if (ParsePadButton(name, out)) return true;
  for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
    if (PadButtonLabel(static_cast<PadButton>(i)) == name) {
      out = static_cast<PadButton>(i);
      return true;
    }
  return false;
}

}  // namespace

std::string DefaultSettingsPath() {
  // Placed next to the bindings file, so both follow the same configuration directory.
  return (fs::path(DefaultBindingsPath()).parent_path() / "settings.json").string();
}

bool LoadSettingsFile(const std::string& path, PlayerSettings::Values& out) {
  // Reset first, so on every way out the caller has either the defaults or a fully parsed file.
  out = {};
  std::string text, why;
  switch (Files::ReadAll(path, text, why)) {
    case Files::Read::Missing:
      // No file is the normal first run and counts as success with the defaults.
      return true;
    case Files::Read::Refused:
      // Not a file of ours to move: it stays, and changes last for this run only.
      Log::Warning("{}: {}; using the default settings", path, why);
      return false;
    case Files::Read::Failed:
      // An unreadable file and one that does not parse share the path below the switch.
      break;
    case Files::Read::Ok:
      if (ParseSettings(text, out, why)) return true;
      break;
  }
  // The damaged file is set aside, so the next save does not write over what the player had. An
  // empty result means there is no kept copy to name in the log.
  const std::string aside = Files::KeepDamaged(path);
  Log::Warning("{}: {}; using the default settings{}", path, why,
               aside.empty() ? std::string() : fmt::format(" (the file is kept as {})", aside));
  out = {};
  return false;
}

std::string SettingsToJson(const PlayerSettings::Values& v) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // The ordered JSON object keeps keys in the order they were added, so saved files always list
  // their fields alike.
  for (const Field& f : Fields()) f.write(v, j);
  return j.dump(2) + "\n";
}

void UsePlayerSettings(Engine& engine, const std::string& settings_path,
                       const std::string& bindings_path) {
  // `engine` has to be the one Engine::Get() returns, because Apply and CurrentBindings go through
  // that.
  SettingsState& s = engine.state<SettingsState>();
  s.settings_path = settings_path;
  s.bindings_path = bindings_path;
  // Forgets bindings cached from an earlier path; CurrentBindings then loads from the new one when
  // Apply asks for them.
  s.bindings.reset();
  // An empty path reads nothing and keeps the values already held. Set does not save in that case
  // either.
  if (!settings_path.empty()) LoadSettingsFile(settings_path, s.values);
  // Steering is always applied at the start, so the settings file wins over the tilt source stored
  // in the bindings.
  Apply(s.values, true);
}

}  // namespace ts::engine

namespace ts::PlayerSettings {

const Values& Get() {
  // The live values, not a snapshot: a later Set changes what this reference shows.
  return engine::Held().values;
}

void Set(const Values& v) {
  engine::SettingsState& s = engine::Held();
  // Compared before s.values is overwritten below; afterwards the old choice would be lost. Unless
  // steering changes, the bindings are left alone.
  const bool steering = v.steering != s.values.steering;
  Values kept = v;
  // Infinities and NaN become full volume first. Clamping alone would let a NaN through, and JSON
  // has no way to store one.
  auto gain = [](double g) { return std::clamp(std::isfinite(g) ? g : 1.0, 0.0, 1.0); };
  kept.volume = gain(v.volume);
  kept.music = gain(v.music);
  kept.effects = gain(v.effects);
  kept.interface = gain(v.interface);
  kept.quality = static_cast<Quality>(std::clamp(static_cast<int>(v.quality), -1, 2));
  kept.interface_scale = std::clamp(v.interface_scale, 75, 200);
  kept.window_width = std::clamp(v.window_width, 640, 7680);
  kept.window_height = std::clamp(v.window_height, 360, 4320);
  kept.display = std::clamp(v.display, 0, 63);
  // There is no nearest cap to clamp to, so a value outside the list falls back to the default
  // one.
  if (!engine::IsFrameCap(kept.frame_cap)) kept.frame_cap = Values{}.frame_cap;
  s.values = kept;
  engine::Apply(kept, steering);
  // Saved last, so a failed write still leaves the change working for this run.
  if (!s.settings_path.empty()) engine::WriteWhole(s.settings_path, engine::SettingsToJson(kept));
}

const std::vector<int>& FrameCaps() {
  // 0 stands for no cap. Any other entry must lie within 1 to 1000, or the frame_cap reader would
  // refuse it after a save.
  static const std::vector<int> caps = {30, 60, 120, 144, 0};
  return caps;
}

const std::vector<std::pair<int, int>>& WindowSizes() {
  // Each size has to fit the limits of the "window" field, 640 to 7680 by 360 to 4320.
  static const std::vector<std::pair<int, int>> sizes = {{1024, 576},  {1280, 720},  {1600, 900},
                                                         {1920, 1080}, {2560, 1440}, {1000, 1000}};
  return sizes;
}

const std::vector<int>& InterfaceScales() {
  static const std::vector<int> scales = {75, 100, 125, 150, 175, 200};
  return scales;
}

// The wording for the page, separate from the lower-case words in the file. Any value without a
// case of its own reads as automatic.
std::string_view QualityName(Quality q) {
  switch (q) {
    case Quality::Low:
      return "LOW";
    case Quality::Medium:
      return "MEDIUM";
    case Quality::High:
      return "HIGH";
    case Quality::Automatic:
      break;
  }
  return "AUTOMATIC";
}

std::string_view SteeringName(Steering s) {
  switch (s) {
    case Steering::Stick:
      return "STICK";
    case Steering::Mouse:
      return "MOUSE";
    case Steering::Keys:
      break;
  }
  return "KEYS";
}

const std::vector<std::string>& Actions() {
  // Collected once from RaceActions(), in its order. These names are what KeyOf, PadOf, BindKey
  // and BindPad take.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const engine::RaceAction& a : engine::RaceActions()) out.emplace_back(a.name);
    return out;
  }();
  return names;
}

std::string KeyOf(std::string_view action) {
  const engine::InputBindings b = engine::CurrentBindings();
  const engine::ButtonBinding* a = b.Action(action);
  // Only the first key is shown, even if the file lists several. An unknown action and one without
  // keys both give an empty string.
  return !a || a->keys.empty() ? std::string() : std::string(KeyName(a->keys.front()));
}

std::string PadOf(std::string_view action) {
  const engine::InputBindings b = engine::CurrentBindings();
  const engine::ButtonBinding* a = b.Action(action);
  return !a || a->buttons.empty() ? std::string()
                                  : std::string(engine::PadButtonLabel(a->buttons.front()));
}

std::string BindKey(std::string_view action, Key key) {
  // The returned text names the other actions using the key and is empty when there are none. An
  // unknown action also gives an empty string, with a warning in the log.
  return engine::Bind(action, key, &engine::ButtonBinding::keys, KeyName(key));
}

std::string BindPad(std::string_view action, std::string_view pad) {
  engine::PadButton b;
  if (!engine::PadByName(pad, b)) {
    Log::Warning("settings: no gamepad button named '{}'", pad);
    return {};
  }
  return engine::Bind(action, b, &engine::ButtonBinding::buttons, engine::PadButtonLabel(b));
}

std::string NextPad(std::string_view pad) {
  engine::PadButton b;
  // An unknown or empty name starts the round at the first button, A.
  int next = engine::PadByName(pad, b) ? static_cast<int>(b) + 1 : 0;
  // Guide is the system's own button, Back the game's back key.
  while (next == static_cast<int>(engine::PadButton::Guide) ||
         next == static_cast<int>(engine::PadButton::Back))
    ++next;
  // Past the last button the round starts again, so RightTrigger is followed by A. Y is followed
  // by Start, as Back and Guide between them are skipped.
  if (next >= static_cast<int>(engine::PadButton::Count)) next = 0;
  return std::string(engine::PadButtonLabel(static_cast<engine::PadButton>(next)));
}

void ResetBindings() {
  engine::InputBindings b = engine::InputBindings::Defaults();
  // The steering choice is a setting of its own, kept on the tilt.
  b.tilt.source = engine::CurrentBindings().tilt.source;
  // Saved and put to use at once, like any other change of bindings.
  engine::KeepBindings(std::move(b));
}

}  // namespace ts::PlayerSettings
