// SPDX-License-Identifier: MIT
// The input system of a window run: turns SDL's keyboard, mouse, touch and game-controller
// events into the InputState the game reads, through remappable bindings, and stands in for
// a phone's tilt sensor on the desktop.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "engine/engine.h"
#include "engine/input/input_bindings.h"

struct _SDL_GameController;

namespace ts::engine {

class InputSystem : public System {
 public:
  Phase phase() const override { return Phase::Input; }
  const char* name() const override { return "input"; }
  // With `open_devices` the system starts SDL's game-controller support and opens gamepads
  // as they are plugged in; without it (tests) it reads whatever events it is given.
  InputSystem(Engine& engine, InputBindings bindings, bool open_devices);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  void HandleEvent(const SDL_Event& e) override;
  // Axes, the tilt reading and held buttons for the frame that begins.
  void BeginFrame() override;

  const InputBindings& bindings() const { return bindings_; }
  void SetBindings(InputBindings b);
  // Gamepads that have sent anything and are not unplugged.
  std::size_t padCount() const { return pads_.size(); }

 private:
  struct Pad {
    _SDL_GameController* handle = nullptr;
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> buttons{};
    std::array<double, static_cast<std::size_t>(PadAxis::Count)> axes{};  // -1..1
  };
  // Logical keys are held while any of their sources (a physical key, a pad button) is.
  void Hold(Key k, std::int64_t source);
  void Let(Key k, std::int64_t source);
  void KeyChanged(Key k, bool down);
  // Whether the key, pressed on the keyboard, presses itself: a race action's game key does only
  // while that action lists it.
  bool PressesItself(Key k) const;
  void PadButtonChanged(std::int32_t pad, PadButton b, bool down);
  void OpenPad(int device_index);
  void ClosePad(std::int32_t instance);
  void UpdateJump();
  bool AnyKey(const std::vector<Key>& keys) const;
  bool AnyPadButton(const std::vector<PadButton>& buttons) const;
  double StickValue(const AxisBinding& a, bool apply_invert) const;
  // The smoothed axis; `raw` gets it as pressed now.
  double StepAxis(const AxisBinding& a, double& value, double dt, double& raw) const;
  void StepTilt(double dt);
  void SetPointerFromWindow(std::uint32_t window_id, double x, double y, bool normalised);

  Engine& engine_;
  InputState& state_;
  InputBindings bindings_;
  bool open_devices_;
  bool controller_subsystem_ = false;
  std::array<bool, static_cast<std::size_t>(Key::Count)> physical_{};
  std::map<Key, std::set<std::int64_t>> holders_;
  std::map<std::int32_t, Pad> pads_;
  double horizontal_keys_ = 0, vertical_keys_ = 0;  // smoothed key part of each axis
  // Pad buttons that went down since the last frame began (a tap may end before it does).
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> pad_went_down_{};
  double tilt_x_ = 0;
  std::optional<std::int64_t> primary_finger_;
  std::optional<std::int32_t> last_pad_;  // the pad that pressed a button last
};

// Adds the input system with the player's bindings (DefaultBindingsPath()) and gamepads.
InputSystem& AddInputSystem(Engine& engine);

}  // namespace ts::engine
