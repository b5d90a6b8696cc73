// SPDX-License-Identifier: MIT
// The input the game reads this frame. Backends (window events, the sim script) write it
// between frames; the engine clears the one-frame edges after each frame.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace ts::engine {

struct InputState {
  // The game's keys: a key bound to a race action presses that action's own key (Boost moved
  // to K: K holds LeftShift, and LeftShift itself holds nothing).
  std::array<bool, static_cast<std::size_t>(Key::Count)> held{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> down{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> up{};
  // The keyboard's own keys, whatever the race makes of them: the interface's Tab, Shift,
  // caret and Return keys read these, so a rebound race action takes none of their uses.
  std::array<bool, static_cast<std::size_t>(Key::Count)> key_held{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> key_down{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> key_up{};
  double horizontal = 0, vertical = 0;
  // The same axes as pressed this frame, before the keys' smoothing: a tap that lets go before
  // the smoothed axis gets far still moves a menu's focus.
  double nav_horizontal = 0, nav_vertical = 0;
  bool jump = false, jump_down = false;
  Vec3 acceleration{0, 0, -1};
  // Primary pointer (mouse or first touch) in window pixels, y down from the top.
  Vec2 pointer;
  bool pointer_held = false;
  bool pointer_down = false;  // went down this frame
  bool pointer_up = false;    // went up this frame
  bool finger_down = false;   // a finger (never the mouse) touched the screen this frame
  // The drawable size the pointer coordinates refer to (0 in a headless run).
  int window_width = 0, window_height = 0;
  bool back = false;
  // A gamepad's A, which presses the focused button whatever the race's fire is bound to.
  bool accept = false, accept_down = false;
  // The gamepad button pressed this frame, by its name in input.json ("dpleft"), or "".
  std::string_view pad_button_down;
  // This frame the window lost the focus, or the gamepad last used was unplugged.
  bool away = false;

  // A key of the keyboard, the game's and the keyboard's alike (a script or test pressing it).
  void Press(Key k);
  void Release(Key k);
  // Only the game's key, or only the keyboard's (a window's input system, which maps one to
  // the other through the bindings).
  void PressGame(Key k);
  void ReleaseGame(Key k);
  void PressKeyboard(Key k);
  void ReleaseKeyboard(Key k);
  // Clears what lasts one frame only.
  void EndFrame();
};

// The input of the running game.
InputState& CurrentInput();

}  // namespace ts::engine
