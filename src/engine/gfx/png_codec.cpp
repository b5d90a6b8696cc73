// SPDX-License-Identifier: MIT
// Through libpng's simplified API.
#include "engine/gfx/png_codec.h"

#include <png.h>

#include <cstring>

#include "platform/files.h"
#include "platform/log.h"

namespace ts::engine {

namespace {

// Turns PNG bytes into RGBA8 pixels and writes such pixels back to a file. ReadPngFile loads the
// bytes and passes them to ReadPngMemory; that and DecodePngMemory both end in Decode, one logging
// the failure and the other returning its text. Each operation starts from a Blank struct, and
// reading must keep its order: begin, check the header, set the format, size the buffer, finish.
constexpr png_uint_32 kMaxSide = 16384;

// libpng needs the struct zeroed and its version set before the first call.
png_image Blank() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  return image;
}

std::optional<RgbaImage> Decode(png_image& image, std::string& error, bool bottom_first) {
  // The callers ignore the result of the begin call; its failure is recorded in the struct and
  // caught here.
  if (PNG_IMAGE_FAILED(image)) {
    error = fmt::format("not a readable PNG picture ({})", image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  // Set before the buffer is sized, since PNG_IMAGE_SIZE counts channels from the format. libpng
  // converts grey and palette pictures to match.
  image.format = PNG_FORMAT_RGBA;
  // Checked before any pixel memory is reserved. At the limit a picture takes 16384 x 16384 x 4
  // bytes, 1 GiB, and a row 65536 bytes, so the int casts below hold.
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    error = fmt::format("a {}x{} picture is not usable", image.width, image.height);
    png_image_free(&image);
    return std::nullopt;
  }
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  // A negative row stride has libpng write the rows bottom first.
  const png_int_32 stride = (bottom_first ? -1 : 1) * static_cast<png_int_32>(out.width * 4);
  // A finished read releases libpng's own state, so the success path needs no png_image_free.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), stride, nullptr) ||
      PNG_IMAGE_FAILED(image)) {
    error = fmt::format("the PNG picture is damaged ({})", image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

// Rows come top first here, as RgbaImage promises; `what` serves only the log line.
std::optional<RgbaImage> FinishRead(png_image& image, std::string_view what) {
  std::string error;
  auto out = Decode(image, error, false);
  if (!out) Log::Error("{}: {}", what, error);
  return out;
}

}  // namespace

std::optional<RgbaImage> ReadPngFile(const std::string& path) {
  // Read whole first: libpng's own open would wait on a pipe and read a device.
  std::string bytes, why;
  if (Files::ReadAll(path, bytes, why) != Files::Read::Ok) {
    Log::Error("{}: {}", path, why);
    return std::nullopt;
  }
  return ReadPngMemory(bytes.data(), bytes.size(), path);
}

std::optional<RgbaImage> ReadPngMemory(const void* data, std::size_t size, std::string_view what) {
  if (data == nullptr || size == 0) {
    Log::Error("{}: no picture data", what);
    return std::nullopt;
  }
  png_image image = Blank();
  png_image_begin_read_from_memory(&image, data, size);
  return FinishRead(image, what);
}

std::optional<RgbaImage> DecodePngMemory(const void* data, std::size_t size, std::string& error,
                                         bool bottom_first) {
  if (data == nullptr || size == 0) {
    error = "no picture data";
    return std::nullopt;
  }
  png_image image = Blank();
  png_image_begin_read_from_memory(&image, data, size);
  return Decode(image, error, bottom_first);
}

bool WritePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  std::size_t size, bool bottom_first) {
  // The signs are tested first, because a negative side cast to size_t would become huge. A 2 x 2
  // picture needs at least 16 bytes; a larger buffer is accepted.
  if (width <= 0 || height <= 0 ||
      size < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("{}: cannot write the PNG picture: {} bytes are not {}x{} pixels", path, size, width,
               height);
    return false;
  }
  png_image image = Blank();
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // A negative row stride tells libpng the rows are stored bottom first.
  const png_int_32 stride = (bottom_first ? -1 : 1) * static_cast<png_int_32>(width * 4);
  // The 0 asks for no conversion to 8 bits, as the pixels already have that depth.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgba, stride, nullptr)) {
    Log::Error("{}: cannot write the PNG picture ({})", path, image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace ts::engine
