// SPDX-License-Identifier: MIT
#include "engine/input/player_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/input_system.h"
#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render.h"

namespace ts::engine {

namespace fs = std::filesystem;

namespace {

SettingsService& Held() {
  return Engine::Get().service<SettingsService>();
}

constexpr std::string_view kSteering[] = {"keys", "stick", "mouse"};

bool ParseSettings(const std::string& text, PlayerSettings::Values& out, std::string& why) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a JSON object";
    return false;
  }
  PlayerSettings::Values v;
  for (const auto& [key, value] : j.items()) {
    if (key == "volume" && value.is_number() && value.get<double>() >= 0 &&
        value.get<double>() <= 1) {
      v.volume = value.get<double>();
    } else if (key == "fullscreen" && value.is_boolean()) {
      v.fullscreen = value.get<bool>();
    } else if (key == "quality" && value.is_string() && value.get<std::string>() == "automatic") {
      v.quality = -1;
    } else if (key == "quality" && value.is_number_integer() && value.get<int>() >= 0 &&
               value.get<int>() <= 5) {
      v.quality = value.get<int>();
    } else if (key == "touch_buttons" && value.is_boolean()) {
      v.touch_buttons = value.get<bool>();
    } else if (key == "steering" && value.is_string() &&
               std::find(std::begin(kSteering), std::end(kSteering), value.get<std::string>()) !=
                   std::end(kSteering)) {
      const auto it =
          std::find(std::begin(kSteering), std::end(kSteering), value.get<std::string>());
      v.steering = static_cast<PlayerSettings::Steering>(it - std::begin(kSteering));
    } else {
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
  const std::string tmp = path + ".new";
  for (const std::string& f : {path, tmp}) {
    if (std::string why = Files::RefusedForReplacing(f); !why.empty()) {
      Log::Warning("{}: {}; the change lasts for this run only", f, why);
      return false;
    }
  }
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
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

InputBindings CurrentBindings() {
  if (const InputSystem* in = Engine::Get().GetSystem<InputSystem>()) return in->bindings();
  SettingsService& s = Held();
  if (!s.bindings)
    s.bindings =
        s.bindings_path.empty() ? InputBindings::Defaults() : LoadBindings(s.bindings_path);
  return *s.bindings;
}

void KeepBindings(InputBindings b) {
  SettingsService& s = Held();
  if (!s.bindings_path.empty()) WriteWhole(s.bindings_path, BindingsToJson(b));
  if (InputSystem* in = Engine::Get().GetSystem<InputSystem>()) in->SetBindings(b);
  s.bindings = std::move(b);
}

void Apply(const PlayerSettings::Values& v, bool steering) {
  Engine::Get().device().mixer_gain = v.volume;
  if (Device::fullScreen() != v.fullscreen) Device::SetFullScreen(v.fullscreen);
  // The window follows at the end of the frame (a headless run only remembers it).
  Screen::SetFullScreen(v.fullscreen);
  if (steering) {
    InputBindings b = CurrentBindings();
    if (b.tilt.source != SourceFor(v.steering)) {
      b.tilt.source = SourceFor(v.steering);
      if (InputSystem* in = Engine::Get().GetSystem<InputSystem>()) in->SetBindings(b);
      Held().bindings = b;
    }
  }
}

// The bindable actions and where each keeps its keys and buttons.
struct ActionSlot {
  const char* name;
  std::vector<Key>& (*keys)(InputBindings&);
  std::vector<PadButton>& (*pads)(InputBindings&);
};

const std::vector<ActionSlot>& Slots() {
  static const std::vector<ActionSlot> slots = {
      {"Lean left", [](InputBindings& b) -> std::vector<Key>& { return b.tilt.left; },
       [](InputBindings& b) -> std::vector<PadButton>& { return b.horizontal.negative_buttons; }},
      {"Lean right", [](InputBindings& b) -> std::vector<Key>& { return b.tilt.right; },
       [](InputBindings& b) -> std::vector<PadButton>& { return b.horizontal.positive_buttons; }},
      {"Accelerate", [](InputBindings& b) -> std::vector<Key>& { return b.vertical.positive; },
       [](InputBindings& b) -> std::vector<PadButton>& { return b.vertical.positive_buttons; }},
      {"Brake", [](InputBindings& b) -> std::vector<Key>& { return b.vertical.negative; },
       [](InputBindings& b) -> std::vector<PadButton>& { return b.vertical.negative_buttons; }},
      {"Jump", [](InputBindings& b) -> std::vector<Key>& { return b.jump.keys; },
       [](InputBindings& b) -> std::vector<PadButton>& { return b.jump.buttons; }},
      {"Back", [](InputBindings& b) -> std::vector<Key>& { return b.back.keys; },
       [](InputBindings& b) -> std::vector<PadButton>& { return b.back.buttons; }},
  };
  return slots;
}

const ActionSlot* Slot(std::string_view action) {
  for (const ActionSlot& s : Slots())
    if (action == s.name) return &s;
  return nullptr;
}

// Binds `value` as the only entry of `action`'s list and names the other actions using it.
template <class T>
std::string Bind(std::string_view action, T value,
                 std::vector<T>& (*ActionSlot::*list)(InputBindings&),
                 std::string_view value_name) {
  const ActionSlot* slot = Slot(action);
  if (!slot) {
    Log::Warning("settings: no action named '{}' to bind", action);
    return {};
  }
  InputBindings b = CurrentBindings();
  std::string warning;
  for (const ActionSlot& other : Slots()) {
    if (&other == slot) continue;
    const std::vector<T>& l = (other.*list)(b);
    if (std::find(l.begin(), l.end(), value) != l.end()) {
      warning += warning.empty() ? fmt::format("{} is also {}", value_name, other.name)
                                 : fmt::format(" and {}", other.name);
    }
  }
  (slot->*list)(b) = {value};
  KeepBindings(std::move(b));
  return warning;
}

}  // namespace

std::string DefaultSettingsPath() {
  return (fs::path(DefaultBindingsPath()).parent_path() / "settings.json").string();
}

bool LoadSettingsFile(const std::string& path, PlayerSettings::Values& out) {
  out = {};
  std::string text, why;
  switch (Files::ReadAll(path, text, why)) {
    case Files::Read::Missing:
      return true;
    case Files::Read::Refused:
      // Not a file of ours to move: it stays, and changes last for this run only.
      Log::Warning("{}: {}; using the default settings", path, why);
      return false;
    case Files::Read::Failed:
      break;
    case Files::Read::Ok:
      if (ParseSettings(text, out, why)) return true;
      break;
  }
  const std::string aside = Files::KeepDamaged(path);
  Log::Warning("{}: {}; using the default settings{}", path, why,
               aside.empty() ? std::string() : fmt::format(" (the file is kept as {})", aside));
  out = {};
  return false;
}

std::string SettingsToJson(const PlayerSettings::Values& v) {
  nlohmann::ordered_json j;
  j["volume"] = v.volume;
  j["fullscreen"] = v.fullscreen;
  if (v.quality < 0)
    j["quality"] = "automatic";
  else
    j["quality"] = v.quality;
  j["steering"] = std::string(kSteering[static_cast<int>(v.steering)]);
  j["touch_buttons"] = v.touch_buttons;
  return j.dump(2) + "\n";
}

void UsePlayerSettings(Engine& engine, const std::string& settings_path,
                       const std::string& bindings_path) {
  SettingsService& s = engine.service<SettingsService>();
  s.settings_path = settings_path;
  s.bindings_path = bindings_path;
  s.bindings.reset();
  if (!settings_path.empty()) LoadSettingsFile(settings_path, s.values);
  Apply(s.values, true);
}

}  // namespace ts::engine

namespace ts::PlayerSettings {

const Values& Get() {
  return engine::Held().values;
}

void Set(const Values& v) {
  engine::SettingsService& s = engine::Held();
  const bool steering = v.steering != s.values.steering;
  Values kept = v;
  kept.volume = std::clamp(std::isfinite(v.volume) ? v.volume : 1.0, 0.0, 1.0);
  kept.quality = std::clamp(v.quality, -1, 5);
  s.values = kept;
  engine::Apply(kept, steering);
  if (!s.settings_path.empty()) engine::WriteWhole(s.settings_path, engine::SettingsToJson(kept));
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
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& s : engine::Slots()) out.emplace_back(s.name);
    return out;
  }();
  return names;
}

