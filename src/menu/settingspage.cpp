// SPDX-License-Identifier: MIT
#include "menu/settingspage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menu/menupage.h"
#include "menu/qualitysettingsingame.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/playersettings.h"
#include "platform/render.h"

namespace ts {

// Runs a tabbed settings page over the stored PlayerSettings. A value control copies the current
// values, edits the copy, hands it back with Set, and has Refreshsettings redraw the labels from
// what is stored. Bindings take a second path: Remapkey marks a row in waiting_, Update sends the
// next press to Keypressed or Padpressed, and the text the bind returns goes to Warn. The sound
// switch works on the static IsMute, which Awake loads and KeepMute writes back.
bool Settingspage::IsMute = false;
Handle<Settingspage> Settingspage::Obj;

Settingspage::Settingspage() {
  BindPage("Settingsup", &Settingspage::Settingsup, "SettingsDown", &Settingspage::SettingsDown);
  Bind("ShowMenunow", &Settingspage::ShowMenunow);
  Bind("Soundonfunc", &Settingspage::Soundonfunc);
  Bind("Soundofffunc", &Settingspage::Soundofffunc);
  Bind("CheckSoundStatus", &Settingspage::CheckSoundStatus);
  Bind("Volumeup", &Settingspage::Volumeup);
  Bind("Volumedown", &Settingspage::Volumedown);
  Bind("Windowmodeclicked", &Settingspage::Windowmodeclicked);
  Bind("Qualityclicked", &Settingspage::Qualityclicked);
  Bind("Steeringclicked", &Settingspage::Steeringclicked);
  Bind("Windowsizeclicked", &Settingspage::Windowsizeclicked);
  Bind("Displayclicked", &Settingspage::Displayclicked);
  Bind("Scaleclicked", &Settingspage::Scaleclicked);
  Bind("Autopauseclicked", &Settingspage::Autopauseclicked);
  Bind("Resetbindingsclicked", &Settingspage::Resetbindingsclicked);
  Bind("Touchbuttonsclicked", &Settingspage::Touchbuttonsclicked);
  Bind("Vsyncclicked", &Settingspage::Vsyncclicked);
  Bind("Framecapclicked", &Settingspage::Framecapclicked);
}

void Settingspage::Awake() {
  // Obj is set although the page hides itself at once, so that other pages can still find it and
  // open it.
  Obj = this;
  // The sound switch is remembered across starts.
  IsMute = PlayerSettings::Get().mute;
  gameObject().SetActive(false);
}

// Reopens on the tab shown last, because tab_ survives closing. CheckSoundStatus has its own call
// here since Refreshsettings leaves the two sound buttons alone.
void Settingspage::Settingsup() {
  Openpage();
  CheckSoundStatus();
  waiting_ = -1;
  Warn("");
  Showtab(tab_);
}

// An index outside Tabpanels changes nothing. Switching tabs drops a waiting row, so a key pressed
// on the new tab is not bound to a row on the old one. The panel, button and focus lists are each
// bounded by their own size, so a shorter one does no harm.
void Settingspage::Showtab(int tab) {
  if (tab < 0 || tab >= static_cast<int>(Tabpanels.size())) return;
  tab_ = tab;
  waiting_ = -1;
  for (std::size_t i = 0; i < Tabpanels.size(); ++i)
    if (GameObject* o = Tabpanels[i].Get()) o->SetActive(static_cast<int>(i) == tab);
  for (std::size_t i = 0; i < Tabbuttons.size(); ++i)
    if (Image* im = Tabbuttons[i].Get()) {
      im->color = static_cast<int>(i) == tab ? Color(0.98f, 0.76f, 0.18f, 1)
                                             : Color(0.36f, 0.38f, 0.44f, 1);
      // The label keeps reading on the lit tab and the plain ones alike.
      if (Text* label = im->gameObject().GetComponentInChildren<Text>())
        label->color = InkOn(im->color);
    }
  // Without an entry for this tab, Firstfocus keeps the control it had.
  if (static_cast<std::size_t>(tab) < Tabfocus.size())
    if (Selectable* s = Tabfocus[static_cast<std::size_t>(tab)].Get()) Firstfocus = s;
  Warn("");
  Refreshsettings();
}

// The base class's update is skipped while a row waits. The keyboard is scanned before the
// gamepad, so a frame with both presses binds the key, and the scan starts at 1, leaving out the
// key numbered 0.
void Settingspage::Update() {
  if (waiting_ < 0) {
    Menupanel::Update();
    return;
  }
  // While a row waits, a key or gamepad button press is its new binding, not a page's; Escape
  // gives up. The key as on the keyboard: one a race action was moved to also presses that
  // action's key, which must not be what gets bound.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    if (Input::GetKeyboardKeyDown(static_cast<Key>(k))) {
      Keypressed(static_cast<Key>(k));
      return;
    }
  if (const std::string_view pad = Input::GetPadButtonDown(); !pad.empty()) Padpressed(pad);
}

