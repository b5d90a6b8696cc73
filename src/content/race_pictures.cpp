// SPDX-License-Identifier: MIT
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
  // Each string holds 35 cells, and cell (row, col) is read at row * 5 + col, so an entry must
  // keep that full length. An unknown character gets a blank glyph of the same length: it takes up
  // its width but draws nothing.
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

// Pixels outside the picture are dropped here, so callers may run shapes and lines over the edge
// without clipping them first.
void Plot(std::vector<std::uint8_t>& px, int w, int h, int x, int y, std::uint8_t a) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
  p[0] = p[1] = p[2] = 255;
  // Keeps the stronger alpha, so a faint pixel drawn over a solid one never dims it: 120 over 220
  // stays 220.
  p[3] = std::max(p[3], a);
}

// A white silhouette drawn from filled boxes and ellipses on a clear canvas.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h * 4), 0) {}
  // The far edges are exclusive: Box(22, 26, 74, 31) fills columns 22 to 73 and rows 26 to 30.
  void Box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Plot(px_, w_, h_, x, y, 255);
  }
  void Ellipse(double cx, double cy, double rx, double ry) {
    for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y)
      for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x) {
        // Tests the pixel's centre, hence the 0.5; the loops go one pixel past the radius and this
        // test trims the excess.
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) Plot(px_, w_, h_, x, y, 255);
      }
  }
  // A wheel: a ring with a hub, so it reads as a wheel at icon size.
  void Wheel(double cx, double cy, double r) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x) {
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        // With r = 10 the hub is solid to 2.5, the gap runs to 5.5 and the rim from there to 10.
        // The gap is only left undrawn, so a body drawn across it shows through.
        if (d <= r && (d >= r * 0.55 || d <= r * 0.25)) Plot(px_, w_, h_, x, y, 255);
      }
  }
  // Moves the pixels out, so this must be the last call on a canvas.
  Sprite Done(std::string name) {
    return Sprite::FromPixels(std::move(name), w_, h_, std::move(px_));
  }

 private:
  int w_, h_;
  std::vector<std::uint8_t> px_;
};

}  // namespace

// Coordinates are pixels on the 96x48 canvas with y growing downwards. Shapes only add to the
// silhouette, so their order doesn't matter.
Sprite Target(TargetPicture kind) {
  Canvas c(96, 48);
  switch (kind) {
    case TargetPicture::Rider:
      c.Wheel(20, 37, 10);
      c.Wheel(76, 37, 10);
      c.Box(22, 26, 74, 31);   // frame
      c.Box(30, 20, 54, 26);   // tank and seat
      c.Box(62, 18, 70, 30);   // fork
      c.Box(40, 8, 52, 20);    // rider's back
      c.Box(50, 10, 64, 15);   // arms to the bars
      c.Ellipse(50, 6, 6, 6);  // helmet
      return c.Done("TargetRider");
    case TargetPicture::PoliceCar:
      c.Box(4, 22, 92, 36);   // body
      c.Box(24, 11, 68, 22);  // cabin
      // Ends at row 9 while the cabin starts at row 11; the clear row between keeps the bar
      // visible as a separate part.
      c.Box(40, 5, 52, 10);   // light bar
      c.Wheel(24, 37, 9);
      c.Wheel(72, 37, 9);
      return c.Done("TargetPoliceCar");
    case TargetPicture::PetrolTanker:
      c.Ellipse(12, 21, 8, 11);
      c.Box(12, 10, 58, 33);
      c.Ellipse(58, 21, 8, 11);  // the tank's rounded ends
      c.Box(4, 33, 92, 37);      // chassis
      c.Box(70, 12, 92, 33);     // cab
      c.Wheel(16, 39, 7);
      c.Wheel(34, 39, 7);
      c.Wheel(80, 39, 7);
      return c.Done("TargetTanker");
    case TargetPicture::Helicopter:
      c.Box(8, 4, 82, 7);         // main rotor
      c.Box(42, 7, 46, 13);       // mast
      c.Ellipse(42, 24, 22, 11);  // cabin
      c.Box(60, 20, 90, 25);      // tail boom
      c.Box(86, 11, 91, 30);      // tail rotor
      c.Box(30, 34, 34, 41);
      c.Box(50, 34, 54, 41);  // struts
      c.Box(22, 41, 62, 44);  // skid
      return c.Done("TargetHelicopter");
  }
  // Reached only by a value outside the enumerators.
  return {};
}

Sprite BlockText(std::string_view text) {
  constexpr int kCell = 12, kPad = 1;
  const int n = static_cast<int>(text.size());
  // A character takes five cells plus one of spacing, with no spacing after the last: "3" is 7
  // cells or 84 pixels wide, "GO" is 13 cells or 156, and both are 108 high.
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
    // Sines stand in for random numbers, so the picture is the same on every call. The shift of at
    // most 0.2 stays under half the spacing of about 0.45 radians, so neighbouring rays never swap
    // their starting order.
    double angle = ray * (2 * kPi / 14) + std::sin(ray * 7.3) * 0.2;
    double x = cx, y = cy;
    // Steps are one pixel long, and 260 of them outrun the farthest corner, about 226 pixels from
    // the impact.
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
      // Half-degree steps are under half a pixel apart even on the largest ring, so the arcs have
      // no pinholes.
      const double t = a * kPi / 360;
      // Five gaps to a ring; adding r shifts them, so they don't line up from ring to ring.
      if (std::sin(t * 5 + r) > 0.55) continue;  // the rings are broken, not whole
      Plot(px, w, h, static_cast<int>(cx + std::cos(t) * r), static_cast<int>(cy + std::sin(t) * r),
           200);
    }
  return Sprite::FromPixels("Crackedglass", w, h, std::move(px));
}

}  // namespace ts::content
