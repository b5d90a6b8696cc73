// SPDX-License-Identifier: MIT
// Textures from and to PNG pictures.
#include <cstring>

#include "engine/gfx/png_codec.h"
#include "platform/texture.h"

namespace ts {

namespace {

// PNG rows come top first; textures keep the bottom row first.
std::shared_ptr<Texture> FromImage(std::optional<engine::RgbaImage> image) {
  // A failed read becomes a null texture; the reader has already logged why.
  if (!image) return nullptr;
  const int w = image->width, h = image->height;
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> bottom_first(stride * static_cast<std::size_t>(h));
  // Row y lands at h - 1 - y: with three rows, 0 goes to 2, 1 stays and 2 goes to 0.
  for (int y = 0; y < h; ++y)
    std::memcpy(&bottom_first[stride * static_cast<std::size_t>(h - 1 - y)],
                &image->pixels[stride * static_cast<std::size_t>(y)], stride);
  // The 1 x 1 size is only a start; SetPixels brings the real size along with the pixels, which
  // are moved in.
  auto t = std::make_shared<Texture>(1, 1);
  t->SetPixels(w, h, std::move(bottom_first));
  return t;
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadPNG(const std::string& path) {
  return FromImage(engine::ReadPngFile(path));
}

std::shared_ptr<Texture> Texture::DecodePNG(const void* data, std::size_t size,
                                            std::string_view what) {
  return FromImage(engine::ReadPngMemory(data, size, what));
}

bool Texture::SavePNG(const std::string& path) const {
  // The flag lets libpng walk the rows backwards, so the file comes out upright without a flipped
  // copy being made here.
  return engine::WritePngFile(path, width_, height_, pixels_.data(), pixels_.size(),
                              /*bottom_first=*/true);
}

}  // namespace ts
