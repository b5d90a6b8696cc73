// SPDX-License-Identifier: MIT
#include "layout/screen_check.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/ui/font.h"
#include "engine/ui/utf8.h"

namespace ts::testing {

namespace {

using engine::ui::CanvasLayout;
using engine::ui::Node;

// A panel that may cut across what it partly covers; a shade dark enough hides what lies
// wholly under it.
struct Cover {
  const GameObject* object;
  // Position in the drawing sequence across all canvases; a higher number is drawn later and so
  // lies on top.
  std::size_t order;
  ScreenBox box;
  double opacity;
};
// Covers start at 0.5 opacity, so those from 0.5 up to this value leave text wholly under them
// readable.
constexpr double kHides = 0.7;

struct Drawn {
  ShownItem item;
  std::size_t order;
};

// Gives the upright screen box around own, a rectangle in the node's coordinates, cut to the
// node's clip. All four corners are mapped because the transform may turn the rectangle. A box
// clipped away entirely comes out with its edges crossed, so callers check Empty().
ScreenBox BoxOf(const CanvasLayout& l, const Node& n, const engine::ui::Rect& own) {
  const Vec2 corners[4] = {{own.x, own.y},
                           {own.x + own.w, own.y},
                           {own.x + own.w, own.y + own.h},
                           {own.x, own.y + own.h}};
  // Starts inside out so that the first corner sets all four edges.
  ScreenBox b{1e18, 1e18, -1e18, -1e18};
  for (const Vec2& c : corners) {
    const Vec2 p = l.CanvasToScreen(n.toCanvas.Apply(c));
    b.l = std::min(b.l, p.x);
    b.r = std::max(b.r, p.x);
    b.t = std::min(b.t, p.y);
    b.b = std::max(b.b, p.y);
  }
  if (n.clipped) {
    // The clip is already in canvas space, so toCanvas is not applied. Its corners are sorted per
    // axis because the mapping to the screen may flip one.
    const Vec2 lo = l.CanvasToScreen(n.clip.min()), hi = l.CanvasToScreen(n.clip.max());
    b.l = std::max(b.l, std::min(lo.x, hi.x));
    b.r = std::min(b.r, std::max(lo.x, hi.x));
    b.t = std::max(b.t, std::min(lo.y, hi.y));
    b.b = std::min(b.b, std::max(lo.y, hi.y));
  }
  return b;
}

// Boxes that do not touch give a negative width or height. Callers must test both separately, as
// the product of two negatives would look like a real area.
ScreenBox Meet(const ScreenBox& a, const ScreenBox& b) {
  return {std::max(a.l, b.l), std::max(a.t, b.t), std::min(a.r, b.r), std::min(a.b, b.b)};
}

bool Inside(const ScreenBox& in, const ScreenBox& out, double slack = 0.5) {
  return in.l >= out.l - slack && in.r <= out.r + slack && in.t >= out.t - slack &&
         in.b <= out.b + slack;
}

// Walks up to the root, putting each parent's name in front, to give root/child/object.
std::string PathOf(const GameObject* o) {
  std::string p = o->name();
  for (const Transform* t = o->transform().parent(); t; t = t->parent())
    p = t->gameObject().name() + "/" + p;
  return p;
}

// An empty string counts as blank too.
bool Blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\n'; });
}

// The ink of a text as the renderer lays it out: the union of its glyphs' bitmaps.
bool InkBox(engine::ui::FontLibrary& fonts, const CanvasLayout& l, const Node& n, const Text& t,
            ScreenBox& out, int& lines) {
  const int px = static_cast<int>(std::lround(t.fontSize * l.scale));
  engine::ui::FontLibrary::Face* face = fonts.GetFace(t.bold, px);
  if (!face) return false;
  // Pixels per canvas unit at the size actually laid out. Because px is rounded, this can differ
  // from l.scale: size 17 at scale 1.3 gives 22 px and k = 22/17, about 1.294.
  const double k = std::clamp(px, 4, 256) / double(t.fontSize);
  const engine::ui::Rect& r = n.rect;
  const std::u32string chars = engine::ui::DecodeUtf8(t.text);
  const engine::ui::TextLayout tl =
      fonts.Layout(*face, chars, r.w * k, r.h * k, t.alignment, t.wrap, t.lineSpacing);
  bool any = false;
  // Low enough that the first glyph always opens a line.
  double last_y = -1e18;
  lines = 0;
  for (const engine::ui::PlacedGlyph& g : tl.glyphs) {
    // Glyphs of one line share their baseline; a new line starts a line height lower.
    const double base = g.y + g.glyph->top;
    if (base > last_y + tl.line_height / 2) {
      ++lines;
      last_y = base;
    }
    // Glyph positions run down from the top in pixels, while the rectangle's y runs up. With r.y
    // 0, r.h 40, k 2, g.y 10 and a glyph 20 high, the bottom edge is 40 - 30/2 = 25 and the height
    // 10.
    const engine::ui::Rect own{r.x + g.x / k, r.y + r.h - (g.y + g.glyph->h) / k, g.glyph->w / k,
                               g.glyph->h / k};
    ScreenBox b = BoxOf(l, n, own);
    // A glyph with nothing to show adds no ink, but its line has already been counted.
    if (b.Empty()) continue;
    out = any ? ScreenBox{std::min(out.l, b.l), std::min(out.t, b.t), std::max(out.r, b.r),
                          std::max(out.b, b.b)}
              : b;
    any = true;
  }
  // When false, out has not been written.
  return any;
}

double Opacity(const Node& n, const Graphic& g) {
  return n.alpha * g.color.a;
}

}  // namespace

