// SPDX-License-Identifier: MIT
// Device facts and switches behind platform/device.h, owned by the running game.
#pragma once

#include <string>
#include <vector>

namespace ts::engine {

struct DeviceState {
  int memory_mb = 0;  // 0: read from the machine on first use
  int quality_level = 2;
  bool full_screen = false;
  bool window_mode_chosen = false;
  bool quit_requested = false;
  double mixer_gain = 1;  // the player's volume, under the master volume
  bool vsync = true;      // the player's choice; the window applies a change
  int frame_cap = 144;    // frames a second at most; 0: none
  // The player's effects, music and interface volumes under mixer_gain, by AudioBus.
  double bus_gain[3] = {1, 1, 1};
  // Interface sounds asked for this frame by name ("ui_click"), heard on the interface bus;
  // the audio system takes them at the end of the frame.
  std::vector<std::string> interface_sounds;
  // The player's interface scale over each canvas's fit to the window (1 = 100 %).
  double interface_scale = 1;
};

}  // namespace ts::engine
