// SPDX-License-Identifier: MIT
#include "engine/ui/png.h"

#include "engine/gfx/png_codec.h"
#include "platform/sprite.h"

namespace ts {

namespace {
// Converts between PNG data and sprites or raw pixels, with the codec doing the work; a picture
// that could not be read becomes an empty Sprite.
Sprite FromImage(std::optional<engine::RgbaImage> image, std::string name, SpriteBorder border) {
  if (!image) return {};
  return Sprite::FromPixels(std::move(name), image->width, image->height, std::move(image->pixels),
                            border);
}
}  // namespace

Sprite Sprite::LoadPng(const std::string& path, SpriteBorder border) {
  return FromImage(engine::ReadPngFile(path), path, border);
}

Sprite Sprite::FromPngBytes(std::string name, std::span<const std::uint8_t> bytes) {
  // Decoding has its own statement because it reads name, which the next line moves from; within
  // one call the order of the arguments would not be fixed.
  auto image = engine::ReadPngMemory(bytes.data(), bytes.size(), name);
  return FromImage(std::move(image), std::move(name), {});
}

namespace engine::ui {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
  return WritePngFile(path, width, height, rgba.data(), rgba.size(), /*bottom_first=*/false);
}

}  // namespace engine::ui
}  // namespace ts