// The wait ends before anything is checked, so no way out of here leaves a row listening. The
// "back" and "guide" buttons cancel without binding, and the refresh then replaces the prompt with
// the binding still in force.
void Settingspage::Padpressed(std::string_view pad) {
  const int row = waiting_;
  waiting_ = -1;
  if (row < 0 || row >= static_cast<int>(Bindingrows.size()) || pad == "back" || pad == "guide") {
    Refreshsettings();
    return;
  }
  Warn(PlayerSettings::BindPad(Bindingrows[static_cast<std::size_t>(row)].action, pad));
  Refreshsettings();
}

// Takes the same course as Padpressed, with Escape to cancel. waiting_ has to be cleared before
// Refreshsettings runs, or the row would go on reading PRESS A KEY.
void Settingspage::Keypressed(Key k) {
  const int row = waiting_;
  waiting_ = -1;
  if (row < 0 || row >= static_cast<int>(Bindingrows.size()) || k == Key::Escape) {
    Refreshsettings();
    return;
  }
  Warn(PlayerSettings::BindKey(Bindingrows[static_cast<std::size_t>(row)].action, k));
  Refreshsettings();
}

// Callers can pass a bind's result straight in: a message is shown, and an empty string clears and
// hides the last one.
void Settingspage::Warn(const std::string& warning) {
  if (Text* t = Warningtext.Get()) {
    t->text = warning;
    t->gameObject().SetActive(!warning.empty());
  }
}

void Settingspage::Refreshsettings() {
  const PlayerSettings::Values& v = PlayerSettings::Get();
  // Rounds instead of cutting: 0.29 * 100 is 28.999999999999996 in doubles and must read 29 %.
  auto per_cent = [](double x) {
    return std::to_string(static_cast<int>(std::lround(x * 100))) + " %";
  };
  for (const Volumerow& r : Volumes) {
    // A row whose value pointer was never set is passed over, since reading through a null member
    // pointer is undefined.
    if (!r.value) continue;
    if (ScrollBar* bar = r.Bar.Get()) bar->SetValue(v.*r.value);
    if (Text* t = r.Valuetext.Get()) t->text = per_cent(v.*r.value);
  }
  if (ScrollBar* bar = Volumebar.Get()) bar->SetValue(v.volume);
  if (Text* t = Volumetext.Get()) t->text = per_cent(v.volume);
  if (Text* t = Windowtext.Get()) t->text = v.fullscreen ? "FULL SCREEN" : "WINDOW";
  if (Text* t = Sizetext.Get())
    t->text = std::to_string(v.window_width) + " x " + std::to_string(v.window_height);
  // Displays are stored from 0 and shown from 1. The total is never less than the stored number,
  // so display 2 with only one screen connected reads DISPLAY 3 OF 3.
  if (Text* t = Displaytext.Get())
    t->text = "DISPLAY " + std::to_string(v.display + 1) + " OF " +
              std::to_string(std::max(Screen::displayCount(), v.display + 1));
  if (Text* t = Qualitytext.Get()) t->text = std::string(PlayerSettings::QualityName(v.quality));
  if (Text* t = Scaletext.Get()) t->text = std::to_string(v.interface_scale) + " %";
  if (Text* t = Steeringtext.Get()) t->text = std::string(PlayerSettings::SteeringName(v.steering));
  if (Text* t = Autopausetext.Get()) t->text = v.autopause ? "ON" : "OFF";
  if (Text* t = Touchbuttonstext.Get())
    t->text = v.touch_buttons ? "BUTTONS ALWAYS" : "BUTTONS ON TOUCH";
  if (Text* t = Vsynctext.Get()) t->text = v.vsync ? "VSYNC ON" : "VSYNC OFF";
  if (Text* t = Framecaptext.Get())
    t->text = v.frame_cap > 0 ? "CAP " + std::to_string(v.frame_cap) : std::string("NO CAP");
  // The waiting row shows a prompt in both its texts, because either a key or a button ends the
  // wait.
  for (std::size_t i = 0; i < Bindingrows.size(); ++i) {
    const Bindingrow& r = Bindingrows[i];
    auto shown = [](std::string s) { return s.empty() ? std::string("NONE") : s; };
    if (Text* t = r.Keytext.Get())
      t->text = static_cast<int>(i) == waiting_ ? std::string("PRESS A KEY")
                                                : shown(PlayerSettings::KeyOf(r.action));
    if (Text* t = r.Padtext.Get())
      t->text = static_cast<int>(i) == waiting_ ? std::string("OR A BUTTON")
                                                : shown(PlayerSettings::PadOf(r.action));
  }
}