std::string KeyOf(std::string_view action) {
  const auto* slot = engine::Slot(action);
  if (!slot) return {};
  engine::InputBindings b = engine::CurrentBindings();
  const auto& keys = slot->keys(b);
  return keys.empty() ? std::string() : std::string(KeyName(keys.front()));
}

std::string PadOf(std::string_view action) {
  const auto* slot = engine::Slot(action);
  if (!slot) return {};
  engine::InputBindings b = engine::CurrentBindings();
  const auto& pads = slot->pads(b);
  return pads.empty() ? std::string() : std::string(engine::PadButtonName(pads.front()));
}

std::string BindKey(std::string_view action, Key key) {
  return engine::Bind(action, key, &engine::ActionSlot::keys, KeyName(key));
}

std::string BindPad(std::string_view action, std::string_view pad) {
  engine::PadButton b;
  if (!engine::ParsePadButton(pad, b)) {
    Log::Warning("settings: no gamepad button named '{}'", pad);
    return {};
  }
  return engine::Bind(action, b, &engine::ActionSlot::pads, engine::PadButtonName(b));
}

std::string NextPad(std::string_view pad) {
  engine::PadButton b;
  int next = engine::ParsePadButton(pad, b) ? static_cast<int>(b) + 1 : 0;
  // Guide is the system's own button.
  if (next == static_cast<int>(engine::PadButton::Guide)) ++next;
  if (next >= static_cast<int>(engine::PadButton::Count)) next = 0;
  return std::string(engine::PadButtonName(static_cast<engine::PadButton>(next)));
}

}  // namespace ts::PlayerSettings
