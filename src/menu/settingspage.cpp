// SPDX-License-Identifier: MIT
#include "menu/settingspage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menu/menupage.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/playersettings.h"

namespace ts {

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
  Bind("Touchbuttonsclicked", &Settingspage::Touchbuttonsclicked);
}

void Settingspage::Awake() {
  Obj = this;
  gameObject().SetActive(false);
}

void Settingspage::Settingsup() {
  Openpage();
  CheckSoundStatus();
  waiting_ = -1;
  Warn("");
  Refreshsettings();
}

void Settingspage::Update() {
  if (waiting_ < 0) {
    Menupanel::Update();
    return;
  }
  // While a row waits, a key press is its new key, not a page's; Escape gives up.
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    if (Input::GetKeyDown(static_cast<Key>(k))) {
      Keypressed(static_cast<Key>(k));
      return;
    }
}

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

void Settingspage::Warn(const std::string& warning) {
  if (Text* t = Warningtext.Get()) {
    t->text = warning;
    t->gameObject().SetActive(!warning.empty());
  }
}

void Settingspage::Refreshsettings() {
  const PlayerSettings::Values& v = PlayerSettings::Get();
  if (ScrollBar* bar = Volumebar.Get()) bar->SetValue(v.volume);
  if (Text* t = Volumetext.Get())
    t->text = std::to_string(static_cast<int>(std::lround(v.volume * 100))) + " %";
  if (Text* t = Windowtext.Get()) t->text = v.fullscreen ? "FULL SCREEN" : "WINDOW";
  if (Text* t = Qualitytext.Get())
    t->text = v.quality < 0 ? std::string("AUTOMATIC") : "LEVEL " + std::to_string(v.quality);
  if (Text* t = Steeringtext.Get()) t->text = std::string(PlayerSettings::SteeringName(v.steering));
  if (Text* t = Touchbuttonstext.Get()) t->text = v.touch_buttons ? "BUTTONS ALWAYS" : "BUTTONS ON TOUCH";
  for (std::size_t i = 0; i < Bindingrows.size(); ++i) {
    const Bindingrow& r = Bindingrows[i];
    if (Text* t = r.Keytext.Get())
      t->text = static_cast<int>(i) == waiting_ ? std::string("PRESS A KEY")
                                                : PlayerSettings::KeyOf(r.action);
    if (Text* t = r.Padtext.Get()) t->text = PlayerSettings::PadOf(r.action);
  }
}

void Settingspage::Volumechanged(double value) {
  PlayerSettings::Values v = PlayerSettings::Get();
  if (std::abs(v.volume - value) < 1e-9) return;
  v.volume = value;
  PlayerSettings::Set(v);
  Refreshsettings();
}

void Settingspage::Volumeup() {
  Volumechanged(std::min(1.0, std::round(PlayerSettings::Get().volume * 10 + 1) / 10));
}

void Settingspage::Volumedown() {
  Volumechanged(std::max(0.0, std::round(PlayerSettings::Get().volume * 10 - 1) / 10));
}

void Settingspage::Windowmodeclicked() {
  PlayerSettings::Values v = PlayerSettings::Get();
  v.fullscreen = !v.fullscreen;
  PlayerSettings::Set(v);
  Device::SetWindowModeChosen(true);  // the player's choice wins over the first-start switch
  Refreshsettings();
}

void Settingspage::Qualityclicked() {
  PlayerSettings::Values v = PlayerSettings::Get();
  v.quality = v.quality >= 2 ? -1 : v.quality + 1;
  PlayerSettings::Set(v);
  Refreshsettings();
}

void Settingspage::Steeringclicked() {
  PlayerSettings::Values v = PlayerSettings::Get();
  v.steering = static_cast<PlayerSettings::Steering>((static_cast<int>(v.steering) + 1) % 3);
  PlayerSettings::Set(v);
  Refreshsettings();
}

void Settingspage::Touchbuttonsclicked() {
  PlayerSettings::Values v = PlayerSettings::Get();
  v.touch_buttons = !v.touch_buttons;
  PlayerSettings::Set(v);
  Refreshsettings();
}

void Settingspage::Remapkey(int row) {
  if (row < 0 || row >= static_cast<int>(Bindingrows.size())) return;
  waiting_ = row;
  Warn("");
  Refreshsettings();
}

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

void Settingspage::Soundonfunc() {
  IsMute = false;
  CheckSoundStatus();
  AudioListener::SetVolume(1);
}

void Settingspage::Soundofffunc() {
  IsMute = true;
  AudioListener::SetVolume(0);
  CheckSoundStatus();
}

void Settingspage::CheckSoundStatus() {
  GameObject* off = Soundoff.Get();
  GameObject* on = Soundon.Get();
  if (off) off->SetActive(false);
  if (on) on->SetActive(false);
  if (IsMute) {
    if (on) on->SetActive(true);
  } else if (off) {
    off->SetActive(true);
  }
}

}  // namespace ts
