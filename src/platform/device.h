// SPDX-License-Identifier: MIT
// What the game asks of the device: memory size, graphics quality level and full-screen mode.
#pragma once

namespace ts::Device {

// Installed memory in megabytes (a setting can stand in for it in tests).
int systemMemorySize();
// Graphics quality level, 0 (lowest) to 5; the renderer reads it every frame, so a change shows
// on the next one. 0 draws the 3D picture at half the window's width and height with a short
// draw distance and half the particles, 1 at three quarters, 2 and above the full picture; the
// interface is always drawn at full resolution (engine/gfx/quality.h).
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
