// SPDX-License-Identifier: MIT
// The sim input script: one event per line, "<run time in seconds> <event> [arguments]".
// Events: a race-interface button handler by name, "tilt X" (the sideways acceleration, held
// until the next tilt), "key NAME" (pressed for one frame), "key NAME down|up" (held between
// the two), "button PATH press|release|click" (an on-screen button, as a pointer would),
// "jump down|up" (the Jump button, a gamepad's A), "back" (the back button), "finger" (a finger touched
// the screen: the race shows its on-screen driving buttons), "frame DT" (frames
// from here on last DT seconds) and "end" (the run stops here). Menu page operations are handlers
// too, some with a number ("Challengeclicked 3"), and so are the publisher popups' (claimBtnClick,
// "StarClick N", RateClick, ThankYouClick, ShareClick, WatchVideoClick, MenuAdClick, Close on the
// popup showing); "notification open N" opens the tray's Nth notification (from 1); "type TEXT"
// types into the input field that has focus (else the first one showing). For the bike model's
// test track: "axis Horizontal|Vertical V" (held until the next), "hold NAME" / "release NAME"
// (Jump, LeftShift, RightShift), "touch accelFwd|accelBack|steerAmount|brake|shift V" (what the
// on-screen pad writes) and "crash 0|1".
// Before the first event, "flags ..." gives race flags and "store KEY int|text VALUE" a stored
// value the run starts with (a recording's header). '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/settings_store.h"
#include "platform/input.h"

namespace ts {
class GameObject;
class Button;
}  // namespace ts

namespace ts::game {

struct ScriptEvent {
  enum class Kind {
    Handler,
    Tilt,
    Key,
    Button,
    Jump,
    Back,
    Finger,
    Notification,
    Frame,
    End,
    Type,
    Axis,
    Hold,
    Touch,
    Crash
  };
  enum class KeyAction { Tap, Down, Up };
  enum class ButtonAction { Press, Release, Click };
  double time = 0;  // run time: the sum of the frame times before the frame it falls in
  Kind kind = Kind::Handler;
  std::string handler;                    // Handler: its name; Button: the button's object path
  double tilt = 0;                        // Tilt: the reading
  Key key = Key::None;                    // Key
  KeyAction key_action = KeyAction::Tap;  // Key; Jump: Down or Up
  ButtonAction button_action = ButtonAction::Press;
  double frame_dt = 0;        // Frame
  std::string name;           // Axis: the axis; Hold: the button or key; Touch: the pad's field
  double value = 0;           // Axis, Touch, Crash (0 or 1); Hold: 1 held, 0 released
  // Handler: the page operation's number ("Challengeclicked 3"); Notification: the tray's
  // entry, from 1.
  std::optional<int> number;
  std::string text;           // Type: the text
  int line = 0;
};

struct InputScript {
  std::vector<ScriptEvent> events;
  std::vector<std::string> flags;  // the words of the header's "flags" lines
  int flags_line = 0;              // the first of them, for messages
  std::vector<std::pair<std::string, engine::StoredValue>> store;
  int store_line = 0;  // the first "store" line, for messages
};

// The race interface's button handlers and the menu's page operations a script may press.
const std::vector<std::string_view>& ScriptHandlers();
// The page operations that take a number.
const std::vector<std::string_view>& ScriptNumberedHandlers();

// Parses `text` (from `file`, for messages). On the first bad line returns false and sets
// `error` to "file:line: reason".
bool ParseInputScript(std::string_view file, std::string_view text, InputScript& out,
                      std::string& error);
// The events only; a header is accepted and dropped.
bool ParseInputScript(std::string_view file, std::string_view text, std::vector<ScriptEvent>& out,
                      std::string& error);

// A word as a script writes it: bytes other than letters, digits and "_.:+,=-" as %XX, and
// the empty word as "%".
std::string EncodeScriptWord(std::string_view word);
// A button's path as a script writes it: its object's and parents' names, root first, each
// encoded, joined by '/'.
std::string ButtonPath(const GameObject& button);
// The active button at `path` in the running scene, or null.
Button* FindScriptButton(std::string_view path);

// Presses a handler on whichever active component of the running scene declares it (a menu
// page on its way out is passed over); false when none does.
bool PressScriptHandler(const std::string& name);
// A page operation with its number, on the page showing it; false when none is.
bool PressScriptHandler(const std::string& name, int number);
// Types `text` into the focused input field, else the first one showing; false when none is.
bool TypeScriptText(const std::string& text);

}  // namespace ts::game
