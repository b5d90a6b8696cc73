// SPDX-License-Identifier: MIT
// The settings page: the sound switch (a process-wide mute, not stored), and the settings kept
// in the player's settings file (volume, window mode, graphics quality, steering source) with
// the key and gamepad bindings.
#pragma once

#include <string>
#include <vector>

#include "menu/menupanel.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace ts {

class Settingspage : public Menupanel {
 public:
  static bool IsMute;
  static Handle<Settingspage> Obj;

  // One bindable action's row: its name, and the key and gamepad button bound to it.
  struct Bindingrow {
    std::string action;
    Handle<Text> Keytext, Padtext;
  };

  // Scene settings, set by the builder.
  Handle<GameObject> Soundon, Soundoff;
  Handle<ScrollBar> Volumebar;
  Handle<Text> Volumetext, Windowtext, Qualitytext, Steeringtext, Touchbuttonstext, Warningtext;
  std::vector<Bindingrow> Bindingrows;

  Settingspage();
  void Awake() override;
  void Update() override;

  void Settingsup();
  void SettingsDown();
  void ShowMenunow();
  void Soundonfunc();
  void Soundofffunc();
  void CheckSoundStatus();

  // The settings kept in the player's settings file.
  void Volumechanged(double value);
  void Volumeup();
  void Volumedown();
  void Windowmodeclicked();
  void Qualityclicked();   // automatic, then levels 0, 1, 2
  void Steeringclicked();  // keys, stick, mouse
  void Touchbuttonsclicked();  // the race's driving buttons: while touching, or always
  // Waits for the next key pressed, for row `row` (Escape gives up).
  void Remapkey(int row);
  // Steps row `row` to the next gamepad button.
  void Remappad(int row);
  void Refreshsettings();
  // The row waiting for a key, or -1.
  int waitingrow() const { return waiting_; }
  // Binds the key the player pressed to the row waiting for one.
  void Keypressed(Key k);

 protected:
  void Backkey() override { ShowMenunow(); }

 private:
  void Warn(const std::string& warning);
  int waiting_ = -1;
};

}  // namespace ts