// The edit works on a copy, so nothing changes until Set receives the whole set of values. A plain
// function pointer is taken, so the lambdas passed in cannot capture anything.
void Settingspage::Change(void (*edit)(PlayerSettings::Values&)) {
  PlayerSettings::Values v = PlayerSettings::Get();
  edit(v);
  PlayerSettings::Set(v);
  Refreshsettings();
}

void Settingspage::Volumechanged(double value) {
  PlayerSettings::Values v = PlayerSettings::Get();
  // A value within 1e-9 of the stored one is neither written nor redrawn. Refreshsettings sets the
  // bar itself, so a bar that reported this back as a change would stop here instead of going
  // round again.
  if (std::abs(v.volume - value) < 1e-9) return;
  v.volume = value;
  PlayerSettings::Set(v);
  Refreshsettings();
}

// Moves by a tenth and lands on a whole tenth: 0.34 gives round(4.4) / 10 = 0.4, and 0.37 gives
// round(4.7) / 10 = 0.5. At full volume the 1.1 is held to 1, which Volumechanged then ignores.
void Settingspage::Volumeup() {
  Volumechanged(std::min(1.0, std::round(PlayerSettings::Get().volume * 10 + 1) / 10));
}

// The same step downwards: 0.34 gives round(2.4) / 10 = 0.2, and at 0 the -0.1 is held to 0.
void Settingspage::Volumedown() {
  Volumechanged(std::max(0.0, std::round(PlayerSettings::Get().volume * 10 - 1) / 10));
}

void Settingspage::Groupvolumechanged(int row, double value) {
  if (row < 0 || row >= static_cast<int>(Volumes.size()) || !Volumes[row].value) return;
  PlayerSettings::Values v = PlayerSettings::Get();
  // This refers into the local copy, so assigning to it alters v and not yet the stored settings.
  double& field = v.*Volumes[row].value;
  if (std::abs(field - value) < 1e-9) return;
  field = value;
  PlayerSettings::Set(v);
  Refreshsettings();
}

// tenths carries the sign: 0.7 with -1 gives round(6) / 10 = 0.6. The row is checked here as well
// as in Groupvolumechanged, because Volumes[row] is already read before that call.
void Settingspage::Groupvolumestep(int row, int tenths) {
  if (row < 0 || row >= static_cast<int>(Volumes.size()) || !Volumes[row].value) return;
  const double now = PlayerSettings::Get().*Volumes[row].value;
  Groupvolumechanged(row, std::clamp(std::round(now * 10 + tenths) / 10, 0.0, 1.0));
}

void Settingspage::Windowmodeclicked() {
  Change([](PlayerSettings::Values& v) { v.fullscreen = !v.fullscreen; });
  Device::SetWindowModeChosen(true);  // the player's choice wins over the first-start switch
}

void Settingspage::Windowsizeclicked() {
  Change([](PlayerSettings::Values& v) {
    const auto& sizes = PlayerSettings::WindowSizes();
    const std::pair<int, int> now{v.window_width, v.window_height};
    auto it = std::find(sizes.begin(), sizes.end(), now);
    // The last size wraps to the first, and a size not in the list also starts there. The end is
    // tested first because stepping past it is not allowed, and the list must not be empty since
    // the result is dereferenced.
    it = it == sizes.end() || it + 1 == sizes.end() ? sizes.begin() : it + 1;
    v.window_width = it->first;
    v.window_height = it->second;
  });
}

void Settingspage::Displayclicked() {
  Change([](PlayerSettings::Values& v) {
    // A stored index beyond the connected screens returns to the first: with two screens 0 goes to
    // 1, while 1 or 5 goes to 0.
    v.display = v.display + 1 >= Screen::displayCount() ? 0 : v.display + 1;
  });
}

void Settingspage::Qualityclicked() {
  Change([](PlayerSettings::Values& v) {
    using Q = PlayerSettings::Quality;
    // Steps through the enum by number, so Automatic has to sit one below the lowest named level
    // for the round to reach them all.
    v.quality =
        v.quality == Q::High ? Q::Automatic : static_cast<Q>(static_cast<int>(v.quality) + 1);
  });
  // Automatic is the game's rule by memory; a named level the player's settings apply.
  if (PlayerSettings::Get().quality == PlayerSettings::Quality::Automatic)
    Device::SetQualityLevel(QualitySettingsInGame::Automaticlevel(Device::systemMemorySize()),
                            false);
}

