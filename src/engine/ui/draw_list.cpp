// SPDX-License-Identifier: MIT
#include "engine/ui/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/ui/font.h"
#include "engine/ui/utf8.h"
#include "platform/ui.h"

namespace ts::engine::ui {

// Turns laid-out canvases into coloured, textured triangles in screen pixels. BuildDrawList walks
// the nodes of each canvas twice, first to learn which selectable tints which graphic and where
// the caret is, then to draw images and texts in node order, with the focus ring last. Everything
// ends in DrawList::Fan, which appends vertices and either extends the last command or opens a new
// one. The list's `map` is shared state: DrawImage sets it for one picture and puts it back,
// because glyph and white-block coordinates already refer to the atlas page.
void DrawList::Clear() {
  vertices.clear();
  commands.clear();
}

void DrawList::Fan(const TextureRef& tex, const ScissorRect& clip, const Vec2* pos, const Vec2* uv,
                   int n, const std::uint8_t rgba[4]) {
  // Fewer than three points enclose no area; leaving here also avoids adding an empty command.
  if (n < 3) return;
  // Only the last command is considered for merging. Joining an earlier one with the same texture
  // would change the drawing order of overlapping widgets.
  if (commands.empty() || !(commands.back().texture == tex) || !(commands.back().scissor == clip))
    commands.push_back({tex, clip, static_cast<int>(vertices.size()), 0});
  // Moves picture coordinates into the atlas: with u0 = 0.25 and du = 0.5, u = 1 becomes 0.75. The
  // default map leaves them as they are.
  auto put = [&](int i) {
    vertices.push_back({static_cast<float>(pos[i].x), static_cast<float>(pos[i].y),
                        static_cast<float>(map.u0 + uv[i].x * map.du),
                        static_cast<float>(map.v0 + uv[i].y * map.dv), rgba[0], rgba[1], rgba[2],
                        rgba[3]});
  };
  // Vertices are written out per triangle, without indices: a quad becomes 0, 1, 2 and 0, 2, 3, so
  // six vertices.
  for (int i = 1; i + 1 < n; ++i) {
    put(0);
    put(i);
    put(i + 1);
  }
  commands.back().count += 3 * (n - 2);
}

namespace {

// What the drawing helpers share while one canvas is built. The pointers are borrowed, and
// BuildDrawList makes a new one per canvas, so tints and caret do not carry over to the next.
struct Context {
  const CanvasLayout* layout;
  FontLibrary* fonts;
  Atlas* atlas;
  double real_time;
  DrawList* out;
  std::unordered_map<const Graphic*, const Selectable*> tinted;  // by explicit target
  const Text* caret_text = nullptr;
  int caret_index = 0;
};

ScissorRect ClipFor(const CanvasLayout& l, const Node& n) {
  if (!n.clipped) return {};
  // Canvas y points up and screen y down, so the upper left corner of the clip gives the smallest
  // screen coordinates.
  const Vec2 a = l.CanvasToScreen({n.clip.x, n.clip.y + n.clip.h});
  const Vec2 b = l.CanvasToScreen({n.clip.x + n.clip.w, n.clip.y});
  // Rounded outwards to keep partly covered pixels: 10.4 to 20.2 becomes 10 to 21, width 11. An
  // inverted clip ends up with size 0, which BuildDrawList skips.
  const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
  const int x1 = static_cast<int>(std::ceil(b.x)), y1 = static_cast<int>(std::ceil(b.y));
  return {true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A selectable on the graphic's own object goes first, provided it is enabled and names this
// graphic or no target at all. Next comes one elsewhere that names it, from `tinted`. White leaves
// the colour unchanged when multiplied.
Color TintOf(const Context& ctx, const Graphic& g) {
  for (Selectable* s : g.gameObject().GetComponents<Selectable>()) {
    if (!s->enabled()) continue;
    const Graphic* target = s->targetGraphic.Get();
    if (!target || target == &g) return s->CurrentTint();
  }
  if (auto it = ctx.tinted.find(&g); it != ctx.tinted.end()) return it->second->CurrentTint();
  return Color::White();
}

// Combines the graphic's colour, the tint and the node's alpha. Returns false when nothing would
// be visible, including an alpha that turns into byte 0; the callers then add no triangles.
bool ColourBytes(const Context& ctx, const Graphic& g, const Node& n, std::uint8_t out[4]) {
  const Color c = g.color * TintOf(ctx, g);
  const double a = c.a * n.alpha;
  if (!(a > 0)) return false;
  out[0] = ToByte(c.r);
  out[1] = ToByte(c.g);
  out[2] = ToByte(c.b);
  out[3] = ToByte(static_cast<float>(a));
  return out[3] > 0;
}

// Draws the part [s0, s1] x [t0, t1] of the rectangle (fractions, t up) with the same part of
// the texture.
void Part(DrawList& out, const TextureRef& tex, const ScissorRect& clip, const Affine2& to_screen,
          const Rect& r, double s0, double t0, double s1, double t1, const std::uint8_t rgba[4]) {
  // Corners run bottom left, bottom right, top right, top left, and `uv` must keep the same order.
  const Vec2 pos[4] = {to_screen.Apply({r.x + s0 * r.w, r.y + t0 * r.h}),
                       to_screen.Apply({r.x + s1 * r.w, r.y + t0 * r.h}),
                       to_screen.Apply({r.x + s1 * r.w, r.y + t1 * r.h}),
                       to_screen.Apply({r.x + s0 * r.w, r.y + t1 * r.h})};
  // Texture rows run top to bottom.
  const Vec2 uv[4] = {{s0, 1 - t0}, {s1, 1 - t0}, {s1, 1 - t1}, {s0, 1 - t1}};
  out.Quad(tex, clip, pos, uv, rgba);
}

void Sliced(DrawList& out, const TextureRef& tex, const ScissorRect& clip, const Affine2& to_screen,
            const Rect& r, const SpriteData& sp, const std::uint8_t rgba[4]) {
  // One reference unit per sprite pixel; corners shrink together when the rectangle is small.
  double l = sp.border.left, rt = sp.border.right, b = sp.border.bottom, t = sp.border.top;
  // Borders wider than the rectangle are scaled to fit: 10 and 30 in a width of 20 become 5 and
  // 15, leaving no middle. Width and height are handled separately, so a corner can be squeezed
  // along one axis only.
  if (l + rt > r.w && l + rt > 0) {
    const double k = r.w / (l + rt);
    l *= k;
    rt *= k;
  }
  if (b + t > r.h && b + t > 0) {
    const double k = r.h / (b + t);
    b *= k;
    t *= k;
  }
  const double xs[4] = {r.x, r.x + l, r.x + r.w - rt, r.x + r.w};
  const double ys[4] = {r.y, r.y + b, r.y + r.h - t, r.y + r.h};
  // Taken from the unshrunk borders, so a squeezed corner still shows its whole part of the
  // picture.
  const double us[4] = {0, sp.border.left / double(sp.width),
                        1 - sp.border.right / double(sp.width), 1};
  // Runs from 1 to 0 because `ys` goes upwards while texture rows go down.
  const double vs[4] = {1, 1 - sp.border.bottom / double(sp.height),
                        sp.border.top / double(sp.height), 0};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Skips cells without area, such as the column of a zero border or a middle that was
      // squeezed out.
      if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
      const Vec2 pos[4] = {to_screen.Apply({xs[i], ys[j]}), to_screen.Apply({xs[i + 1], ys[j]}),
                           to_screen.Apply({xs[i + 1], ys[j + 1]}),
                           to_screen.Apply({xs[i], ys[j + 1]})};
      const Vec2 uv[4] = {
          {us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]}};
      out.Quad(tex, clip, pos, uv, rgba);
    }
  }
}

void Radial(DrawList& out, const TextureRef& tex, const ScissorRect& clip, const Affine2& to_screen,
            const Rect& r, double fill, int origin, bool clockwise, const std::uint8_t rgba[4]) {
  static constexpr double kStart[] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const double start = kStart[std::clamp(origin, 0, 3)];
  // Angles grow counter-clockwise with y up, so a clockwise fill walks them backwards.
  const double sign = clockwise ? -1 : 1;
  const double sweep = fill * 2 * kPi;
  // The wedge is cut from the unit square, then stretched over the rectangle.
  auto edge = [](double a) {
    // Pushes a direction out to the border of the square from -1 to 1 by dividing by its larger
    // component: 45 degrees gives (1, 1), 30 degrees about (1, 0.58).
    const double c = std::cos(a), s = std::sin(a);
    const double m = std::max(std::abs(c), std::abs(s));
    return Vec2{c / m, s / m};
  };
  // Angles from the start at which the outline needs a point: both ends of the sweep and each
  // corner of the square between them. Without the corners the fan would cut straight across them.
  std::vector<double> offsets{0};
  for (int k = 0; k < 4; ++k) {
    // Distance from the start to corner k in the direction of the fill, wrapped into 0 to 2 pi.
    // For a clockwise quarter from the top, only the upper right corner, at pi/4, lies inside the
    // sweep of pi/2, giving points at 0, pi/4 and pi/2.
    double o = std::fmod((kPi / 4 + k * kPi / 2 - start) * sign, 2 * kPi);
    if (o < 0) o += 2 * kPi;
    // The small margin drops a corner that coincides with either end, which would add a triangle
    // of no area.
    if (o > 1e-9 && o < sweep - 1e-9) offsets.push_back(o);
  }
  std::sort(offsets.begin(), offsets.end());
  offsets.push_back(sweep);
  // The centre is the point shared by the whole fan.
  std::vector<Vec2> pos{to_screen.Apply(r.center())}, uv{{0.5, 0.5}};
  for (double o : offsets) {
    const Vec2 q = edge(start + sign * o);
    const double s = (q.x + 1) / 2, t = (q.y + 1) / 2;
    pos.push_back(to_screen.Apply({r.x + s * r.w, r.y + t * r.h}));
    uv.push_back({s, 1 - t});
  }
  out.Fan(tex, clip, pos.data(), uv.data(), static_cast<int>(pos.size()), rgba);
}

void DrawImage(Context& ctx, const Image& img, const Node& n, const Affine2& to_screen,
               const ScissorRect& clip) {
  std::uint8_t rgba[4];
  if (!ColourBytes(ctx, img, n, rgba)) return;
  const SpriteData* sp = img.sprite ? img.sprite.data().get() : nullptr;
  // Packed pictures and plain colours share the atlas; others bring their own texture.
  TextureRef tex;
  // A region with page -1 means the sprite was not packed; it is then drawn from its own texture
  // with the default map. The white region has zero extent, so every corner samples the same white
  // point.
  const AtlasRegion region = sp ? ctx.atlas->SpriteRegion(img.sprite.data()) : ctx.atlas->White();
  if (region.page >= 0) {
    tex.page = region.page;
    ctx.out->map = {region.u0, region.v0, region.u1 - region.u0, region.v1 - region.v0};
  } else {
    tex.sprite = img.sprite.data();
  }
  // Restores the map on every way out, including the early returns for an empty fill. Left set, it
  // would shift the texture coordinates of the next text.
  struct ResetMap {
    DrawList* out;
    ~ResetMap() { out->map = {}; }
  } reset{ctx.out};
  Rect r = n.rect;
  if (img.preserveAspect && sp && r.w > 0 && r.h > 0) {
    const double aspect = double(sp->width) / sp->height;
    // Shrinks the longer side and centres the picture: a square sprite in 200 x 100 is drawn 100
    // wide, moved right by 50.
    if (r.w / r.h > aspect) {
      const double w = r.h * aspect;
      r.x += (r.w - w) / 2;
      r.w = w;
    } else {
      const double h = r.w / aspect;
      r.y += (r.h - h) / 2;
      r.h = h;
    }
  }
  // A NaN would pass through clamp, so non-finite amounts count as empty. ImageFill::None ignores
  // the amount.
  const double fill = std::isfinite(img.fillAmount) ? std::clamp(img.fillAmount, 0.0, 1.0) : 0.0;
  switch (img.fillMethod) {
    case ImageFill::None:
      if (sp && img.sliced && !sp->border.Empty())
        Sliced(*ctx.out, tex, clip, to_screen, r, *sp, rgba);
      else
        Part(*ctx.out, tex, clip, to_screen, r, 0, 0, 1, 1, rgba);
      break;
    case ImageFill::Horizontal:
      if (fill <= 0) return;
      // Origin 1 fills from the right, other values from the left. The picture is cropped rather
      // than squeezed: a fill of 0.25 from the right shows its last quarter.
      if (img.fillOrigin == 1)
        Part(*ctx.out, tex, clip, to_screen, r, 1 - fill, 0, 1, 1, rgba);
      else
        Part(*ctx.out, tex, clip, to_screen, r, 0, 0, fill, 1, rgba);
      break;
    case ImageFill::Vertical:
      if (fill <= 0) return;
      if (img.fillOrigin == 1)
        Part(*ctx.out, tex, clip, to_screen, r, 0, 1 - fill, 1, 1, rgba);
      else
        Part(*ctx.out, tex, clip, to_screen, r, 0, 0, 1, fill, rgba);
      break;
    case ImageFill::Radial:
      if (fill <= 0) return;
      // A full circle is the whole rectangle, so one quad does.
      if (fill >= 1)
        Part(*ctx.out, tex, clip, to_screen, r, 0, 0, 1, 1, rgba);
      else
        Radial(*ctx.out, tex, clip, to_screen, r, fill, img.fillOrigin, img.fillClockwise, rgba);
      break;
  }
}

void DrawText(Context& ctx, const Text& text, const Node& n, const Affine2& to_screen,
              const ScissorRect& clip) {
  // The caret shows during the first half of each second. An empty text is still laid out while it
  // shows, since the caret needs a position.
  const bool caret = &text == ctx.caret_text && std::fmod(ctx.real_time, 1.0) < 0.5;
  if ((text.text.empty() && !caret) || !ctx.fonts || text.fontSize <= 0) return;
  std::uint8_t rgba[4];
  if (!ColourBytes(ctx, text, n, rgba)) return;
  const int px = static_cast<int>(std::lround(text.fontSize * ctx.layout->scale));
  FontLibrary::Face* face = ctx.fonts->GetFace(text.bold, px);
  if (!face) return;
  // Layout works in font pixels and the rectangle in canvas units. At font size 20 and scale 1.5,
  // px is 30 and k is 1.5, so a width of 200 units is laid out as 300; dividing by k converts
  // back.
  const double k = std::clamp(px, 4, 256) / double(text.fontSize);  // font pixels per unit
  const Rect& r = n.rect;
  const TextLayout& tl =
      ctx.fonts->LayoutFor(&text, *face, text.text, r.w * k, r.h * k, text.alignment, text.wrap,
                           text.lineSpacing, text.ellipsis);
  // Text is crisp only on whole pixels: snap each glyph when nothing rotates the widget.
  const bool snap = to_screen.b == 0 && to_screen.c == 0;
  for (const PlacedGlyph& pg : tl.glyphs) {
    const Glyph& g = *pg.glyph;
    // Glyph positions count down from the top of the rectangle, whose own y points up.
    Vec2 tl_px = to_screen.Apply({r.x + pg.x / k, r.y + r.h - pg.y / k});
    Vec2 br_px = to_screen.Apply({r.x + (pg.x + g.w) / k, r.y + r.h - (pg.y + g.h) / k});
    if (snap) {
      // Only the upper left corner is rounded; the other follows by the same amount, so the glyph
      // keeps its exact size.
      const Vec2 size = br_px - tl_px;
      tl_px = {std::round(tl_px.x), std::round(tl_px.y)};
      br_px = tl_px + size;
    }
    Vec2 pos[4];
    if (snap) {
      pos[0] = {tl_px.x, br_px.y};
      pos[1] = br_px;
      pos[2] = {br_px.x, tl_px.y};
      pos[3] = tl_px;
    } else {
      // Under rotation two corners no longer determine the other two, so these are transformed as
      // well.
      pos[0] = to_screen.Apply({r.x + pg.x / k, r.y + r.h - (pg.y + g.h) / k});
      pos[1] = br_px;
      pos[2] = to_screen.Apply({r.x + (pg.x + g.w) / k, r.y + r.h - pg.y / k});
      pos[3] = tl_px;
    }
    const Vec2 uv[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
    ctx.out->Quad({nullptr, g.page}, clip, pos, uv, rgba);
  }
  if (caret) {
    // An index past the laid-out text is held at the last caret position.
    const std::size_t i =
        std::min<std::size_t>(static_cast<std::size_t>(ctx.caret_index), tl.caret_x.size() - 1);
    const double x = r.x + tl.caret_x[i] / k, top = r.y + r.h - tl.caret_y[i] / k;
    // Thickness follows the font size but not below 1.5 units: size 20 gives 1.5, size 40 gives
    // 2.8.
    const double w = std::max(1.5, text.fontSize * 0.07), h = tl.line_height / k;
    const Vec2 pos[4] = {to_screen.Apply({x, top - h}), to_screen.Apply({x + w, top - h}),
                         to_screen.Apply({x + w, top}), to_screen.Apply({x, top})};
    const AtlasRegion& white = ctx.atlas->White();
    const Vec2 uv[4] = {
        {white.u0, white.v0}, {white.u0, white.v0}, {white.u0, white.v0}, {white.u0, white.v0}};
    ctx.out->Quad({nullptr, white.page}, clip, pos, uv, rgba);
  }
}

// The keyboard and pad focus: a bright band between two dark ones just outside the focused
// widget, so one of them stands out by at least 3:1 against any page or button colour (a
// bright colour against anything darker than mid grey, near-black against anything lighter).
void DrawFocusRing(Context& ctx, const Node& n, const Affine2& to_screen, const ScissorRect& clip) {
  if (!(n.alpha > 0) || n.rect.w <= 0 || n.rect.h <= 0) return;
  const std::array<Vec2, 4> own{Vec2{n.rect.x, n.rect.y}, Vec2{n.rect.x + n.rect.w, n.rect.y},
                                Vec2{n.rect.x + n.rect.w, n.rect.y + n.rect.h},
                                Vec2{n.rect.x, n.rect.y + n.rect.h}};
  // The ring surrounds the upright screen box of the four transformed corners, so a rotated widget
  // gets an unrotated ring.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Vec2& c : own) {
    const Vec2 p = to_screen.Apply(c);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  if (x1 - x0 < 1 || y1 - y0 < 1) return;  // shrunk to nothing (a button growing in)
  // The ring grows with the canvas scale but does not get thinner below scale 1. At scale 2 it
  // reaches from 2 to 18 pixels outside the widget.
  const double k = std::max(1.0, ctx.layout->scale);
  static constexpr std::uint8_t kDark[4] = {12, 12, 16, 255};
  static constexpr std::uint8_t kBright[4] = {255, 214, 64, 255};
  const AtlasRegion& white = ctx.atlas->White();
  const Vec2 uv[4] = {
      {white.u0, white.v0}, {white.u0, white.v0}, {white.u0, white.v0}, {white.u0, white.v0}};
  auto rect = [&](double l, double t, double r, double b, const std::uint8_t* rgba) {
    const Vec2 pos[4] = {{l, b}, {r, b}, {r, t}, {l, t}};
    ctx.out->Quad({nullptr, white.page}, clip, pos, uv, rgba);
  };
  // Bands from the widget's edge outwards, in screen pixels: [from, to).
  auto band = [&](double from, double to, const std::uint8_t* rgba) {
    // Top and bottom cover the corners and the sides fit between them, so the four pieces meet
    // without overlapping.
    rect(x0 - to, y0 - to, x1 + to, y0 - from, rgba);  // top
    rect(x0 - to, y1 + from, x1 + to, y1 + to, rgba);  // bottom
    rect(x0 - to, y0 - from, x0 - from, y1 + from, rgba);  // left
    rect(x1 + from, y0 - from, x1 + to, y1 + from, rgba);  // right
  };
  band(1 * k, 3 * k, kDark);
  band(3 * k, 7 * k, kBright);
  band(7 * k, 9 * k, kDark);
}

}  // namespace

void BuildDrawList(const std::vector<CanvasLayout>& layouts, FontLibrary* fonts, Atlas& atlas,
                   double real_time, DrawList& out, const Selectable* focus) {
  out.Clear();
  for (const CanvasLayout& layout : layouts) {
    Context ctx{&layout, fonts, &atlas, real_time, &out, {}, nullptr, 0};
    // A separate pass, because a selectable may come later in the list than the graphic it tints
    // or the text it edits.
    for (const Node& n : layout.nodes) {
      for (Selectable* s : n.object->GetComponents<Selectable>()) {
        // emplace keeps the first entry, so of several selectables naming one graphic the earliest
        // in node order supplies the tint.
        if (const Graphic* g = s->targetGraphic.Get()) ctx.tinted.emplace(g, s);
        if (auto* f = dynamic_cast<InputField*>(s); f && f->isFocused()) {
          ctx.caret_text = f->textComponent.Get();
          ctx.caret_index = f->caretPosition();
        }
      }
    }
    const Affine2 screen = layout.CanvasToScreenAffine();
    for (const Node& n : layout.nodes) {
      if (!(n.alpha > 0)) continue;
      const ScissorRect clip = ClipFor(layout, n);
      if (clip.on && (clip.w == 0 || clip.h == 0)) continue;
      // Applied right to left: node to canvas, then canvas to screen.
      const Affine2 to_screen = screen * n.toCanvas;
      // Components of one object draw in their stored order, so a later one covers an earlier one.
      for (auto& c : n.object->components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<const Image*>(c.get()))
          DrawImage(ctx, *img, n, to_screen, clip);
        else if (auto* txt = dynamic_cast<const Text*>(c.get()))
          DrawText(ctx, *txt, n, to_screen, clip);
      }
    }
    // Over everything of its canvas, so nothing beside the focused widget hides its ring.
    if (const Node* n = focus ? layout.Find(&focus->gameObject()) : nullptr)
      DrawFocusRing(ctx, *n, screen * n->toCanvas, ClipFor(layout, *n));
  }
  // Runs once, after the last canvas, when every text of this build has asked for its layout.
  if (fonts) fonts->SweepLayouts();
}

}  // namespace ts::engine::ui
