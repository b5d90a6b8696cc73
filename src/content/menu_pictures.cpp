// SPDX-License-Identifier: MIT
#include "content/menu_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "platform/color.h"

namespace ts::content {

namespace {

using Pixels = std::vector<std::uint8_t>;

// Blends c over one RGBA pixel by its alpha. White at alpha 0.5 over black gives 0.5 * 255 + 0.5,
// stored as 128. The position is not checked, so x and y must lie inside the picture.
void Put(Pixels& px, int w, int x, int y, Color c) {
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  const float a = c.a;
  for (int k = 0; k < 3; ++k) {
    const float src = k == 0 ? c.r : k == 1 ? c.g : c.b;
    const float dst = static_cast<float>(px[i + static_cast<std::size_t>(k)]) / 255.0f;
    px[i + static_cast<std::size_t>(k)] =
        static_cast<std::uint8_t>(std::clamp(src * a + dst * (1 - a), 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  // Alpha only builds up: an opaque pixel stays opaque whatever is drawn on it, and a clear one
  // takes the alpha of c.
  const float da = static_cast<float>(px[i + 3]) / 255.0f;
  px[i + 3] = static_cast<std::uint8_t>(std::clamp(a + da * (1 - a), 0.0f, 1.0f) * 255.0f + 0.5f);
}

// A soft-edged disc, blended over what is there.
void Disc(Pixels& px, int w, int h, double cx, double cy, double r, Color c, double sx = 1,
          double sy = 1) {
  // Every pixel of the picture is tested, so a disc may reach past the edges without writing
  // outside the buffer.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Distances are measured from pixel centres and divided by sx and sy, which turns the disc
      // into an ellipse r * sx by r * sy.
      const double dx = (x + 0.5 - cx) / sx, dy = (y + 0.5 - cy) / sy;
      const double d = std::sqrt(dx * dx + dy * dy);
      // The edge fades over one unit: with r = 10, a distance of 9.5 is fully covered, 10 is half
      // covered and 10.5 is not covered.
      const double cover = std::clamp(r - d + 0.5, 0.0, 1.0);
      if (cover > 0) Put(px, w, x, y, c.WithAlpha(c.a * static_cast<float>(cover)));
    }
}

// Turns hue, saturation and value, each from 0 to 1, into a colour. A hue of 0.5 gives sector 3
// with f = 0, so green and blue both equal v, which is cyan at full saturation. A hue of 1 wraps
// round to sector 0, the same red as 0.
Color Hue(double h, double s, double v) {
  const double i = std::floor(h * 6), f = h * 6 - i;
  const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  double r = v, g = t, b = p;
  switch (static_cast<int>(i) % 6) {
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    default:
      break;
  }
  return Color(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

// Every byte starts at 255, so the picture is opaque and remains so under the blended discs.
Pixels Background(int w, int h) {
  Pixels px(static_cast<std::size_t>(w * h * 4), 255);
  const double horizon = h * 0.55;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c;
      if (y < horizon) {
        const double t = y / horizon;  // 0 top, 1 horizon
        c = Color(static_cast<float>(0.08 + 0.75 * t * t), static_cast<float>(0.05 + 0.3 * t * t),
                  static_cast<float>(0.22 - 0.05 * t));
      } else {
        const double t = (y - horizon) / (h - horizon);
        // This is 0 at the road's middle and 1 at its edge. Half the road's width grows from 4% of
        // the picture at the horizon to 54% at the bottom, so there the road runs off both sides.
        const double road = std::abs(x - w / 2.0) / (w * (0.04 + 0.5 * t));
        c = road < 1 ? Color(0.16f, 0.16f, 0.19f) : Color(0.05f, 0.09f, 0.07f);
        // Lane marks narrowing towards the horizon.
        if (std::abs(x - w / 2.0) < 1 + 4 * t && std::fmod(std::pow(t, 0.5) * 14, 1.0) < 0.5)
          c = Color(0.95f, 0.85f, 0.4f);
        // The edge line is a share of the road's width, so it too thins out towards the horizon.
        if (road >= 0.97 && road < 1.03) c = Color(0.9f, 0.9f, 0.92f);
      }
      Put(px, w, x, y, c);
    }
  // The sun and its faint halo are centred on the horizon and drawn last, so their lower halves
  // lie over the road.
  Disc(px, w, h, w * 0.5, horizon, h * 0.12, Color(1.0f, 0.6f, 0.25f, 0.95f));
  Disc(px, w, h, w * 0.5, horizon, h * 0.3, Color(1.0f, 0.5f, 0.3f, 0.15f));
  return px;
}

// Three passes of a box blur along each axis, close enough to a soft focus.
Pixels Blur(const Pixels& in, int w, int h, int radius) {
  // One buffer is read while the other is written, and they are swapped after each axis, so a
  // holds the latest result. Alpha is never written here and stays right because both start as
  // copies.
  Pixels a = in, b = in;
  for (int pass = 0; pass < 3; ++pass)
    for (int axis = 0; axis < 2; ++axis) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int k = 0; k < 3; ++k) {
            int sum = 0, n = 0;
            // Positions past an edge repeat the edge pixel, so n is always 2 * radius + 1, or 7
            // for a radius of 3, and the borders do not darken.
            for (int d = -radius; d <= radius; ++d) {
              const int sx = axis == 0 ? std::clamp(x + d, 0, w - 1) : x;
              const int sy = axis == 1 ? std::clamp(y + d, 0, h - 1) : y;
              sum += a[(static_cast<std::size_t>(sy * w + sx)) * 4 + static_cast<std::size_t>(k)];
              ++n;
            }
            b[(static_cast<std::size_t>(y * w + x)) * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(sum / n);
          }
      std::swap(a, b);
    }
  // Darker, so the pages read over it.
  for (std::size_t i = 0; i < a.size(); i += 4)
    for (std::size_t k = 0; k < 3; ++k) a[i + k] = static_cast<std::uint8_t>(a[i + k] * 0.7);
  return a;
}

// The blur's cost grows with this size: at radius 3 it already reads 320 * 180 * 3 * 7 samples in
// each of its six steps, about 7.3 million in all.
constexpr int kBgW = 320, kBgH = 180;

}  // namespace

// Draws the picture from its index alone, so the same index gives the same picture. Nothing is
// kept between calls, so callers should hold on to the result.
Sprite ProfilePicture(int index) {
  constexpr int n = 96;
  // The second remainder brings negative numbers into range as well: -1 becomes the last picture.
  const int i = ((index % kProfilePictureCount) + kProfilePictureCount) % kProfilePictureCount;
  Pixels px(static_cast<std::size_t>(n * n * 4), 0);
  const double hue = i / static_cast<double>(kProfilePictureCount);
  Disc(px, n, n, n / 2.0, n / 2.0, n / 2.0 - 1, Hue(hue, 0.55, 0.85));
  // Shoulders in a suit of a second colour, a helmet of a third, a visor across it.
  Disc(px, n, n, n / 2.0, n * 0.98, n * 0.36, Hue(std::fmod(hue + 0.5, 1.0), 0.6, 0.35), 1.3, 1);
  // The helmet's hue is 0.15, 0.22 or 0.29 away from the backdrop's, by i % 3, so that it stands
  // out; fmod brings sums past 1 back to the start.
  const Color helmet = Hue(std::fmod(hue + 0.15 + 0.07 * (i % 3), 1.0), 0.7, 0.95);
  Disc(px, n, n, n / 2.0, n * 0.45, n * 0.25, helmet);
  Disc(px, n, n, n / 2.0 + (i % 2 ? 4 : -4), n * 0.47, n * 0.16, Color(0.08f, 0.1f, 0.16f), 1.3,
       0.45);
  // A stripe over the helmet, on every other picture.
  if (i % 2 == 0)
    for (int y = 0; y < n / 2; ++y)
      for (int x = n / 2 - 3; x < n / 2 + 3; ++x)
        if (y > n * 0.2 && y < n * 0.36) Put(px, n, x, y, Color(1, 1, 1, 0.85f));
  // Outside the disc stays clear.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double dx = x + 0.5 - n / 2.0, dy = y + 0.5 - n / 2.0;
      // The shoulders reach past the backdrop, so alpha is cleared beyond radius 48. The
      // backdrop's own radius is 47, which leaves its soft edge uncut.
      if (dx * dx + dy * dy > (n / 2.0) * (n / 2.0))
        px[(static_cast<std::size_t>(y * n + x)) * 4 + 3] = 0;
    }
  return Sprite::FromPixels(fmt::format("profile{}", i), n, n, std::move(px));
}

Sprite MenuBackground() {
  // The picture is drawn on the first call only, and later calls return the kept sprite.
  static const Sprite s = Sprite::FromPixels("menu_background", kBgW, kBgH, Background(kBgW, kBgH));
  return s;
}

Sprite MenuBackgroundBlurred() {
  // The scene is drawn again for the blur, so neither sprite depends on the other having been
  // asked for first.
  static const Sprite s = Sprite::FromPixels("menu_background_blur", kBgW, kBgH,
                                             Blur(Background(kBgW, kBgH), kBgW, kBgH, 3));
  return s;
}

}  // namespace ts::content
