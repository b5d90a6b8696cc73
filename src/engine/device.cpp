// SPDX-License-Identifier: MIT
#include "engine/device_state.h"

#include <unistd.h>

#include "engine/engine.h"
#include "platform/device.h"
#include "platform/log.h"

namespace ts::Device {

namespace {
// Answers the platform's device questions from the DeviceState of the current engine and records
// its switches there. Each function goes through Engine::Get, which aborts when no engine exists.
// The setters only store a value here; acting on it is left to whoever reads the state.
engine::DeviceState& State() { return engine::Engine::Get().device(); }
}  // namespace

int systemMemorySize() {
  auto& s = State();
  if (s.memory_mb == 0) {
    long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGE_SIZE);
    // Dividing the pages before multiplying keeps the product small: 4194304 pages of 4096 bytes
    // give 4096 * 4096 / 1024 = 16384. When sysconf fails it returns -1, and 1024 is assumed.
    s.memory_mb = pages > 0 && page > 0 ? static_cast<int>((pages / 1024) * page / 1024) : 1024;
  }
  return s.memory_mb;
}

int qualityLevel() { return State().quality_level; }

void SetQualityLevel(int level, bool) {
  if (level < 0 || level > 5) {
    Log::Warning("quality level {} is outside 0..5; kept {}", level, State().quality_level);
    return;
  }
  State().quality_level = level;
}

bool fullScreen() { return State().full_screen; }
void SetFullScreen(bool on) { State().full_screen = on; }
bool windowModeChosen() { return State().window_mode_chosen; }
void SetWindowModeChosen(bool chosen) { State().window_mode_chosen = chosen; }
void Quit() { State().quit_requested = true; }
bool quitRequested() { return State().quit_requested; }

}  // namespace ts::Device
