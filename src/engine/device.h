// Device facts and switches behind platform/device.h, owned by the running game.
#pragma once

namespace ts::engine {

struct DeviceState {
  int memory_mb = 0;  // 0: read from the machine on first use
  int quality_level = 2;
  bool full_screen = false;
  bool window_mode_chosen = false;
  bool quit_requested = false;
};

}  // namespace ts::engine
