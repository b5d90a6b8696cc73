// SPDX-License-Identifier: MIT
// Colours as the game sets them: red, green, blue and opacity, each 0 to 1 (straight alpha).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ts {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  // From 0..255 channels, as colour pickers give them.
  static constexpr Color Rgb8(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  static constexpr Color Bytes(int r, int g, int b, int a = 255) { return Rgb8(r, g, b, a); }

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr bool operator==(const Color& o) const = default;
};

inline constexpr Color operator*(float s, const Color& c) { return c * s; }

// Component-wise blend; t is clamped to [0, 1].
inline Color Lerp(const Color& x, const Color& y, double t) {
  const float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
  return {x.r + (y.r - x.r) * f, x.g + (y.g - x.g) * f, x.b + (y.b - x.b) * f,
          x.a + (y.a - x.a) * f};
}

// How bright a colour looks (sRGB relative luminance, 0 black to 1 white), opacity aside.
inline double RelativeLuminance(const Color& c) {
  auto lin = [](float v) {
    const double x = std::clamp(static_cast<double>(v), 0.0, 1.0);
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The contrast between two colours, 1 (the same) to 21 (black on white): text reads well from
// 4.5, large or bold text from 3.
inline double ContrastRatio(const Color& x, const Color& y) {
  const double a = RelativeLuminance(x), b = RelativeLuminance(y);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The ink for words on a background: dark on a light one, white on a dark one, whichever
// stands out more.
inline Color InkOn(const Color& background) {
  constexpr Color kInk{0.12f, 0.12f, 0.14f, 1};
  return ContrastRatio(kInk, background) >= ContrastRatio(Color::White(), background)
             ? kInk
             : Color::White();
}

// 0..255 channel of a 0..1 value, clamped and rounded.
inline std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace ts
