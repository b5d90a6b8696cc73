// SPDX-License-Identifier: MIT
// Where the X server has a window, asked of X itself (kept apart: Xlib's macros clash with
// the game's names).
#pragma once

struct SDL_Window;

namespace ts::testing_gfx {

struct Place {
  int x = 0, y = 0, w = 0, h = 0;
};

// All zero when the window is not on X.
Place OnServer(SDL_Window* window);

}  // namespace ts::testing_gfx
