// What the game asks of the device: memory size, graphics quality level and full-screen mode.
#pragma once

namespace ts::Device {

// Installed memory in megabytes (a setting can stand in for it in tests).
int systemMemorySize();
// Graphics quality level, 0 (lowest) and up; the renderer reads it.
int qualityLevel();
// `apply_expensive` false defers costly changes (such as anti-aliasing) to a later reload.
void SetQualityLevel(int level, bool apply_expensive);

bool fullScreen();
// The window follows at the end of the frame; headless runs only remember the wish.
void SetFullScreen(bool on);
// The player chose the window mode (`play --windowed|--fullscreen`, the settings page): the
// game's own first-start switch leaves it alone.
bool windowModeChosen();
void SetWindowModeChosen(bool chosen);

// Ends the app at the end of the frame (a headless run ends its loop there too).
void Quit();
bool quitRequested();

}  // namespace ts::Device
