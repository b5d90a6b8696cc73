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

std::string Helpcardtext() {
  // The gas key only brings the bike back up to its cruising speed after braking: at that
  // speed it has nothing to add, and the card says so rather than promise more.
  return fmt::format(
      "{} steer left    {} steer right\n"
      "{} back up to speed\n"
      "{} brake    {} boost\n"
      "{} fire\n"
      "{} / {} change weapon\n"
      "{} camera    {} rider view\n"
      "{} / {} drift\n"
      "{} magnet    {} or Esc pause\n"
      "Ctrl fills the booster gauge.\n"
      "Overtakes and boosters fill it too.\n"
      "Traffic costs 20 health,\n"
      "a barricade all of it.",
      Keyhint("Steer left"), Keyhint("Steer right"), Keyhint("Gas"), Keyhint("Brake"),
      Keyhint("Boost"), Keyhint("Fire"), Keyhint("Weapon previous"), Keyhint("Weapon next"),
      Keyhint("Camera"), Keyhint("Rider view"), Keyhint("Drift left"), Keyhint("Drift right"),
      Keyhint("Magnet"), Keyhint("Pause"));
}

std::string Camerahinttext() {
  return fmt::format("Try another view ({})", Keyhint("Camera"));
}

}  // namespace ts
