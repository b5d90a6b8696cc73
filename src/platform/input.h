// SPDX-License-Identifier: MIT
// Player input as the game reads it: keys, named axes and buttons, the tilt sensor, the
// primary pointer and the platform back key. A window feeds it from SDL; a headless run feeds
// it from the sim input script.
#pragma once

#include <string_view>

#include "platform/math.h"

namespace ts {

// clang-format off
enum class Key {
  None,
  LeftControl, LeftShift, Space, Escape, Return, Backspace, Tab,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  RightShift, RightControl, LeftAlt, RightAlt,
  PageUp, PageDown,
  Count
};
// clang-format on

// "LeftControl", "Q", "LeftArrow", "7", ...; false for an unknown name.
bool ParseKeyName(std::string_view name, Key& out);
std::string_view KeyName(Key k);

namespace Input {

// The game's keys: a key a race action was moved to presses that action's key in its place.
bool GetKey(Key k);      // held
bool GetKeyDown(Key k);  // went down this frame
bool GetKeyUp(Key k);    // went up this frame
// The keyboard's own key went down this frame, whatever race action was moved onto or off it
// (a page waiting for the key to bind reads this).
bool GetKeyboardKeyDown(Key k);
// "Horizontal" and "Vertical": -1..1.
double GetAxis(std::string_view name);
// "Jump".
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
// The device's acceleration sensor in g; x is the sideways tilt the bike steers by.
Vec3 acceleration();
// The primary pointer (touch or mouse) was released this frame.
bool GetPointerUp();
// The platform back key (Escape, a gamepad's back button) went down this frame.
bool BackPressed();
// The gamepad button pressed this frame by its name in input.json ("dpleft"), or "": a settings
// page binds the next button pressed.
std::string_view GetPadButtonDown();
// The player looked away this frame: the window lost the focus, or the gamepad last used was
// unplugged (a race pauses on it when the player's settings say so).
bool PlayerAway();
// A finger touched the screen this frame (a mouse button never counts).
bool TouchBegan();
// A key, or a gamepad button that reaches the game (bound to a key, Jump or back), went down
// this frame.
bool KeyOrPadPressed();

}  // namespace Input
}  // namespace ts
