// SPDX-License-Identifier: MIT
// What the X server itself says about a game window: SDL's own idea of a window is not enough
// for these tests, since it records what it asked for. Kept apart from the tests: Xlib's macros
// clash with the game's names.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace ts::testing_gfx {

struct Place {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where the window is on the screen; all zero when the window is not on X.
Place OnServer(SDL_Window* window);

// The icon the window carries (_NET_WM_ICON): width, height, then width x height ARGB pixels,
// rows top first; empty when the window is not on X or has no icon.
std::vector<std::uint32_t> IconOnServer(SDL_Window* window);

}  // namespace ts::testing_gfx
