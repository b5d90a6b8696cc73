// SPDX-License-Identifier: MIT
// PNG pictures in and out, shared by textures, interface sprites and screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ts::engine {

// RGBA pixels, rows top first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Both readers log an error naming `what` (the path for a file) and return nothing for a missing,
// damaged or absurdly sized picture; a hostile header never becomes a huge allocation.
std::optional<RgbaImage> ReadPngFile(const std::string& path);
std::optional<RgbaImage> ReadPngMemory(const void* data, std::size_t size, std::string_view what);
// The same without logging, safe on a worker thread: the reason goes to `error`. Rows come
// bottom first when asked (as textures keep them).
std::optional<RgbaImage> DecodePngMemory(const void* data, std::size_t size, std::string& error,
                                         bool bottom_first);
// `rgba` holds width x height pixels, rows top first unless `bottom_first`.
bool WritePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  std::size_t size, bool bottom_first);

}  // namespace ts::engine
