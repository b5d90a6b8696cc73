// SPDX-License-Identifier: MIT
// Writes the game's icon as a PNG: `ts_make_icon FILE [SIZE]`. Run at build time for each
// installed size; the picture is ours, drawn in code (src/engine/gfx/app_icon.cpp).
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/gfx/app_icon.h"
#include "engine/gfx/png_codec.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: ts_make_icon FILE [SIZE]\n");
    return 2;
  }
  const int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "ts_make_icon: SIZE must be from 16 to 1024\n");
    return 2;
  }
  const std::vector<std::uint8_t> rgba = ts::engine::DrawAppIcon(size);
  if (!ts::engine::WritePngFile(argv[1], size, size, rgba.data(), rgba.size(), false)) return 1;
  return 0;
}
