// SPDX-License-Identifier: MIT
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace ts::engine::ui {

// Works out where each object of a canvas lies, in a space with its origin at the canvas centre
// and y up. LayoutCanvas makes the root node from the canvas's size and scale, then LayoutChildren
// walks the active children depth first, passing down transform, clip, alpha and interaction
// flags. Parents therefore stand before their children in the node list, and node 0 is the root.
// In a product of transforms the right-hand one is applied first, so a child's matrix is its
// parent's times its own.
Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
          b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2::Inverse(Affine2& out) const {
  const double det = a * d - b * c;
  // A scale of zero, for example, has no inverse; the caller then gets a default transform and
  // false.
  if (std::abs(det) < 1e-12) {
    out = {};
    return false;
  }
  const double id = 1.0 / det;
  // The results are written while the originals are still being read, so out must not be this same
  // object.
  out.a = d * id;
  out.b = -b * id;
  out.c = -c * id;
  out.d = a * id;
  // Undoes the move in the scaled space: a scale of 2 with tx = 10 gives 0.5 and -5.
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

Affine2 Affine2::Rotate(double radians) {
  const double s = std::sin(radians), co = std::cos(radians);
  return {co, s, -s, co, 0, 0};
}

Rect Rect::Intersect(const Rect& o) const {
  const double x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const double x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rectangles that do not meet give a zero width or height, never a negative size.
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// Needs at least one point, since the first one starts the bounds.
Rect Rect::FromPoints(const Vec2* pts, int n) {
  double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, pts[i].x);
    y0 = std::min(y0, pts[i].y);
    x1 = std::max(x1, pts[i].x);
    y1 = std::max(y1, pts[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::array<Vec2, 4> Node::Corners() const {
  return {toCanvas.Apply({rect.x, rect.y}), toCanvas.Apply({rect.x + rect.w, rect.y}),
          toCanvas.Apply({rect.x + rect.w, rect.y + rect.h}),
          toCanvas.Apply({rect.x, rect.y + rect.h})};
}

// Flips y and moves the origin to the top-left: for a canvas of 800 x 600 at scale 2, (0, 300)
// becomes (800, 0).
Vec2 CanvasLayout::CanvasToScreen(Vec2 p) const {
  return {(p.x + size.x / 2) * scale, (size.y / 2 - p.y) * scale};
}

Vec2 CanvasLayout::ScreenToCanvas(Vec2 px) const {
  return {px.x / scale - size.x / 2, size.y / 2 - px.y / scale};
}

Affine2 CanvasLayout::CanvasToScreenAffine() const {
  return {scale, 0, 0, -scale, size.x / 2 * scale, size.y / 2 * scale};
}

const Node* CanvasLayout::Find(const GameObject* obj) const {
  const int i = IndexOf(obj);
  return i < 0 ? nullptr : &nodes[static_cast<std::size_t>(i)];
}

int CanvasLayout::IndexOf(const GameObject* obj) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].object == obj) return static_cast<int>(i);
  return -1;
}

namespace {

// The angle of the object's rotation about the screen's axis (z), from where it sends +x.
double ZRotation(const Quat& q) {
  const Vec3 r = q * Vec3::Right();
  if (std::abs(r.x) < 1e-12 && std::abs(r.y) < 1e-12) return 0;
  return std::atan2(r.y, r.x);
}

void LayoutChildren(CanvasLayout& out, int parent_index) {
  // Copy what is needed: `out.nodes` grows below and may move.
  const Node parent = out.nodes[static_cast<std::size_t>(parent_index)];
  Rect child_clip = parent.clip;
  bool child_clipped = parent.clipped;
  if (parent.widget && parent.widget->clipChildren) {
    auto corners = parent.Corners();
    // The clip is the upright box around the four corners, so a turned widget may clip to more
    // than its own outline. Nested clips only shrink.
    Rect own = Rect::FromPoints(corners.data(), 4);
    child_clip = child_clipped ? child_clip.Intersect(own) : own;
    child_clipped = true;
  }
  const Transform& pt = parent.object->transform();
  for (int i = 0; i < pt.childCount(); ++i) {
    Transform* t = pt.GetChild(i);
    GameObject& obj = t->gameObject();
    if (!obj.activeInHierarchy()) continue;
    // A nested canvas lays itself out.
    if (obj.GetComponent<Canvas>()) continue;

    Node n;
    n.object = &obj;
    n.parent = parent_index;
    Widget* w = obj.GetComponent<Widget>();
    // A disabled widget counts as none: the object then takes its parent's size and centre, and
    // its children are still laid out.
    if (w && !w->enabled()) w = nullptr;
    n.widget = w;

    const Vec2 psize = parent.rect.size();
    Vec2 size = psize, pivot{0.5, 0.5}, anchor_ref = parent.rect.center(), shift;
    if (w) {
      const bool tall = out.tall && w->tall;
      const Vec2 amin = tall ? w->tall->anchorMin : w->anchorMin;
      const Vec2 amax = tall ? w->tall->anchorMax : w->anchorMax;
      const Vec2 delta = tall ? w->tall->sizeDelta : w->sizeDelta;
      pivot = tall ? w->tall->pivot : w->pivot;
      if (tall) shift = w->tall->shift;
      // Anchors take a share of the parent and the delta adds to it: a parent of 200 with anchors
      // 0.25 and 0.75 and a delta of 20 gives 120.
      size = {std::max(0.0, psize.x * (amax.x - amin.x) + delta.x),
              std::max(0.0, psize.y * (amax.y - amin.y) + delta.y)};
      anchor_ref = {parent.rect.x + psize.x * (amin.x + (amax.x - amin.x) * pivot.x),
                    parent.rect.y + psize.y * (amin.y + (amax.y - amin.y) * pivot.y)};
    }
    // The pivot is the node's own origin, so position, rotation and scale all act about it.
    n.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Vec3 lp = t->localPosition(), ls = t->localScale();
    const Affine2 local =
        Affine2::Translate({anchor_ref.x + lp.x + shift.x, anchor_ref.y + lp.y + shift.y}) *
                          Affine2::Rotate(ZRotation(t->localRotation())) *
                          Affine2::Scale({ls.x, ls.y});
    n.toCanvas = parent.toCanvas * local;

    n.alpha = parent.alpha;
    n.interactable = parent.interactable;
    n.blocksRaycasts = parent.blocksRaycasts;
    for (CanvasGroup* g : obj.GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      n.alpha *= std::clamp(g->alpha, 0.0, 1.0);
      n.interactable = n.interactable && g->interactable;
      n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
    }
    // A widget's own clip applies to its children, not to itself.
    n.clipped = child_clipped;
    n.clip = child_clip;

    // Added before its children, which need its index as their parent.
    out.nodes.push_back(n);
    LayoutChildren(out, static_cast<int>(out.nodes.size() - 1));
  }
}

}  // namespace

CanvasLayout LayoutCanvas(Canvas& canvas, int screen_w, int screen_h) {
  CanvasLayout out;
  out.canvas = &canvas;
  out.screen_w = screen_w;
  out.screen_h = screen_h;
  out.tall = canvas.TallFor(screen_w, screen_h);
  out.scale = canvas.ScaleFor(screen_w, screen_h);
  out.size = canvas.SizeFor(screen_w, screen_h);

  Node root;
  root.object = &canvas.gameObject();
  root.rect = {-out.size.x / 2, -out.size.y / 2, out.size.x, out.size.y};
  for (CanvasGroup* g : root.object->GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    root.alpha *= std::clamp(g->alpha, 0.0, 1.0);
    root.interactable = root.interactable && g->interactable;
    root.blocksRaycasts = root.blocksRaycasts && g->blocksRaycasts;
  }
  out.nodes.push_back(root);
  LayoutChildren(out, 0);
  return out;
}

}  // namespace ts::engine::ui