// Works in two passes: the first collects texts, buttons and covering images in drawing order, the
// second drops items that a later cover hides. Cuts by a partial cover go to faults, which may be
// null.
std::vector<ShownItem> ShownItems(engine::ui::UiSystem& ui, int w, int h,
                                  std::vector<std::string>* faults) {
  engine::ui::FontLibrary& fonts = ui.fonts();
  std::vector<Drawn> drawn;
  std::vector<Cover> covers;
  std::size_t order = 0;
  for (const CanvasLayout& l : ui.Layout(w, h)) {
    for (const Node& n : l.nodes) {
      // Counted before any node is skipped, so the numbers follow the layout's own sequence.
      ++order;
      const GameObject* o = n.object;
      if (!o || !o->activeInHierarchy() || n.alpha < 0.05) continue;
      if (const Text* t = o->GetComponent<Text>();
          t && t->isActiveAndEnabled() && !Blank(t->text) && Opacity(n, *t) >= 0.1) {
        ScreenBox ink;
        int lines = 0;
        if (InkBox(fonts, l, n, *t, ink, lines)) {
          const GameObject* button = nullptr;
          // Finds the nearest button above the text; a button on the text's own object is not
          // considered.
          for (const Transform* p = o->transform().parent(); p && !button; p = p->parent())
            if (p->gameObject().GetComponent<Button>()) button = &p->gameObject();
          ShownItem item{o, PathOf(o), t->text, ink};
          item.lines = lines;
          item.line_breaks = t->text.find('\n') != std::string::npos;
          item.kept_in_box = t->ellipsis;
          item.button = button;
          if (button)
            if (const Image* face = button->GetComponent<Image>()) {
              const Selectable* sel = button->GetComponent<Selectable>();
              const Color tint = sel ? sel->CurrentTint() : Color::White();
              // Measured against the button's image as currently tinted, not against what is drawn
              // behind it.
              item.contrast = ContrastRatio(t->color, face->color * tint);
            }
          item.px = t->fontSize * l.scale;
          // Judged in screen pixels: bold size 12.5 at scale 1.5 is 18.75 px and counts as large,
          // while regular text of that size does not.
          item.large = t->fontSize * l.scale >= 24 || (t->bold && t->fontSize * l.scale >= 18.5);
          drawn.push_back({item, order});
        }
      }
      if (const Button* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
        const ScreenBox box = BoxOf(l, n, n.rect);
        // Buttons are items with empty text, which lets ScreenFaults look up a label's button by
        // object and compare boxes.
        if (!box.Empty()) drawn.push_back({{o, PathOf(o), "", box}, order});
      }
      if (const Image* img = o->GetComponent<Image>();
          img && img->isActiveAndEnabled() && img->raycastTarget && Opacity(n, *img) >= 0.5) {
        const ScreenBox box = BoxOf(l, n, n.rect);
        if (!box.Empty()) covers.push_back({o, order, box, Opacity(n, *img)});
      }
    }
  }
  std::vector<ShownItem> shown;
  for (const Drawn& d : drawn) {
    const Transform& self = d.item.object->transform();
    bool hidden = false;
    for (const Cover& c : covers) {
      // Its own panel or button, or a part of it, never hides it.
      if (c.order <= d.order || self.IsChildOf(c.object->transform()) ||
          c.object->transform().IsChildOf(self))
        continue;
      const ScreenBox m = Meet(d.item.box, c.box);
      // An overlap of a pixel or less in either direction is taken as edges touching.
      if (m.r - m.l <= 1 || m.b - m.t <= 1) continue;
      if (Inside(d.item.box, c.box)) {
        if (c.opacity < kHides) continue;  // a light shade: what lies under it still reads
        hidden = true;
        break;
      }
      if (faults)
        faults->push_back(fmt::format("'{}' ({}) is cut across by {} drawn over it", d.item.path,
                                      d.item.text, PathOf(c.object)));
    }
    // An item that is only cut across stays in the list, so ScreenFaults still checks it.
    if (!hidden) shown.push_back(d.item);
  }
  return shown;
}

