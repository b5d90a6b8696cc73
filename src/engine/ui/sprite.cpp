// SPDX-License-Identifier: MIT
// Sprites from pixels and the procedural shapes and icons, drawn from signed distances so their
// edges are smooth at any size.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/sprite.h"

namespace ts {

// Makes sprites from given pixels or from formulas. Shape looks in its cache first; on a miss it
// asks ShapeDistance for the distance at each pixel centre, turns that into alpha, and hands the
// pixels to FromPixels, which checks their size and wraps them in shared data. ShapeDistance
// combines a few primitives: the smaller of two distances joins shapes, the larger keeps their
// overlap, and subtracting a constant thickens a line into a stroke.
Sprite Sprite::FromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba,
                          SpriteBorder border) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Log::Error("Sprite '{}': {} bytes do not make {} x {} RGBA pixels", name, rgba.size(), width,
               height);
    return {};
  }
  auto d = std::make_shared<SpriteData>();
  d->name = std::move(name);
  d->width = width;
  d->height = height;
  d->rgba = std::move(rgba);
  // Left and bottom are limited first and the opposite sides get what remains, so the borders
  // cannot overlap: with a width of 10, a left of 8 and a right of 5 become 8 and 2.
  border.left = std::clamp(border.left, 0, width);
  border.right = std::clamp(border.right, 0, width - border.left);
  border.bottom = std::clamp(border.bottom, 0, height);
  border.top = std::clamp(border.top, 0, height - border.bottom);
  d->border = border;
  return Sprite(std::move(d));
}

