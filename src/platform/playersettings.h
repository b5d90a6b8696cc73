// SPDX-License-Identifier: MIT
// The player's own settings, kept beside the input bindings in
// $XDG_CONFIG_HOME/throttlestorm/settings.json and never in the game's store: the sound volume,
// the window mode, the graphics quality and where the desktop's tilt comes from; and the key and
// gamepad bindings, kept in the input bindings file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace ts::PlayerSettings {

enum class Steering { Keys, Stick, Mouse };

// The graphics quality as a player names it; each named level is one of the renderer's real
// looks (Device::qualityLevel 0, 1, 2), Automatic picks by the device's memory.
enum class Quality { Automatic = -1, Low = 0, Medium = 1, High = 2 };

struct Values {
  double volume = 1;        // 0..1, the mixer's gain under the sound switch's master volume
  double music = 1;         // 0..1, each group's gain under `volume`
  double effects = 1;       // the race's sounds: engines, weapons, traffic, pickups, voices
  double interface = 1;     // button clicks
  bool mute = false;        // the sound switch, kept across starts
  bool fullscreen = false;  // the window fills the screen
  // The window's size in screen points when it is not full screen, 640x360 up to 7680x4320.
  int window_width = 1280, window_height = 720;
  int display = 0;  // which display the window opens on, 0 the first
  Quality quality = Quality::Automatic;
  int interface_scale = 100;           // per cent, 75..200, over the interface's fit to the window
  Steering steering = Steering::Keys;  // the tilt's stand-in: held keys, the left stick, the mouse
  // The race pauses when the window loses the focus or the gamepad in use is unplugged.
  bool autopause = true;
  // The race's on-screen driving buttons stay on screen; otherwise they show only while the
  // player drives by touch (from a touch until the next key or gamepad press).
  bool touch_buttons = false;
  bool vsync = true;    // frames wait for the screen's refresh
  int frame_cap = 144;  // frames a second at most, one of FrameCaps(); 0: no cap
  bool operator==(const Values&) const = default;
};

// The frame caps the settings page offers, in its order (0: none).
const std::vector<int>& FrameCaps();
// The window sizes the settings page offers for window mode, and the interface scales.
const std::vector<std::pair<int, int>>& WindowSizes();
const std::vector<int>& InterfaceScales();

const Values& Get();
// Keeps the values (and saves them when the run has a settings file) and applies them at once:
// volumes and mute to the mixer, window mode, size and display to the window at the end of
// the frame, quality and interface scale from the next frame drawn, steering to the tilt.
void Set(const Values& v);
std::string_view SteeringName(Steering s);
std::string_view QualityName(Quality q);  // "LOW", "MEDIUM", "HIGH", "AUTOMATIC"

// The race actions a player may bind, in the order the settings page lists them: "Steer left",
// "Steer right", "Gas", "Brake", "Boost", "Fire", "Weapon next", "Weapon previous", "Camera",
// "Rider view", "Drift left", "Drift right", "Magnet", "Pause".
const std::vector<std::string>& Actions();
// The key (by its name, "LeftArrow") and the gamepad button (as a player reads it, "D-pad
// left") bound to `action`, or "".
std::string KeyOf(std::string_view action);
std::string PadOf(std::string_view action);
// Binds `key` (or gamepad button `pad`, by its name in input.json, "dpleft", or as PadOf names
// it) to `action` in place of what it had, and saves the bindings. Returns a warning when
// another action is bound to the same key or button too ("Q is also Brake"), else "".
std::string BindKey(std::string_view action, Key key);
std::string BindPad(std::string_view action, std::string_view pad);
// The gamepad button after `pad` in the order buttons are offered, for a page that steps
// through them (the system's Guide and the back button are left out).
std::string NextPad(std::string_view pad);
// Every action back on its default keys and buttons (the steering choice stays), saved.
void ResetBindings();

}  // namespace ts::PlayerSettings
