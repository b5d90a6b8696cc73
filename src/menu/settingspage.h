// SPDX-License-Identifier: MIT
// The settings page, in three tabs: sound (the sound switch, the master volume and the music,
// effects and interface volumes under it), display (window mode, window size, display, graphics
// quality, interface scale) and controls (steering source, pause when away, touch buttons, and
// the key and gamepad bindings of every race action). Everything is kept in the player's settings
// file.
#pragma once

#include <string>
#include <vector>

#include "menu/menupanel.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/playersettings.h"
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
  // One volume: which of the player's values it sets, its bar and its per cent text.
  struct Volumerow {
    double PlayerSettings::Values::*value = nullptr;
    Handle<ScrollBar> Bar;
    Handle<Text> Valuetext;
  };
  enum Tab { Soundtab, Displaytab, Controlstab };

  // Scene settings, set by the builder.
  Handle<GameObject> Soundon, Soundoff;
  Handle<ScrollBar> Volumebar;  // the master volume's, also Volumes[0]
  Handle<Text> Volumetext;
  std::vector<Volumerow> Volumes;  // master, music, effects, interface
  Handle<Text> Windowtext, Sizetext, Displaytext, Qualitytext, Scaletext;
  Handle<Text> Steeringtext, Autopausetext, Touchbuttonstext, Warningtext;
  Handle<Text> Vsynctext, Framecaptext;
  std::vector<Bindingrow> Bindingrows;
  // Each tab's panel, its button, and the button that takes the focus when it opens.
  std::vector<Handle<GameObject>> Tabpanels;
  std::vector<Handle<Image>> Tabbuttons;
  std::vector<Handle<Selectable>> Tabfocus;

  Settingspage();
  void Awake() override;
  void Update() override;

  void Settingsup();
  void SettingsDown();
  void ShowMenunow();
  void Soundonfunc();
  void Soundofffunc();
  void CheckSoundStatus();
  void Showtab(int tab);
  int shownTab() const { return tab_; }

  // The settings kept in the player's settings file.
  void Volumechanged(double value);  // the master volume
  void Volumeup();
  void Volumedown();
  // Volume `row` of Volumes to `value`, or a tenth up or down.
  void Groupvolumechanged(int row, double value);
  void Groupvolumestep(int row, int tenths);
  void Windowmodeclicked();
  void Windowsizeclicked();  // through PlayerSettings::WindowSizes
  void Displayclicked();     // the next display connected
  void Qualityclicked();     // automatic, low, medium, high
  void Scaleclicked();       // through PlayerSettings::InterfaceScales
  void Steeringclicked();    // keys, stick, mouse
  void Autopauseclicked();
  void Touchbuttonsclicked();  // the race's driving buttons: while touching, or always
  void Vsyncclicked();
  // 30, 60, 120, 144 frames a second, then no cap.
  void Framecapclicked();
  void Resetbindingsclicked();
  // Waits for the next key or gamepad button pressed, for row `row` (Escape gives up).
  void Remapkey(int row);
  // Steps row `row` to the next gamepad button.
  void Remappad(int row);
  void Refreshsettings();
  // The row waiting for a key, or -1.
  int waitingrow() const { return waiting_; }
  // Binds the key the player pressed to the row waiting for one.
  void Keypressed(Key k);
  // Binds the gamepad button (by name) the player pressed to the row waiting for one.
  void Padpressed(std::string_view pad);

 protected:
  void Backkey() override { ShowMenunow(); }

 private:
  void Warn(const std::string& warning);
  void Change(void (*edit)(PlayerSettings::Values&));
  void KeepMute();
  int waiting_ = -1;
  int tab_ = Soundtab;
};

}  // namespace ts
