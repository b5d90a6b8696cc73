// SPDX-License-Identifier: MIT
#include <algorithm>

#include "engine/input_state.h"

#include <cstring>

#include <string>
#include "engine/engine.h"

namespace ts {

namespace {
// clang-format off
constexpr std::string_view kNames[] = {
    "None", "LeftControl", "LeftShift", "Space", "Escape", "Return", "Backspace", "Tab",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
    "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "RightShift", "RightControl", "LeftAlt", "RightAlt",
    "PageUp", "PageDown"};
// clang-format on
static_assert(std::size(kNames) == static_cast<std::size_t>(Key::Count));

std::size_t Index(Key k) {
  return static_cast<std::size_t>(k);
}
}  // namespace

bool ParseKeyName(std::string_view name, Key& out) {
  // The search starts at 1, so "None" is not accepted as a key name: it returns false and leaves
  // `out` untouched.
  for (std::size_t i = 1; i < std::size(kNames); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Key>(i);
      return true;
    }
  }
  // Single letters also in lower case.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
    // Relies on the letters being consecutive in Key: 'c' - 'a' is 2, so "c" gives the key two
    // after A, which is C.
    out = static_cast<Key>(Index(Key::A) + static_cast<std::size_t>(name[0] - 'a'));
    return true;
  }
  return false;
}

std::string_view KeyName(Key k) {
  // Key::Count has an index equal to the size of the table, so it falls through to "None" instead
  // of reading past the end.
  return Index(k) < std::size(kNames) ? kNames[Index(k)] : "None";
}

namespace engine {

// Sets both sets of arrays, so the race and the interface both see the key, with no binding
// applied.
void InputState::Press(Key k) {
  PressGame(k);
  PressKeyboard(k);
}

void InputState::Release(Key k) {
  ReleaseGame(k);
  ReleaseKeyboard(k);
}

void InputState::PressKeyboard(Key k) {
  if (k == Key::None || k == Key::Count) return;
  // The edge is set only when the key was not already held, so a repeated press without a release
  // in between gives no second key_down.
  if (!key_held[Index(k)]) key_down[Index(k)] = true;
  key_held[Index(k)] = true;
}

void InputState::ReleaseKeyboard(Key k) {
  if (k == Key::None || k == Key::Count) return;
  if (key_held[Index(k)]) key_up[Index(k)] = true;
  key_held[Index(k)] = false;
}

void InputState::PressGame(Key k) {
  // Key::Count would index one past the end of the arrays, and None must never read as held.
  if (k == Key::None || k == Key::Count) return;
  if (!held[Index(k)]) down[Index(k)] = true;
  held[Index(k)] = true;
  // Outside the held check above, so every Escape press sets `back` again, even while the key is
  // still held.
  if (k == Key::Escape) back = true;
}

void InputState::ReleaseGame(Key k) {
  if (k == Key::None || k == Key::Count) return;
  // A release with no press before it raises neither `up` nor pointer_up.
  if (held[Index(k)]) {
    up[Index(k)] = true;
    // Space fires in the race; its release ends held beams as a lifted finger does.
    if (k == Key::Space) pointer_up = true;
  }
  held[Index(k)] = false;
}

// Clears the edges but leaves held keys, axes and `jump` as they are. A key pressed and released
// before this runs shows both `down` and `up` with `held` already false, so a quick tap is not
// lost.
void InputState::EndFrame() {
  down.fill(false);
  up.fill(false);
  key_down.fill(false);
  key_up.fill(false);
  jump_down = false;
  pointer_down = false;
  pointer_up = false;
  finger_down = false;
  back = false;
  accept_down = false;
  away = false;
  pad_button_down = {};
}

InputState& CurrentInput() {
  return Engine::Get().input();
}

}  // namespace engine

namespace Input {
namespace {
const engine::InputState& In() {
  return engine::CurrentInput();
}
}  // namespace
bool GetKey(Key k) {
  // The index is not checked here or in the getters below, so `k` must be less than Key::Count.
  // None reads slot 0, which the press methods never set.
  return In().held[Index(k)];
}
bool GetKeyDown(Key k) {
  return In().down[Index(k)];
}
bool GetKeyUp(Key k) {
  return In().up[Index(k)];
}
bool GetKeyboardKeyDown(Key k) {
  return In().key_down[Index(k)];
}
double GetAxis(std::string_view name) {
  if (name == "Horizontal") return In().horizontal;
  if (name == "Vertical") return In().vertical;
  // An unknown axis name reads as centred instead of failing.
  return 0;
}
bool GetButton(std::string_view name) {
  return name == "Jump" && In().jump;
}
bool GetButtonDown(std::string_view name) {
  return name == "Jump" && In().jump_down;
}
Vec3 acceleration() {
  return In().acceleration;
}
bool GetPointerUp() {
  return In().pointer_up;
}
bool BackPressed() {
  return In().back;
}
std::string_view GetPadButtonDown() {
  return In().pad_button_down;
}
bool PlayerAway() {
  return In().away;
}
bool TouchBegan() {
  return In().finger_down;
}
bool KeyOrPadPressed() {
  const engine::InputState& in = In();
  // Reads only one-frame edges, so a key held since an earlier frame does not count as a new
  // press.
  return in.jump_down || in.back || std::find(in.down.begin(), in.down.end(), true) != in.down.end();
}
}  // namespace Input
}  // namespace ts
