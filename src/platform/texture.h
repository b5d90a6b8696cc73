// SPDX-License-Identifier: MIT
// Pictures for materials, lines and particles: made by code or loaded from PNG files.
// Pixels live in memory as 8-bit RGBA; row 0 is the bottom of the picture (v = 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"

namespace ts {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Point, Bilinear };

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // A picture of `width` x `height` pixels filled with `fill` (sizes below 1 become 1).
  Texture(int width, int height, Color fill = Color::White());

  static std::shared_ptr<Texture> Solid(Color c);
  // Square of `size` pixels with `cells` x `cells` squares alternating `a` and `b`.
  static std::shared_ptr<Texture> Checker(int size, int cells, Color a, Color b);
  // Each pixel from its centre's (u, v) in [0, 1].
  static std::shared_ptr<Texture> Generate(int width, int height,
                                           const std::function<Color(double u, double v)>& fn);
  // nullptr, with an error line naming the file, when the file is missing or not a PNG.
  static std::shared_ptr<Texture> LoadPNG(const std::string& path);
  // The same for PNG bytes in memory (a downloaded picture); `what` names it in the error.
  static std::shared_ptr<Texture> DecodePNG(const void* data, std::size_t size,
                                            std::string_view what);
  // False, with an error line, when the file cannot be written.
  bool SavePNG(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }
  Color GetPixel(int x, int y) const;    // clamped to the edges
  void SetPixel(int x, int y, Color c);  // outside the picture: ignored
  // RGBA bytes, width * height * 4, bottom row first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);

  TextureWrap wrapMode = TextureWrap::Repeat;
  TextureFilter filterMode = TextureFilter::Bilinear;

  // Changes with every pixel change; the renderer re-uploads when it moves.
  std::uint64_t version() const { return version_; }
  // A number unique to this texture for the life of the process.
  std::uint64_t id() const { return id_; }

 private:
  int width_ = 1, height_ = 1;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
  std::uint64_t id_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace ts
