// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/log.h"
#include "platform/texture.h"

namespace ts {

namespace {
// Atomic, so textures made on different threads still get different ids. Ids start at 1.
std::atomic<std::uint64_t> g_next_texture_id{1};
}  // namespace

// A size below 1 becomes 1, so there is at least one pixel and the clamps in GetPixel have a valid
// range.
Texture::Texture(int width, int height, Color fill) : id_(g_next_texture_id++) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
  const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, &pixels_[i]);
}

std::shared_ptr<Texture> Texture::Solid(Color c) {
  return std::make_shared<Texture>(1, 1, c);
}

// The parity of column plus row picks the colour. With size 8 and cells 2, x from 0 to 3 is column
// 0 and 4 to 7 is column 1, so pixel (4, 0) sums to 1 and gets b. Cells cannot outnumber pixels.
std::shared_ptr<Texture> Texture::Checker(int size, int cells, Color a, Color b) {
  size = std::max(1, size);
  cells = std::clamp(cells, 1, size);
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      t->SetPixel(x, y, ((x * cells / size) + (y * cells / size)) % 2 == 0 ? a : b);
  return t;
}

// Samples fn at pixel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875, never 0 or 1.
std::shared_ptr<Texture> Texture::Generate(int width, int height,
                                           const std::function<Color(double, double)>& fn) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < t->height_; ++y)
    for (int x = 0; x < t->width_; ++x)
      t->SetPixel(x, y, fn((x + 0.5) / t->width_, (y + 0.5) / t->height_));
  return t;
}

// Coordinates outside the picture read the nearest edge pixel, whereas SetPixel ignores them.
Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  // The new version is what lets SceneSignature see an edit at the same address.
  ++version_;
}

// Replaces size and pixels together or not at all. A 2x2 picture needs exactly 16 bytes; any other
// count is logged and leaves the picture and its version unchanged.
void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  if (width < 1 || height < 1 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    Log::Error("Texture::SetPixels: {} bytes do not make a {}x{} RGBA picture; ignored",
               rgba.size(), width, height);
    return;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

}  // namespace ts