// Starts with the cuts ShownItems reports, then checks each shown item alone and against the
// others. An empty result means no fault was found.
std::vector<std::string> ScreenFaults(engine::ui::UiSystem& ui, int w, int h) {
  std::vector<std::string> faults;
  const std::vector<ShownItem> shown = ShownItems(ui, w, h, &faults);
  const ScreenBox screen{0, 0, double(w), double(h)};
  auto name = [](const ShownItem& i) {
    return i.text.empty() ? fmt::format("'{}'", i.path) : fmt::format("'{}' (\"{}\")", i.path, i.text);
  };
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const ShownItem& a = shown[i];
    if (!Inside(a.box, screen, 1))
      faults.push_back(fmt::format("{} leaves the screen: {:.0f},{:.0f} to {:.0f},{:.0f}", name(a),
                                   a.box.l, a.box.t, a.box.r, a.box.b));
    // Breaks written into the text are intended, and text kept in its box by an ellipsis is
    // exempt.
    if (a.button && !a.line_breaks && !a.kept_in_box && a.lines > 1)
      faults.push_back(fmt::format("{} breaks onto {} lines on its button", name(a), a.lines));
    // Large text may stand out less: 3.5:1 passes at 24 px but is reported at 16 px.
    if (a.button && a.contrast < (a.large ? 3.0 : 4.5))
      faults.push_back(fmt::format("{} stands out from its button by only {:.1f}:1", name(a),
                                   a.contrast));
    if (a.button)
      for (const ShownItem& b : shown)
        if (b.object == a.button && !Inside(a.box, b.box, 1))
          faults.push_back(fmt::format("{} runs off its button", name(a)));
    // Starting at i + 1 reports each overlapping pair once and never compares an item with itself.
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const ShownItem& b = shown[j];
      // A button's own label is meant to lie on it.
      if (a.object->transform().IsChildOf(b.object->transform()) ||
          b.object->transform().IsChildOf(a.object->transform()))
        continue;
      const ScreenBox m = Meet(a.box, b.box);
      if (m.r - m.l > 1 && m.b - m.t > 1)
        faults.push_back(fmt::format("{} overlaps {}", name(a), name(b)));
    }
  }
  return faults;
}

}  // namespace ts::testing