namespace {

struct P {
  double x, y;
};
P operator-(P a, P b) {
  return {a.x - b.x, a.y - b.y};
}
double DotP(P a, P b) {
  return a.x * b.x + a.y * b.y;
}
double Len(P a) {
  return std::sqrt(DotP(a, a));
}

// Distance to a segment.
double Segment(P p, P a, P b) {
  P pa = p - a, ba = b - a;
  // How far along the segment the nearest point lies, held to its ends. The two ends must differ,
  // or this divides zero by zero.
  double h = std::clamp(DotP(pa, ba) / DotP(ba, ba), 0.0, 1.0);
  return Len({pa.x - ba.x * h, pa.y - ba.y * h});
}

// Signed distance to a closed polygon (negative inside), any shape.
double Polygon(P p, const std::vector<P>& v) {
  // Holds the squared distance until the return, which saves a square root per edge. The polygon
  // needs at least one point.
  double d = DotP(p - v[0], p - v[0]);
  double s = 1;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    P e = v[j] - v[i], w = p - v[i];
    double h = std::clamp(DotP(w, e) / DotP(e, e), 0.0, 1.0);
    P b{w.x - e.x * h, w.y - e.y * h};
    d = std::min(d, DotP(b, b));
    // An edge flips the sign when it crosses the point's height on one side of it, so an odd
    // number of flips means inside. One end compares with >= and the other with <, so a corner
    // shared by two edges is not counted twice.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

// The half sizes hx and hy include the corner radius r. With 1, 1 and 0.5 the point (1, 0) gives
// 0.5 - 0.5 = 0, on the edge, while the corner (1, 1) gives about 0.21, outside.
double Box(P p, double hx, double hy, double r = 0) {
  P q{std::abs(p.x) - hx + r, std::abs(p.y) - hy + r};
  return Len({std::max(q.x, 0.0), std::max(q.y, 0.0)}) + std::min(std::max(q.x, q.y), 0.0) - r;
}

// Turns a point so a shape drawn pointing up points the asked way.
P Turn(P p, int quarter_turns) {
  // Each step turns the point a quarter counterclockwise, which makes the shape appear turned
  // clockwise: for one turn, (0.9, 0) becomes (0, 0.9), so the tip of an upward triangle shows on
  // the right.
  for (int i = 0; i < quarter_turns; ++i) p = {-p.y, p.x};
  return p;
}

std::vector<P> StarPoints() {
  std::vector<P> v;
  for (int i = 0; i < 10; ++i) {
    // Ten corners 36 degrees apart, starting at the top and alternating between tip and notch; the
    // whole star is shifted down by 0.05.
    const double a = kPi / 2 + i * kPi / 5;
    const double r = i % 2 == 0 ? 0.97 : 0.42;
    v.push_back({r * std::cos(a), r * std::sin(a) - 0.05});
  }
  return v;
}

// Signed distance of a shape at p (unit square -1..1, y up); negative inside.
double ShapeDistance(SpriteShape shape, P p) {
  static const std::vector<P> kTriangle{{0, 0.9}, {0.95, -0.75}, {-0.95, -0.75}};
  static const std::vector<P> kArrowHead{{0, 0.95}, {0.85, 0.05}, {-0.85, 0.05}};
  static const std::vector<P> kPlay{{-0.6, 0.85}, {0.85, 0}, {-0.6, -0.85}};
  static const std::vector<P> kBolt{{0.3, 0.97},   {-0.6, -0.1}, {-0.06, -0.1},
                                    {-0.3, -0.97}, {0.6, 0.16},  {0.06, 0.16}};
  static const std::vector<P> kStar = StarPoints();
  const double r = Len(p);
  switch (shape) {
    case SpriteShape::Rect:
      return -1;
    case SpriteShape::RoundedRect:
      return Box(p, 1, 1, 0.5);
    case SpriteShape::Circle:
      return r - 1;
    case SpriteShape::Ring:
      // Outside the inner circle and inside the outer one: a radius of 0.84 gives -0.16, and 0.5
      // gives 0.18, in the hole.
      return std::max(r - 1, 0.68 - r);
    case SpriteShape::TriangleUp:
      return Polygon(p, kTriangle);
    case SpriteShape::TriangleRight:
      return Polygon(Turn(p, 1), kTriangle);
    case SpriteShape::TriangleDown:
      return Polygon(Turn(p, 2), kTriangle);
    case SpriteShape::TriangleLeft:
      return Polygon(Turn(p, 3), kTriangle);
    case SpriteShape::ArrowUp:
    case SpriteShape::ArrowRight:
    case SpriteShape::ArrowDown:
    case SpriteShape::ArrowLeft: {
      // Counts from ArrowUp, so the four arrows must stay next to each other in the enum and in
      // the order of the table below.
      const int turns = static_cast<int>(shape) - static_cast<int>(SpriteShape::ArrowUp);
      // Up, down, left, right in the enum; quarter turns 0, 2, 3, 1.
      static constexpr int kTurns[] = {0, 2, 3, 1};
      const P q = Turn(p, kTurns[turns]);
      // The shaft reaches up to 0.08, a little past the head's base at 0.05, so no gap shows
      // between them.
      return std::min(Polygon(q, kArrowHead), Box({q.x, q.y + 0.42}, 0.3, 0.5));
    }
    case SpriteShape::Star:
      return Polygon(p, kStar);
    case SpriteShape::Cross:
      return std::min(Segment(p, {-0.7, -0.7}, {0.7, 0.7}), Segment(p, {-0.7, 0.7}, {0.7, -0.7})) -
             0.18;
    case SpriteShape::Check:
      return std::min(Segment(p, {-0.75, 0.02}, {-0.25, -0.55}),
                      Segment(p, {-0.25, -0.55}, {0.8, 0.65})) -
             0.16;
    case SpriteShape::Pause:
      return std::min(Box({p.x + 0.4, p.y}, 0.22, 0.8), Box({p.x - 0.4, p.y}, 0.22, 0.8));
    case SpriteShape::Play:
      return Polygon(p, kPlay);
    case SpriteShape::Crosshair: {
      double d = std::max(r - 0.74, 0.58 - r);
      d = std::min(d, r - 0.12);
      // Taking the absolute value mirrors one tick to both sides, here above and below the centre,
      // from 0.62 to 0.98.
      d = std::min(d, Box({p.x, std::abs(p.y) - 0.8}, 0.07, 0.18));
      d = std::min(d, Box({std::abs(p.x) - 0.8, p.y}, 0.18, 0.07));
      return d;
    }
    case SpriteShape::Bolt:
      return Polygon(p, kBolt);
    case SpriteShape::Padlock: {
      // A body with a keyhole under a shackle: an arch whose legs run down into the body.
      double body = Box({p.x, p.y + 0.32}, 0.72, 0.52, 0.12);
      // Cuts the round hole out of the body: inside its radius of 0.14 the second value is
      // positive and wins.
      body = std::max(body, 0.14 - Len({p.x, p.y + 0.26}));
      const P c{0, 0.3};
      // Above 0.3 this is the distance to a half circle, below it to two upright lines at 0.44
      // either side. The legs end at -0.2, well under the body's top at 0.2.
      const double arch = p.y >= c.y ? std::abs(Len({p.x - c.x, p.y - c.y}) - 0.44)
                                     : std::abs(std::abs(p.x) - 0.44) +
                                           std::max(0.0, -0.2 - p.y);
      return std::min(body, arch - 0.12);
    }
  }
  return 1;
}

const char* ShapeName(SpriteShape s) {
  static constexpr const char* kNames[] = {
      "Rect",         "RoundedRect",  "Circle",        "Ring",    "TriangleUp",
      "TriangleDown", "TriangleLeft", "TriangleRight", "ArrowUp", "ArrowDown",
      "ArrowLeft",    "ArrowRight",   "Star",          "Cross",   "Check",
      "Pause",        "Play",         "Crosshair",     "Bolt",    "Padlock"};
  // The names must follow the enum's order; a value past the table gets the plain name.
  const auto i = static_cast<std::size_t>(s);
  return i < std::size(kNames) ? kNames[i] : "Shape";
}

}  // namespace

Sprite Sprite::Shape(SpriteShape shape, int size) {
  // Clamped before the key is made, so sizes 2 and 4 share one cache entry.
  size = std::clamp(size, 4, 1024);
  static std::map<std::pair<int, int>, Sprite> cache;
  auto key = std::make_pair(static_cast<int>(shape), size);
  if (auto it = cache.find(key); it != cache.end()) return it->second;

  // Starts as opaque white; the loop writes only the alpha byte, so edge pixels stay white as they
  // fade.
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 255);
  const double pixel = 2.0 / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const P p{(x + 0.5) * pixel - 1, 1 - (y + 0.5) * pixel};
      // Coverage falls from 1 to 0 over one pixel centred on the edge: a distance of 0 gives 0.5,
      // stored as 128.
      const double cover = std::clamp(0.5 - ShapeDistance(shape, p) / pixel, 0.0, 1.0);
      px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] =
          static_cast<std::uint8_t>(cover * 255 + 0.5);
    }
  }
  SpriteBorder border;
  // The corner radius of 0.5 in a square 2 wide is a quarter of the size, so at size 64 the
  // 16-pixel borders just hold the corners.
  if (shape == SpriteShape::RoundedRect) border = {size / 4, size / 4, size / 4, size / 4};
  Sprite s = FromPixels(std::string(ShapeName(shape)), size, size, std::move(px), border);
  // The shape cache keeps these for the run, so they can live in the shared pages.
  if (size <= 256) std::const_pointer_cast<SpriteData>(s.data_)->packable = true;
  cache.emplace(key, s);
  return s;
}

}  // namespace ts
