// SPDX-License-Identifier: MIT
// PNG files for sprites and for saving what the overlay drew (tests, screenshots).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ts::engine::ui {

// Writes RGBA pixels (rows top to bottom) as a PNG; false with a logged error on failure.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace ts::engine::ui
