// SPDX-License-Identifier: MIT
// Pictures shown by interface images: procedural shapes and icons drawn by our own code, and
// PNG files. A sprite is a cheap shared handle to immutable pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ts {

// Pixels of a sliced sprite kept at their size when the image is stretched (rounded corners).
struct SpriteBorder {
  int left = 0, bottom = 0, right = 0, top = 0;
  constexpr bool operator==(const SpriteBorder&) const = default;
  bool Empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

struct SpriteData {
  std::string name;
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, straight alpha
  SpriteBorder border;
  // Small pictures made once for the whole run (the procedural shapes): drawing packs them
  // into shared texture pages.
  bool packable = false;
};

// The procedural pictures. Shapes are white so an image's colour tints them.
enum class SpriteShape {
  Rect,         // solid square
  RoundedRect,  // square with round corners, sliced so corners keep their size
  Circle,
  Ring,
  TriangleUp,
  TriangleDown,
  TriangleLeft,
  TriangleRight,
  ArrowUp,
  ArrowDown,
  ArrowLeft,
  ArrowRight,
  Star,
  Cross,      // close / cancel
  Check,      // OK
  Pause,      // two bars
  Play,       // same as TriangleRight, centred by its visual weight
  Crosshair,  // fire
  Bolt,       // nitro / booster
  Padlock,    // locked
};

class Sprite {
 public:
  Sprite() = default;  // none: an image without a sprite is a plain coloured rectangle

  // Pixels given by the caller: width * height * 4 bytes, rows top to bottom. A size that does
  // not match logs an error and yields no sprite.
  static Sprite FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                           SpriteBorder border = {});
  // A PNG file (any colour type; converted to RGBA). A missing or broken file logs an error
  // naming it and yields no sprite.
  static Sprite LoadPng(const std::string& path, SpriteBorder border = {});
  // A PNG held in memory (a picture fetched from the network).
  static Sprite FromPngBytes(std::string name, std::span<const std::uint8_t> bytes);
  // A procedural shape, `size` pixels square; the same shape and size share one sprite.
  static Sprite Shape(SpriteShape shape, int size = 64);

  explicit operator bool() const { return data_ != nullptr; }
  bool operator==(const Sprite& o) const { return data_ == o.data_; }
  int width() const { return data_ ? data_->width : 0; }
  int height() const { return data_ ? data_->height : 0; }
  std::string_view name() const { return data_ ? std::string_view(data_->name) : ""; }
  SpriteBorder border() const { return data_ ? data_->border : SpriteBorder{}; }
  const std::shared_ptr<const SpriteData>& data() const { return data_; }

 private:
  explicit Sprite(std::shared_ptr<const SpriteData> d) : data_(std::move(d)) {}
  std::shared_ptr<const SpriteData> data_;
};

}  // namespace ts
