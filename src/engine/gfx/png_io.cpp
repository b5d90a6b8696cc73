// PNG reading and writing for textures and screenshots, through libpng's simplified API.
#include <png.h>

#include <cstring>

#include "platform/log.h"
#include "platform/texture.h"

namespace ts {

namespace {

// libpng gives rows top first; textures keep the bottom row first.
std::vector<std::uint8_t> FlipRows(const std::uint8_t* src, int width, int height) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> out(stride * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(&out[stride * (height - 1 - y)], src + stride * y, stride);
  return out;
}

std::shared_ptr<Texture> Finish(png_image& image, std::string_view what,
                                const std::function<int(png_image&, void*)>& read) {
  if (PNG_IMAGE_FAILED(image)) {
    Log::Error("{}: not a readable PNG picture ({})", what, image.message);
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    Log::Error("{}: a {}x{} picture is not usable as a texture", what, image.width, image.height);
    png_image_free(&image);
    return nullptr;
  }
  std::vector<std::uint8_t> top_first(PNG_IMAGE_SIZE(image));
  if (!read(image, top_first.data()) || PNG_IMAGE_FAILED(image)) {
    Log::Error("{}: the PNG picture is damaged ({})", what, image.message);
    png_image_free(&image);
    return nullptr;
  }
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  auto t = std::make_shared<Texture>(1, 1);
  t->SetPixels(w, h, FlipRows(top_first.data(), w, h));
  return t;
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadPNG(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_file(&image, path.c_str());
  return Finish(image, path, [](png_image& im, void* buf) {
    return png_image_finish_read(&im, nullptr, buf, 0, nullptr);
  });
}

std::shared_ptr<Texture> Texture::DecodePNG(const void* data, std::size_t size,
                                            std::string_view what) {
  if (data == nullptr || size == 0) {
    Log::Error("{}: no picture data", what);
    return nullptr;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, data, size);
  return Finish(image, what, [](png_image& im, void* buf) {
    return png_image_finish_read(&im, nullptr, buf, 0, nullptr);
  });
}

bool Texture::SavePNG(const std::string& path) const {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  // A negative row stride tells libpng the rows are stored bottom first.
  const png_int_32 stride = -static_cast<png_int_32>(width_ * 4);
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels_.data(), stride, nullptr)) {
    Log::Error("{}: cannot write the PNG picture ({})", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace ts
