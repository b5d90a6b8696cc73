// The settings page: the sound switch (a process-wide mute, not stored), and the settings kept
// in the player's settings file (volume, window mode, graphics quality, steering source) with
// the key and gamepad bindings.
#pragma once

#include "menu/menupanel.h"
#include "platform/handle.h"
#include "platform/ui.h"

namespace ts {

class Settingspage : public Menupanel {
 public:
  static bool IsMute;
  static Handle<Settingspage> Obj;

  // Scene settings, set by the builder.
  Handle<GameObject> Soundon, Soundoff;

  Settingspage();
  void Awake() override;

  void Settingsup();
  void SettingsDown();
  void ShowMenunow();
  void Soundonfunc();
  void Soundofffunc();
  void CheckSoundStatus();

 protected:
  void Backkey() override { ShowMenunow(); }
};

}  // namespace ts
