// SPDX-License-Identifier: MIT
#include "hud/keyhints.h"

#include <fmt/format.h>

#include "platform/playersettings.h"

namespace ts {

std::string Keycap(std::string_view key_name) {
  struct Cap {
    std::string_view name, cap;
  };
  static constexpr Cap kCaps[] = {
      {"LeftShift", "Shift"},  {"RightShift", "Right Shift"}, {"LeftControl", "Ctrl"},
      {"RightControl", "Right Ctrl"}, {"LeftAlt", "Alt"},  {"RightAlt", "Alt Gr"},
      {"LeftArrow", "Left"},   {"RightArrow", "Right"},       {"UpArrow", "Up"},
      {"DownArrow", "Down"},   {"Escape", "Esc"},             {"Return", "Enter"},
      {"PageUp", "Page Up"},   {"PageDown", "Page Down"},
  };
  for (const Cap& c : kCaps)
    if (c.name == key_name) return std::string(c.cap);
  if (key_name.size() == 6 && key_name.substr(0, 5) == "Alpha") return std::string(key_name.substr(5));
  return std::string(key_name);
}

std::string Keyhint(std::string_view action) {
  const std::string key = PlayerSettings::KeyOf(action);
  const std::string pad = PlayerSettings::PadOf(action);
  if (key.empty() && pad.empty()) return "-";
  if (pad.empty()) return Keycap(key);
  if (key.empty()) return pad;
  return Keycap(key) + " / " + pad;
}

namespace {

// "Steer: A / D  (D-pad left / D-pad right)": the keys of one or two actions, their pad buttons
// after them when any is bound.
std::string Line(std::string_view label, std::string_view a, std::string_view b = {},
                 std::string_view extra_key = {}) {
  auto key = [](std::string_view action) {
    const std::string k = PlayerSettings::KeyOf(action);
    return k.empty() ? std::string("-") : Keycap(k);
  };
  std::string keys = key(a), pads = PlayerSettings::PadOf(a);
  if (!b.empty()) {
    keys += " / " + key(b);
    const std::string pb = PlayerSettings::PadOf(b);
    if (!pads.empty() || !pb.empty())
      pads = (pads.empty() ? "-" : pads) + " / " + (pb.empty() ? "-" : pb);
  }
  if (!extra_key.empty()) keys += fmt::format(" or {}", extra_key);
  return fmt::format("{}: {}{}\n", label, keys, pads.empty() ? "" : "  (" + pads + ")");
}

}  // namespace

std::string Helpcardtext() {
  // The gas key only brings the bike back up to its cruising speed after braking: at that
  // speed it has nothing to add, and the card says so rather than promise more.
  return Line("Steer", "Steer left", "Steer right") + Line("Back up to speed", "Gas") +
         Line("Brake", "Brake") + Line("Boost", "Boost") + Line("Fire", "Fire") +
         Line("Weapon", "Weapon previous", "Weapon next") + Line("Camera", "Camera") +
         Line("Rider view", "Rider view") + Line("Drift", "Drift left", "Drift right") +
         Line("Magnet", "Magnet") + Line("Pause", "Pause", {}, "Esc") +
         "Ctrl fills the booster gauge; overtakes\n"
         "and boosters fill it too. Traffic costs\n"
         "20 health, a barricade all of it.";
}

std::string Camerahinttext() {
  return fmt::format("Try another view ({})", Keyhint("Camera"));
}

}  // namespace ts
