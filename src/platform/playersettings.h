// SPDX-License-Identifier: MIT
// The player's own settings, kept beside the input bindings in
// $XDG_CONFIG_HOME/throttlestorm/settings.json and never in the game's store: the sound volume,
// the window mode, the graphics quality and where the desktop's tilt comes from; and the key and
// gamepad bindings, kept in the input bindings file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace ts::PlayerSettings {

enum class Steering { Keys, Stick, Mouse };

struct Values {
  double volume = 1;        // 0..1, the mixer's gain under the sound switch's master volume
  bool fullscreen = false;  // the window fills the screen
  int quality = -1;         // -1: automatic, by the device's memory; 0..5: that level
  Steering steering = Steering::Keys;  // the tilt's stand-in: held keys, the left stick, the mouse
  // The race's on-screen driving buttons stay on screen; otherwise they show only while the
  // player drives by touch (from a touch until the next key or gamepad press).
  bool touch_buttons = false;
  bool operator==(const Values&) const = default;
};

const Values& Get();
// Keeps the values (and saves them when the run has a settings file). Volume, window mode and
// steering apply at once; the quality at the next scene load.
void Set(const Values& v);
std::string_view SteeringName(Steering s);

// The actions a player may bind, in the order the settings page lists them.
const std::vector<std::string>& Actions();
// The key (by its name, "LeftArrow") and the gamepad button ("dpleft") bound to `action`, or "".
std::string KeyOf(std::string_view action);
std::string PadOf(std::string_view action);
// Binds `key` (or gamepad button `pad`, by name) to `action` in place of what it had, and saves
// the bindings. Returns a warning when another action is bound to the same key or button too
// ("Q is also Brake"), else "".
std::string BindKey(std::string_view action, Key key);
std::string BindPad(std::string_view action, std::string_view pad);
// The gamepad button after `pad` in the order buttons are offered, for a page that steps
// through them.
std::string NextPad(std::string_view pad);

}  // namespace ts::PlayerSettings
