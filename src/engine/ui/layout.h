// SPDX-License-Identifier: MIT
// Lays a canvas out for a screen size: every active object under it gets its rectangle and the
// mapping from its own space to the canvas, in reference units. Drawing and the pointer both
// work from this, so what is hit is what is drawn.
#pragma once

#include <array>
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"

namespace ts::engine::ui {

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // This after `o`.
  Affine2 operator*(const Affine2& o) const;
  // False (and identity) when the mapping collapses (a scale of 0).
  bool Inverse(Affine2& out) const;

  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotate(double radians);
};

// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + w, y + h}; }
  Vec2 size() const { return {w, h}; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Rect Intersect(const Rect& o) const;
  static Rect FromPoints(const Vec2* pts, int n);
};

struct Node {
  GameObject* object = nullptr;
  Widget* widget = nullptr;  // null: fills its parent
  int parent = -1;           // index in the layout; -1 for the canvas itself
  Rect rect;                 // in the object's own space: the pivot is the origin
  Affine2 toCanvas;          // own space -> canvas space (origin at the centre, y up)
  double alpha = 1;          // product of the CanvasGroups on and above it
  bool interactable = true;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;  // canvas space, when clipped

  // Corners in canvas space: lower-left, lower-right, upper-right, upper-left.
  std::array<Vec2, 4> Corners() const;
};

struct CanvasLayout {
  Canvas* canvas = nullptr;
  int screen_w = 0, screen_h = 0;
  bool tall = false;        // the canvas has taken its tall form
  double scale = 1;         // screen pixels per reference unit
  Vec2 size;                // the canvas in reference units
  std::vector<Node> nodes;  // draw order: the canvas, then its objects depth first

  // Screen pixels have their origin at the top-left corner and y down.
  Vec2 CanvasToScreen(Vec2 p) const;
  Vec2 ScreenToCanvas(Vec2 px) const;
  Affine2 CanvasToScreenAffine() const;
  const Node* Find(const GameObject* obj) const;
  int IndexOf(const GameObject* obj) const;
};

// `screen_w` x `screen_h` of 0 lays the canvas out at its reference size, one pixel a unit.
CanvasLayout LayoutCanvas(Canvas& canvas, int screen_w, int screen_h);

}  // namespace ts::engine::ui
