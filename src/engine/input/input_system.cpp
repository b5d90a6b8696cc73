// SPDX-License-Identifier: MIT
#include "engine/input/input_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"

namespace ts::engine {

namespace {

// Our pad enums follow SDL's order, so a cast maps them.
static_assert(static_cast<int>(PadButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
// The triggers follow as buttons of our own.
static_assert(static_cast<int>(PadButton::LeftTrigger) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1);
// Checked at the end of the list, so an enumerator added or dropped before it stops the build.
// HandleEvent indexes Pad::axes with SDL's own axis number and relies on this match.
static_assert(static_cast<int>(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

// Goes by keycode, so a key counts as the letter the player's layout gives it, not by its place on
// the board. Keys with no counterpart come back as Key::None, which HandleEvent drops.
Key FromSdl(SDL_Keycode sym) {
  // SDL's letter keycodes are the consecutive lower-case ASCII codes, so the distance from 'a'
  // carries over: SDLK_c is 2 past SDLK_a and becomes Key::A + 2. This needs Key's letters, and
  // its digits below, to stay consecutive and in order.
  if (sym >= SDLK_a && sym <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + static_cast<int>(sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + static_cast<int>(sym - SDLK_0));
  switch (sym) {
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_AC_BACK:
      return Key::Escape;  // a phone's back key
    case SDLK_RETURN:
      return Key::Return;
    // Both Enter keys become one Key and so share one slot in physical_.
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    default:
      return Key::None;
  }
}

// Fractions of full trigger travel. The gap between them keeps a jittering trigger from
// flickering: at 0.4 the button stays whatever it was.
constexpr double kTriggerDown = 0.5, kTriggerUp = 1.0 / 3;

// Names one button of one pad as a source in holders_. Keyboard sources are plain Key numbers, so
// the 2^40 base keeps the two kinds apart, and 64 ids per pad leave room for every PadButton:
// button B (1) of pad 2 is 2^40 + 129. A 32-bit pad id times 64 stays within 2^37, so it cannot
// cancel the base.
constexpr std::int64_t PadSource(std::int32_t pad, PadButton b) {
  return (std::int64_t{1} << 40) + std::int64_t{pad} * 64 + static_cast<std::int64_t>(b);
}

// Stops at the target instead of overshooting: 0.9 toward 1 by 0.3 gives 1. The step must not be
// negative.
double MoveToward(double v, double target, double step) {
  if (v < target) return std::min(v + step, target);
  return std::max(v - step, target);
}

template <class T>
bool Contains(const std::vector<T>& v, T x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// Gamepad trouble is logged and never stops construction; keyboard, mouse and touch work without
// it. The engine and its InputState are held by reference, so they must outlive the system.
InputSystem::InputSystem(Engine& engine, InputBindings bindings, bool open_devices)
    : engine_(engine),
      state_(engine.input()),
      bindings_(std::move(bindings)),
      open_devices_(open_devices) {
  // From here on controller_subsystem_ stays false, so OpenPad does nothing and pads enter pads_
  // only through their button and axis events.
  if (!open_devices_) return;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning("Gamepads are not available: {}", SDL_GetError());
    return;
  }
  // Set only after SDL started the subsystem. It allows OpenPad to work and tells the destructor
  // that there is something to quit.
  controller_subsystem_ = true;
  const std::string db = DefaultControllerDbPath();
  std::string text, why;
  const Files::Read read = Files::ReadAll(db, text, why);
  if (read == Files::Read::Ok) {
    // SDL reads straight from `text` without copying it first, so the string has to live until
    // this call returns. SDL frees the RWops itself and returns the number of mappings added, or
    // -1.
    const int added = SDL_GameControllerAddMappingsFromRW(
        SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), /*freesrc=*/1);
    if (added < 0)
      Log::Error("{}: not a game-controller mapping file ({})", db, SDL_GetError());
    else
      Log::Info("{} gamepad mappings from {}", added, db);
  } else if (read != Files::Read::Missing) {
    // A missing file is passed over in silence because extra mappings are optional.
    Log::Error("{}: {}; only SDL's own gamepad mappings are known", db, why);
  }
}

InputSystem::~InputSystem() {
  // Handles are closed before the subsystem that owns them is quit. A pad known only from its
  // events has no handle to close.
  for (auto& [id, pad] : pads_)
    if (pad.handle) SDL_GameControllerClose(pad.handle);
  pads_.clear();
  if (controller_subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void InputSystem::SetBindings(InputBindings b) {
  // Let go of everything under the old bindings, then hold again what is still held.
  for (auto& [k, sources] : holders_) state_.ReleaseGame(k);
  // The loop above calls ReleaseGame directly, not Let, because Let erases from holders_ and would
  // pull the entry out from under the iteration.
  holders_.clear();
  bindings_ = std::move(b);
  // KeyChanged ignores a key whose state does not change, so the held keys are copied and their
  // slots cleared; each then counts as a fresh press and is routed through the new bindings.
  auto physical = physical_;
  physical_.fill(false);
  for (std::size_t i = 0; i < physical.size(); ++i)
    if (physical[i]) KeyChanged(static_cast<Key>(i), true);
  for (auto& [id, pad] : pads_) {
    // The same copy and clear as for the keys. The pad is already in pads_, so PadButtonChanged
    // adds no entry while this loop walks the map.
    auto buttons = pad.buttons;
    pad.buttons.fill(false);
    for (std::size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]) PadButtonChanged(id, static_cast<PadButton>(i), true);
  }
  UpdateJump();
}

// Held keys --------------------------------------------------------------------------------

void InputSystem::Hold(Key k, std::int64_t source) {
  // A set, so a source that reaches the same key by two routes, say an action and an alias, counts
  // once.
  auto& sources = holders_[k];
  const bool was_held = !sources.empty();
  sources.insert(source);
  // Only the first source presses. If a key and a pad button both hold the same game key,
  // PressGame runs once, and ReleaseGame waits until both have let go.
  if (!was_held) state_.PressGame(k);
}

void InputSystem::Let(Key k, std::int64_t source) {
  auto it = holders_.find(k);
  // Normal when one physical key reached this game key by two routes: the first Let already
  // removed the source.
  if (it == holders_.end()) return;
  it->second.erase(source);
  if (it->second.empty()) {
    // Emptied entries are removed, so holders_ lists just the keys that are pressed, which is what
    // SetBindings releases.
    holders_.erase(it);
    state_.ReleaseGame(k);
  }
}

// A key that is no action's game key falls through to true and presses itself. For Fire, Action()
// hands back the jump binding, so jump's key list decides.
bool InputSystem::PressesItself(Key k) const {
  for (const RaceAction& a : RaceActions())
    if (a.game == k) {
      const ButtonBinding* b = bindings_.Action(a.name);
      return b && Contains(b->keys, k);
    }
  return true;
}

// One physical key may press several game keys, all under the same source number. Its release
// walks the same bindings to undo them, which is why bindings may change only through SetBindings,
// where everything held is let go first.
void InputSystem::KeyChanged(Key k, bool down) {
  auto& held = physical_[static_cast<std::size_t>(k)];
  if (held == down) return;
  held = down;
  // The keyboard state follows the physical key whatever the bindings say; the game presses below
  // go through them.
  down ? state_.PressKeyboard(k) : state_.ReleaseKeyboard(k);
  const auto source = static_cast<std::int64_t>(k);
  auto press = [&](Key game) { down ? Hold(game, source) : Let(game, source); };
  if (PressesItself(k)) press(k);
  // Here the key stands in for a different game key. The case a.game == k is left out because
  // PressesItself has just settled it. A key listed by two actions presses both.
  for (const RaceAction& a : RaceActions())
    if (const ButtonBinding* b = bindings_.Action(a.name); b && a.game != k && Contains(b->keys, k))
      press(a.game);
  if (auto it = bindings_.key_aliases.find(k); it != bindings_.key_aliases.end())
    down ? Hold(it->second, source) : Let(it->second, source);
  // Raised on the press alone; letting the key go does not touch it.
  if (down && Contains(bindings_.back.keys, k)) state_.back = true;
  UpdateJump();
}

void InputSystem::PadButtonChanged(std::int32_t pad, PadButton b, bool down) {
  // Count is the size of the button arrays, so it would index one past their end.
  if (b == PadButton::Count) return;
  // Creates the entry for a pad not seen before, so events work even when the pad was never opened
  // here.
  Pad& p = pads_[pad];
  auto& held = p.buttons[static_cast<std::size_t>(b)];
  if (held == down) return;
  held = down;
  if (down) {
    // ClosePad compares against this to tell whether the pad that went away was the one in use.
    last_pad_ = pad;
    state_.pad_button_down = PadButtonName(b);
  }
  const auto source = PadSource(pad, b);
  auto press = [&](Key game) { down ? Hold(game, source) : Let(game, source); };
  // These presses come on top of the actions' own. If both name the same game key, the shared
  // source keeps it a single hold.
  if (auto it = bindings_.pad_keys.find(b); it != bindings_.pad_keys.end()) press(it->second);
  // Fire is the Jump button, which UpdateJump follows.
  for (const RaceAction& a : RaceActions())
    if (const ButtonBinding* rb = bindings_.Action(a.name);
        rb && a.name != std::string_view(kFireAction) && Contains(rb->buttons, b))
      press(a.game);
  if (down && Contains(bindings_.back.buttons, b)) state_.back = true;
  if (down) pad_went_down_[static_cast<std::size_t>(b)] = true;
  if (b == PadButton::A) {
    // Tested before accept is refreshed on the next line, so a second pad's A, pressed while the
    // first is still held, raises no new accept_down.
    if (down && !state_.accept) state_.accept_down = true;
    // Asked of every pad again, so letting go on one leaves accept set while another still holds
    // A.
    state_.accept = AnyPadButton({PadButton::A});
  }
  UpdateJump();
}

// Works out the button afresh from what is physically held, so it may be called at any time:
// without a change it raises no edge. With a key and a pad button both on jump, letting one go
// changes nothing.
void InputSystem::UpdateJump() {
  const bool now = AnyKey(bindings_.jump.keys) || AnyPadButton(bindings_.jump.buttons);
  if (now && !state_.jump) state_.jump_down = true;
  // Letting go of the fire key or button is the desktop's lifting of a finger: the held beams
  // end on the primary pointer's release.
  if (!now && state_.jump) state_.pointer_up = true;
  // Written last, since both edge tests above compare with the previous value.
  state_.jump = now;
}

// Looks at physical keys, not at the game keys they press, so a remapped key counts by its own
// name.
bool InputSystem::AnyKey(const std::vector<Key>& keys) const {
  return std::any_of(keys.begin(), keys.end(),
                     [&](Key k) { return physical_[static_cast<std::size_t>(k)]; });
}

bool InputSystem::AnyPadButton(const std::vector<PadButton>& buttons) const {
  for (auto& [id, pad] : pads_)
    for (PadButton b : buttons)
      if (pad.buttons[static_cast<std::size_t>(b)]) return true;
  return false;
}

// Gamepads ---------------------------------------------------------------------------------

void InputSystem::OpenPad(int device_index) {
  if (!controller_subsystem_) return;
  SDL_GameController* gc = SDL_GameControllerOpen(device_index);
  if (!gc) {
    Log::Warning("Gamepad {} cannot be opened: {}", device_index, SDL_GetError());
    return;
  }
  // The device index is only a place in SDL's current list. Later events carry the instance id, so
  // pads_ is keyed by that.
  const std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  Pad& pad = pads_[id];
  if (pad.handle) {
    SDL_GameControllerClose(gc);  // already open; this was a second reference
    return;
  }
  pad.handle = gc;
  const char* name = SDL_GameControllerName(gc);
  Log::Info("Gamepad connected: {}", name ? name : "unnamed");
}

void InputSystem::ClosePad(std::int32_t instance) {
  auto it = pads_.find(instance);
  if (it == pads_.end()) return;
  // An unplugged pad lets go of everything it held.
  for (std::size_t i = 0; i < it->second.buttons.size(); ++i)
    if (it->second.buttons[i]) PadButtonChanged(instance, static_cast<PadButton>(i), false);
  it = pads_.find(instance);
  if (it->second.handle) {
    SDL_GameControllerClose(it->second.handle);
    Log::Info("Gamepad disconnected");
  }
  // With the entry gone its stick stops counting too, since StickValue walks pads_.
  pads_.erase(it);
  UpdateJump();
  state_.accept = AnyPadButton({PadButton::A});
  // Losing the pad last used raises `away`, as losing the window's focus does. Unplugging a
  // different one does not.
  if (last_pad_ == instance) {
    last_pad_.reset();
    state_.away = true;
  }
}

// Of all connected pads the stick pushed furthest counts, with its sign. No stick bound, or every
// stick inside the dead zone, gives 0.
double InputSystem::StickValue(const AxisBinding& a, bool apply_invert) const {
  if (!a.stick) return 0;
  double best = 0;
  for (auto& [id, pad] : pads_) {
    const double v = pad.axes[static_cast<std::size_t>(*a.stick)];
    const double m = std::abs(v);
    // With a dead zone of 0.2, a reading of 0.2 still counts as centred, 0.6 becomes (0.6 - 0.2) /
    // 0.8 = 0.5 and 1 stays 1. The dead zone has to stay below 1 or the divisor reaches 0.
    if (m <= a.dead_zone) continue;
    // Rescaled so the stick still reaches 1 at its end.
    const double scaled = std::copysign(std::min(1.0, (m - a.dead_zone) / (1 - a.dead_zone)), v);
    if (std::abs(scaled) > std::abs(best)) best = scaled;
  }
  return apply_invert && a.invert ? -best : best;
}

// Per frame --------------------------------------------------------------------------------

double InputSystem::StepAxis(const AxisBinding& a, double& value, double dt, double& raw) const {
  // Yields two readings: the return value eases with time, while `raw` jumps to the full value at
  // once. Opposite directions held together cancel to a target of 0, so the axis drifts back by
  // `gravity`.
  const bool pos = AnyKey(a.positive) || AnyPadButton(a.positive_buttons);
  const bool neg = AnyKey(a.negative) || AnyPadButton(a.negative_buttons);
  const double target = (pos ? 1.0 : 0.0) - (neg ? 1.0 : 0.0);
  if (target != 0) {
    // With value 0.8, target -1 and a step of 0.3, snapping gives -0.3 in this frame; without it
    // the axis would only have come down to 0.5.
    if (a.snap && value * target < 0) value = 0;
    value = MoveToward(value, target, a.sensitivity * dt);
  } else {
    value = MoveToward(value, 0, a.gravity * dt);
  }
  // A press that was let go again before this frame still counts as pressed for it.
  auto tapped = [&](const std::vector<Key>& keys, const std::vector<PadButton>& buttons) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](Key k) { return state_.key_down[static_cast<std::size_t>(k)]; }) ||
           std::any_of(buttons.begin(), buttons.end(), [&](PadButton b) {
             return pad_went_down_[static_cast<std::size_t>(b)];
           });
  };
  // A held direction outranks a tap, and of two taps the positive one wins.
  const double pressed = target != 0 ? target
                         : tapped(a.positive, a.positive_buttons)   ? 1.0
                         : tapped(a.negative, a.negative_buttons)   ? -1.0
                                                                    : 0.0;
  const double stick = StickValue(a, true);
  raw = std::abs(stick) > std::abs(pressed) ? stick : pressed;
  // The stick is not stored in `value`, so once released the axis falls straight back to the
  // smoothed key part.
  return std::abs(stick) > std::abs(value) ? stick : value;
}

void InputSystem::StepTilt(double dt) {
  const TiltBinding& t = bindings_.tilt;
  double target = tilt_x_;
  switch (t.source) {
    case TiltSource::None:
      // Leaves before acceleration is written, so a reading set elsewhere stays.
      return;
    case TiltSource::Keys: {
      auto held = [&](const char* action) {
        const ButtonBinding* b = bindings_.Action(action);
        return b && (AnyKey(b->keys) || AnyPadButton(b->buttons)) ? 1.0 : 0.0;
      };
      // Both held cancel to level. At the default range of 0.25 g and speed of 1.5 g per second,
      // full lean takes a sixth of a second.
      target = t.range * (held("Steer right") - held("Steer left"));
      break;
    }
    case TiltSource::Stick: {
      // A copy, so falling back to the left stick does not change the player's horizontal binding.
      // Its dead zone applies here; its `invert` does not, as the next call passes false.
      AxisBinding sideways = bindings_.horizontal;
      if (!sideways.stick) sideways.stick = PadAxis::LeftX;
      target = t.range * StickValue(sideways, false);
      break;
    }
    case TiltSource::Mouse:
      // Until a width is known the target stays at the present tilt. In a window 1280 wide, a
      // pointer at 960 gives 2 * 960 / 1280 - 1 = 0.5, half of the range.
      if (state_.window_width > 0)
        target =
            t.range * std::clamp(2.0 * state_.pointer.x / state_.window_width - 1.0, -1.0, 1.0);
      break;
  }
  tilt_x_ = MoveToward(tilt_x_, target, t.speed * dt);
  // The phone is held upright-ish facing the player; gravity keeps its length 1 g.
  state_.acceleration = {tilt_x_, 0.0, -std::sqrt(std::max(0.0, 1.0 - tilt_x_ * tilt_x_))};
}

void InputSystem::BeginFrame() {
  const double dt = engine_.clock().unscaled_delta;
  state_.horizontal =
      StepAxis(bindings_.horizontal, horizontal_keys_, dt, state_.nav_horizontal);
  state_.vertical = StepAxis(bindings_.vertical, vertical_keys_, dt, state_.nav_vertical);
  // Cleared only after both axes have looked at it, or a quick tap on a pad would be missed.
  pad_went_down_.fill(false);
  StepTilt(dt);
}

// Events -----------------------------------------------------------------------------------

void InputSystem::SetPointerFromWindow(std::uint32_t window_id, double x, double y,
                                       bool normalised) {
  // The pointer is kept in pixels, but SDL reports the mouse in window units. A 1600 wide window
  // with 3200 pixels gives a scale of 2, so x = 400 becomes 800.
  double scale_x = 1, scale_y = 1;
  if (SDL_Window* w = SDL_GetWindowFromID(window_id)) {
    int pw = 0, ph = 0, lw = 0, lh = 0;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    SDL_GetWindowSize(w, &lw, &lh);
    if (pw > 0 && ph > 0) {
      state_.window_width = pw;
      state_.window_height = ph;
    }
    if (!normalised && lw > 0 && lh > 0) {
      scale_x = static_cast<double>(pw) / lw;
      scale_y = static_cast<double>(ph) / lh;
    }
  }
  // Touch positions run from 0 to 1 across the window, so its pixel size is the scale. This comes
  // after the size was refreshed above; if the window was not found, the last known size serves.
  if (normalised) {
    scale_x = state_.window_width;
    scale_y = state_.window_height;
  }
  state_.pointer = {x * scale_x, y * scale_y};
}

void InputSystem::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      const Key k = FromSdl(e.key.keysym.sym);
      if (k != Key::None) KeyChanged(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry it
      SetPointerFromWindow(e.motion.windowID, e.motion.x, e.motion.y, false);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      SetPointerFromWindow(e.button.windowID, e.button.x, e.button.y, false);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Edges come only from a real change of pointer_held, so a repeated down or a stray up
      // raises nothing.
      if (down && !state_.pointer_held) state_.pointer_down = true;
      if (!down && state_.pointer_held) state_.pointer_up = true;
      state_.pointer_held = down;
      return;
    }
    case SDL_FINGERDOWN:
      if (primary_finger_) return;  // only the first finger is the pointer
      primary_finger_ = e.tfinger.fingerId;
      SetPointerFromWindow(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
      state_.pointer_down = true;
      state_.pointer_held = true;
      state_.finger_down = true;
      return;
    case SDL_FINGERMOTION:
      // An empty primary_finger_ equals no id, so motion is ignored until a finger has gone down.
      if (primary_finger_ == e.tfinger.fingerId)
        SetPointerFromWindow(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
      return;
    case SDL_FINGERUP:
      if (primary_finger_ != e.tfinger.fingerId) return;
      SetPointerFromWindow(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
      // The next finger to go down becomes the pointer. One already resting on the screen is not
      // promoted.
      primary_finger_.reset();
      state_.pointer_up = true;
      state_.pointer_held = false;
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // When a device is added, `which` is a device index; in the removal event and all others it
      // is the instance id. The two must not be mixed.
      OpenPad(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(e.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // SDL's buttons past the D-pad (paddles, touchpad) are none of ours.
      if (e.cbutton.button <= static_cast<int>(PadButton::DPadRight))
        PadButtonChanged(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                         e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < static_cast<int>(PadAxis::Count)) {
        // SDL's range is -32768 to 32767, so the lowest value would land just below -1 without the
        // clamp.
        const double v = std::clamp(e.caxis.value / 32767.0, -1.0, 1.0);
        pads_[e.caxis.which].axes[e.caxis.axis] = v;
        const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
        if (left || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
          const PadButton b = left ? PadButton::LeftTrigger : PadButton::RightTrigger;
          const bool held = pads_[e.caxis.which].buttons[static_cast<std::size_t>(b)];
          // Down past halfway, up below a third: a trigger resting near the middle holds.
          if (held ? v < kTriggerUp : v > kTriggerDown) PadButtonChanged(e.caxis.which, b, !held);
        }
      }
      return;
    case SDL_JOYDEVICEADDED:
      // Joysticks with a mapping arrive as SDL_CONTROLLERDEVICEADDED; this branch only tells the
      // player why one without is ignored.
      if (controller_subsystem_ && !SDL_IsGameController(e.jdevice.which)) {
        const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
        Log::Warning("Joystick '{}' has no gamepad mapping; add one to {}", name ? name : "?",
                     DefaultControllerDbPath());
      }
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state_.away = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        if (SDL_Window* w = SDL_GetWindowFromID(e.window.windowID))
          SDL_GetWindowSizeInPixels(w, &state_.window_width, &state_.window_height);
      return;
    default:
      return;
  }
}

InputSystem& AddInputSystem(Engine& engine) {
  auto sys = std::make_unique<InputSystem>(engine, LoadBindings(DefaultBindingsPath()), true);
  // Taken before the pointer is moved into the engine, which owns the system from then on.
  InputSystem& ref = *sys;
  engine.AddSystem(std::move(sys));
  return ref;
}

}  // namespace ts::engine
