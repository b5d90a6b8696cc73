// SPDX-License-Identifier: MIT
// Which keys, gamepad buttons and sticks feed the game's axes, buttons and tilt, as a player
// may remap them in $XDG_CONFIG_HOME/throttlestorm/input.json. Plain data; no SDL here.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace ts::engine {

// Gamepad buttons and axes, named as in SDL's game-controller database ("a", "dpleft",
// "leftshoulder", "leftx", ...), so a mapping file and our settings speak alike.
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  // The analogue triggers, as buttons: pulled past halfway, let go below a third.
  LeftTrigger,
  RightTrigger,
  Count
};
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

bool ParsePadButton(std::string_view name, PadButton& out);
std::string_view PadButtonName(PadButton b);
// The button as a player reads it: "A", "Left shoulder", "D-pad left".
std::string_view PadButtonLabel(PadButton b);
bool ParsePadAxis(std::string_view name, PadAxis& out);
std::string_view PadAxisName(PadAxis a);

// Where the desktop's stand-in for the phone's tilt sensor comes from.
enum class TiltSource {
  None,   // left alone (a script or test sets it)
  Keys,   // held keys lean the device left or right
  Stick,  // the left stick's sideways position
  Mouse,  // the pointer's position across the window
};
bool ParseTiltSource(std::string_view name, TiltSource& out);
std::string_view TiltSourceName(TiltSource s);

// A named axis, -1..1: keys and digital buttons move it smoothly, a stick sets it directly,
// and whichever is further from the centre wins.
struct AxisBinding {
  std::vector<Key> negative, positive;
  std::vector<PadButton> negative_buttons, positive_buttons;
  std::optional<PadAxis> stick;
  bool invert = false;       // for sticks whose positive end is down
  double dead_zone = 0.2;    // stick travel ignored around the centre, 0..0.95
  double sensitivity = 3.0;  // units per second a held key moves the axis
  double gravity = 3.0;      // units per second it returns to 0 once released
  bool snap = true;          // pressing the opposite way jumps through 0 first
  bool operator==(const AxisBinding&) const = default;
};

struct ButtonBinding {
  std::vector<Key> keys;
  std::vector<PadButton> buttons;
  bool operator==(const ButtonBinding&) const = default;
};

struct TiltBinding {
  // With TiltSource::Keys the device leans while the steer actions' game keys are held.
  TiltSource source = TiltSource::Keys;
  double range = 0.25;  // g at full lean; the bike reaches full lock at 1/6 g
  double speed = 1.5;   // g per second the reading moves toward where it is pointed
  bool operator==(const TiltBinding&) const = default;
};

// A race action the player may bind: the key the race reads for it (`game`: the desktop key of
// the phone game's controls) and the keys and pad buttons that press that key. Fire's keys and
// buttons are the Jump button's, which the race reads as fire.
struct RaceAction {
  const char* name;  // as the settings page lists it, and the key of "actions" in input.json
  Key game;
};
// Steer left and right, gas, brake, boost, fire, weapon next and previous, camera, rider view,
// drift left and right, magnet and pause, in the order the settings page lists them.
const std::vector<RaceAction>& RaceActions();
inline constexpr const char* kFireAction = "Fire";

struct InputBindings {
  AxisBinding horizontal, vertical;
  ButtonBinding jump, back;
  // Every race action but Fire, by name: what presses its game key. A game key pressed on the
  // keyboard presses itself only while its action lists it, so a key moved elsewhere is free.
  std::map<std::string, ButtonBinding, std::less<>> actions;
  // An extra key that also presses a game key (e.g. a layout where Q sits elsewhere).
  std::map<Key, Key> key_aliases;
  // An extra gamepad button that presses a game key, beside the actions' own.
  std::map<PadButton, Key> pad_keys;
  // The keys and buttons of race action `name` (Fire's are jump's); nullptr for no such action.
  ButtonBinding* Action(std::string_view name);
  const ButtonBinding* Action(std::string_view name) const;
  TiltBinding tilt;

  static InputBindings Defaults();
  bool operator==(const InputBindings&) const = default;
};

// Reads a settings document over the defaults: what it leaves out keeps its default. On a
// mistake (bad JSON, an unknown name or field, a value out of range) returns false and says
// what and where in `error`.
bool ParseBindings(std::string_view json_text, InputBindings& out, std::string& error);
std::string BindingsToJson(const InputBindings& b);
// Test output shows bindings as their settings document.
void PrintTo(const InputBindings& b, std::ostream* os);

// $XDG_CONFIG_HOME/throttlestorm/input.json, else ~/.config/throttlestorm/input.json.
std::string DefaultBindingsPath();
// Extra gamepad mappings in SDL's database format, next to input.json.
std::string DefaultControllerDbPath();
// The bindings in `path`; the defaults when there is no such file, and the defaults with a
// logged error when it cannot be used.
InputBindings LoadBindings(const std::string& path);

}  // namespace ts::engine
