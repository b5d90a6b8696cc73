// SPDX-License-Identifier: MIT
// The icon an X window carries (_NET_WM_ICON), asked of X itself (kept apart: Xlib's macros
// clash with the game's names).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace ts::testing_gfx {

// Width, height, then width x height ARGB pixels, rows top first; empty when the window is not
// on X or has no icon.
std::vector<std::uint32_t> IconOnServer(SDL_Window* window);

}  // namespace ts::testing_gfx