void Settingspage::Scaleclicked() {
  Change([](PlayerSettings::Values& v) {
    const auto& scales = PlayerSettings::InterfaceScales();
    // Finds the first scale above the current one, so a value between two entries moves up to the
    // next: with 100 and 125 listed, 110 goes to 125. The list must be in ascending order and not
    // empty.
    auto it = std::upper_bound(scales.begin(), scales.end(), v.interface_scale);
    v.interface_scale = it == scales.end() ? scales.front() : *it;
  });
}

void Settingspage::Steeringclicked() {
  Change([](PlayerSettings::Values& v) {
    // The 3 is the number of steering sources; another one would be out of reach until this is
    // raised.
    v.steering = static_cast<PlayerSettings::Steering>((static_cast<int>(v.steering) + 1) % 3);
  });
}

void Settingspage::Autopauseclicked() {
  Change([](PlayerSettings::Values& v) { v.autopause = !v.autopause; });
}

// Bindings are reset through their own call and not through Change, so the redraw has to be asked
// for here.
void Settingspage::Resetbindingsclicked() {
  waiting_ = -1;
  PlayerSettings::ResetBindings();
  Warn("");
  Refreshsettings();
}

void Settingspage::Touchbuttonsclicked() {
  Change([](PlayerSettings::Values& v) { v.touch_buttons = !v.touch_buttons; });
}

void Settingspage::Vsyncclicked() {
  Change([](PlayerSettings::Values& v) { v.vsync = !v.vsync; });
}

void Settingspage::Framecapclicked() {
  Change([](PlayerSettings::Values& v) {
    const std::vector<int>& caps = PlayerSettings::FrameCaps();
    const auto at = std::find(caps.begin(), caps.end(), v.frame_cap);
    // A cap that is not in the list restarts at the front, as does the last one.
    v.frame_cap = at == caps.end() || at + 1 == caps.end() ? caps.front() : *(at + 1);
  });
}

// Only marks the row; the binding is made when Update sees a press. Calling it again for another
// row moves the wait there.
void Settingspage::Remapkey(int row) {
  if (row < 0 || row >= static_cast<int>(Bindingrows.size())) return;
  waiting_ = row;
  Warn("");
  Refreshsettings();
}

// Binds at once without waiting, going from the action's present button to the one NextPad names
// after it.
void Settingspage::Remappad(int row) {
  if (row < 0 || row >= static_cast<int>(Bindingrows.size())) return;
  const std::string& action = Bindingrows[static_cast<std::size_t>(row)].action;
  Warn(PlayerSettings::BindPad(action, PlayerSettings::NextPad(PlayerSettings::PadOf(action))));
  Refreshsettings();
}

void Settingspage::SettingsDown() {
  Closepage();
}

void Settingspage::ShowMenunow() {
  Goto(&Settingspage::SettingsDown, Menupage::Obj.Get(), "Menupageup");
}

// IsMute is set before CheckSoundStatus, which reads it to choose the button to show.
void Settingspage::Soundonfunc() {
  IsMute = false;
  CheckSoundStatus();
  AudioListener::SetVolume(1);
  KeepMute();
}

void Settingspage::Soundofffunc() {
  IsMute = true;
  AudioListener::SetVolume(0);
  CheckSoundStatus();
  KeepMute();
}

// Stores only a real change, so repeating the same choice writes nothing. No redraw follows, as no
// text in Refreshsettings depends on the mute state.
void Settingspage::KeepMute() {
  PlayerSettings::Values v = PlayerSettings::Get();
  if (v.mute == IsMute) return;
  v.mute = IsMute;
  PlayerSettings::Set(v);
}

void Settingspage::CheckSoundStatus() {
  GameObject* off = Soundoff.Get();
  GameObject* on = Soundon.Get();
  // Read before both buttons are hidden, so that the focus can pass to whichever one is shown
  // afterwards: Soundon when muted, Soundoff otherwise.
  const bool focused = Hasfocus(on) || Hasfocus(off);
  if (off) off->SetActive(false);
  if (on) on->SetActive(false);
  if (IsMute) {
    if (on) on->SetActive(true);
  } else if (off) {
    off->SetActive(true);
  }
  if (focused) Givefocus(IsMute ? on : off);
}

}  // namespace ts
