// SPDX-License-Identifier: MIT
// The game's icon, a motorbike under a lightning bolt on a night-road tile, drawn in code at
// any size: the installed icons (dist/make_icon.cpp) and the window's own icon are this picture.
#pragma once

#include <cstdint>
#include <vector>

namespace ts::engine {

// `size` x `size` RGBA pixels, rows top first, with transparent corners; `size` from 16 to 1024.
std::vector<std::uint8_t> DrawAppIcon(int size);

}  // namespace ts::engine
