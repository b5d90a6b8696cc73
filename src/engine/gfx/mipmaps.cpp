// SPDX-License-Identifier: MIT
#include "engine/gfx/mipmaps.h"

#include <algorithm>
#include <cstddef>

#include "engine/gfx/gl.h"

namespace ts::engine::gfx {

// Builds a chain of ever smaller RGBA8 levels on the CPU and hands each one to the bound texture.
// UploadWithMipmaps sends level 0 as given, then feeds each result back through HalveLevel, which
// overwrites w and h with the new size, until both sides are 1.
std::vector<std::uint8_t> HalveLevel(const std::uint8_t* rgba, int& w, int& h) {
  const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * nh * 4);
  auto at = [&](int x, int y, int c) {
    // Where a side is already 1, the clamp makes coordinate 1 read texel 0 again instead of
    // running past the row or the buffer.
    return static_cast<int>(
        rgba[(static_cast<std::size_t>(std::min(y, h - 1)) * w + std::min(x, w - 1)) * 4 + c]);
  };
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x)
      for (int c = 0; c < 4; ++c) {
        const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                        at(2 * x + 1, 2 * y + 1, c);
        // Adding 2 rounds to nearest; four 255s give 1022 / 4 = 255, so the sum still fits a byte.
        out[(static_cast<std::size_t>(y) * nw + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
  w = nw;
  h = nh;
  return out;
}

void UploadWithMipmaps(int w, int h, const std::uint8_t* rgba) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  std::vector<std::uint8_t> level;
  int lw = w, lh = h;
  for (GLint n = 1; lw > 1 || lh > 1; ++n) {
    // The old level stays alive while it is read, because the assignment happens after the call
    // returns. A 5 x 3 picture goes to 2 x 1, then 1 x 1.
    level = HalveLevel(n == 1 ? rgba : level.data(), lw, lh);
    glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
}

}  // namespace ts::engine::gfx
