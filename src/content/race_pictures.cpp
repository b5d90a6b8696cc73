#include "content/race_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace ts::content {

namespace {

// 5x7 cells per character, top row first.
const char* Glyph(char c) {
  switch (c) {
    case '1':
      return "00100011000010000100001000010001110";
    case '2':
      return "01110100010000100010001000100011111";
    case '3':
      return "01110100010000100110000011000101110";
    case 'G':
      return "01110100011000010111100011000101111";
    case 'O':
      return "01110100011000110001100011000101110";
    default:
      return "00000000000000000000000000000000000";
  }
}

void Plot(std::vector<std::uint8_t>& px, int w, int h, int x, int y, std::uint8_t a) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
  p[0] = p[1] = p[2] = 255;
  p[3] = std::max(p[3], a);
}

}  // namespace

Sprite BlockText(std::string_view text) {
  constexpr int kCell = 12, kPad = 1;
  const int n = static_cast<int>(text.size());
  const int w = (n * 6 - 1 + 2 * kPad) * kCell, h = (7 + 2 * kPad) * kCell;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
  for (int i = 0; i < n; ++i) {
    const char* g = Glyph(text[static_cast<std::size_t>(i)]);
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col) {
        if (g[row * 5 + col] != '1') continue;
        const int x0 = (kPad + i * 6 + col) * kCell, y0 = (kPad + row) * kCell;
        for (int y = 0; y < kCell; ++y)
          for (int x = 0; x < kCell; ++x) Plot(px, w, h, x0 + x, y0 + y, 255);
      }
  }
  return Sprite::FromPixels("Count" + std::string(text), w, h, std::move(px));
}

Sprite CrackedGlass() {
  constexpr int w = 320, h = 180;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
  const double cx = w * 0.62, cy = h * 0.4;
  // Rays from the impact, each bending a little as it runs.
  for (int ray = 0; ray < 14; ++ray) {
    double angle = ray * (2 * kPi / 14) + std::sin(ray * 7.3) * 0.2;
    double x = cx, y = cy;
    for (int step = 0; step < 260; ++step) {
      angle += std::sin(step * 0.37 + ray) * 0.03;
      x += std::cos(angle);
      y += std::sin(angle);
      Plot(px, w, h, static_cast<int>(x), static_cast<int>(y), 220);
      Plot(px, w, h, static_cast<int>(x) + 1, static_cast<int>(y), 120);
    }
  }
  // Rings of broken glass around the impact.
  for (double r : {10.0, 24.0, 46.0})
    for (int a = 0; a < 720; ++a) {
      const double t = a * kPi / 360;
      if (std::sin(t * 5 + r) > 0.55) continue;  // the rings are broken, not whole
      Plot(px, w, h, static_cast<int>(cx + std::cos(t) * r), static_cast<int>(cy + std::sin(t) * r),
           200);
    }
  return Sprite::FromPixels("Crackedglass", w, h, std::move(px));
}

}  // namespace ts::content
