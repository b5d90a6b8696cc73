// SPDX-License-Identifier: MIT
#include "engine/gfx/app_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ts::engine {

namespace {

// Paints the icon purely by calculation, with no image data. DrawAppIcon maps sample points of
// each pixel into a 256 x 256 design space with y growing downwards, and At gives the colour there
// by testing shapes from back to front, a later hit replacing an earlier one. The helpers answer
// whether a point lies in a shape or how far it is from a line. Nothing is stored between calls,
// so the same size gives the same pixels.
struct P {
  double x, y;
};

struct Rgba {
  double r, g, b, a;
};

// Splits 0xRRGGBB into channels from 0 to 1: 0xff8a1f becomes 1.0, 138/255 = 0.54 and 31/255 =
// 0.12.
Rgba Hex(unsigned rgb, double a = 1) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

Rgba Mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Even-odd rule: every edge crossed by a ray going right from `p` flips the answer. Comparing both
// ends with the same strict > counts a shared corner once and skips horizontal edges, which would
// otherwise divide by zero.
bool Inside(const std::vector<P>& poly, P p) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

double SegmentDistance(P p, P a, P b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Position of the nearest point along the segment, 0 at `a` and 1 at `b`. The two ends must
  // differ, or this divides zero by zero.
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  // Past either end the distance is to the end point itself, which gives thick strokes round caps.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PolylineDistance(const std::vector<P>& line, P p, bool closed) {
  double d = 1e9;
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    d = std::min(d, SegmentDistance(p, line[i], line[i + 1]));
  if (closed) d = std::min(d, SegmentDistance(p, line.back(), line.front()));
  return d;
}

bool InRoundedRect(P p, double x0, double y0, double x1, double y1, double r) {
  // The nearest point of the rectangle shrunk by `r`. For the tile, 8 to 248 with radius 44, the
  // corner (8, 8) maps to (52, 52), 62 away and so outside, while (8, 128) is exactly 44 away and
  // inside. The sides must be at least 2r long for the clamp to be valid.
  const double cx = std::clamp(p.x, x0 + r, x1 - r), cy = std::clamp(p.y, y0 + r, y1 - r);
  return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1 && std::hypot(p.x - cx, p.y - cy) <= r;
}

// The icon at a point of its 256 x 256 design space.
Rgba At(P p) {
  Rgba c{0, 0, 0, 0};
  if (!InRoundedRect(p, 8, 8, 248, 248, 44)) return c;
  c = Mix(Hex(0x1b2436), Hex(0x0b0f18), (p.y - 8) / 240);
  // The road running away to the horizon, with its centre line.
  if (Inside({{104, 120}, {152, 120}, {224, 248}, {32, 248}}, p)) c = Hex(0x2a2f3a);
  for (const std::vector<P>& dash :
       {std::vector<P>{{126, 128}, {130, 128}, {134, 150}, {122, 150}},
        std::vector<P>{{120, 166}, {136, 166}, {140, 196}, {116, 196}},
        std::vector<P>{{112, 214}, {144, 214}, {148, 248}, {108, 248}}})
    if (Inside(dash, p)) c = Hex(0xe8e8e8);
  // The bike, side on: fat tyres, fork, swingarm, engine, and a red tank and seat.
  const Rgba steel = Hex(0xf2f4f8);
  // Tyres are rings around radius 28: the dark one covers 20 to 36 and the steel one over it 23 to
  // 33, leaving dark edges 3 units wide.
  const P rear{66, 184}, front{190, 184};
  for (P hub : {rear, front})
    if (std::abs(std::hypot(p.x - hub.x, p.y - hub.y) - 28) <= 8) c = Hex(0x11141b);
  for (P hub : {rear, front})
    if (std::abs(std::hypot(p.x - hub.x, p.y - hub.y) - 28) <= 5) c = steel;
  if (PolylineDistance({rear, {112, 162}}, p, false) <= 6 ||
      PolylineDistance({front, {166, 118}}, p, false) <= 6 ||
      PolylineDistance({{158, 110}, {182, 114}}, p, false) <= 5)
    c = steel;
  if (InRoundedRect(p, 108, 146, 152, 184, 8)) c = Hex(0x3a404d);
  if (Inside({{80, 150}, {100, 130}, {146, 124}, {170, 132}, {162, 152}, {102, 158}}, p))
    c = Hex(0xe9453a);
  for (P hub : {rear, front})
    if (std::hypot(p.x - hub.x, p.y - hub.y) <= 7) c = steel;
  // The storm: a bolt with a dark edge over the sky.
  const std::vector<P> bolt{{150, 16}, {104, 84}, {130, 84}, {114, 128},
                            {170, 60}, {142, 60}, {164, 16}};
  // The gradient spans the bolt's height, from yellow at y 16 to orange at y 128.
  if (Inside(bolt, p)) c = Mix(Hex(0xffe066), Hex(0xff8a1f), (p.y - 16) / 112);
  if (PolylineDistance(bolt, p, true) <= 2.5) c = Hex(0x1b2436);
  return c;
}

}  // namespace

std::vector<std::uint8_t> DrawAppIcon(int size) {
  size = std::clamp(size, 16, 1024);
  constexpr int kSamples = 4;  // per side of a pixel: smooth edges without a rasteriser
  const double scale = 256.0 / size;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 x 4 grid in the pixel. At size 16 a pixel is 16
          // units wide, so the first one is sampled at 2, 6, 10 and 14.
          Rgba c = At({(x + (sx + 0.5) / kSamples) * scale, (y + (sy + 0.5) / kSamples) * scale});
          r += c.r * c.a;  // averaged premultiplied, so transparent corners do not darken edges
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
      };
      // Dividing by the summed alpha undoes the weighting: 4 opaque red samples out of 16 give
      // full red with alpha 4/16, stored as 64. A pixel with no coverage stays black and
      // transparent.
      px[0] = byte(a > 0 ? r / a : 0);
      px[1] = byte(a > 0 ? g / a : 0);
      px[2] = byte(a > 0 ? b / a : 0);
      px[3] = byte(a / (kSamples * kSamples));
    }
  return rgba;
}

}  // namespace ts::engine
