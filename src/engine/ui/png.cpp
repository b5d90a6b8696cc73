#include "engine/ui/png.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "platform/log.h"
#include "platform/sprite.h"

namespace ts {

namespace {

// Finishes a read begun on `image`; logs and yields no sprite on any failure.
Sprite FinishRead(png_image& image, std::string name, SpriteBorder border) {
  if (PNG_IMAGE_FAILED(image)) {
    Log::Error("Picture '{}' is not a readable PNG: {}", name, image.message);
    png_image_free(&image);
    return {};
  }
  image.format = PNG_FORMAT_RGBA;
  // A huge header in a small or hostile file must not become a huge allocation.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    Log::Error("Picture '{}' has an unusable size {} x {}", name, image.width, image.height);
    png_image_free(&image);
    return {};
  }
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
    Log::Error("Picture '{}' could not be decoded: {}", name, image.message);
    png_image_free(&image);
    return {};
  }
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  return Sprite::FromPixels(std::move(name), w, h, std::move(px), border);
}

}  // namespace

Sprite Sprite::LoadPng(const std::string& path, SpriteBorder border) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_file(&image, path.c_str());
  return FinishRead(image, path, border);
}

Sprite Sprite::FromPngBytes(std::string name, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    Log::Error("Picture '{}' is empty", name);
    return {};
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
  return FinishRead(image, std::move(name), {});
}

namespace engine::ui {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("Cannot write '{}': {} bytes are not {} x {} pixels", path, rgba.size(), width,
               height);
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    Log::Error("Cannot write '{}': {}", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace engine::ui
}  // namespace ts
