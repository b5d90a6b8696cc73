// SPDX-License-Identifier: MIT
#include "content/widget_panel.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/time.h"
#include "platform/ui.h"

namespace ts::content {

namespace {

// Builds two widget trees: a panel with moving read-outs and buttons, and a grid of mixed widgets
// for a 1280 by 720 area. The panel's component holds handles to its widgets, which the build
// function fills in. From then on Update rewrites the gauge, speed and countdown from the clock,
// while the button listeners change the counters and call Report to show them. The grid has no
// such component and stays as built.
constexpr Color kPanel{0.07f, 0.08f, 0.11f, 0.82f};
constexpr Color kTrack{0.18f, 0.2f, 0.26f, 1};
constexpr Color kBoost{1.0f, 0.55f, 0.1f, 1};
constexpr Color kRing{0.3f, 0.85f, 0.45f, 1};
constexpr Color kLabel{0.75f, 0.78f, 0.85f, 1};

// Keeps the panel's read-outs moving so a screenshot shows live widgets.
class WidgetPanelDemo : public Component {
 public:
  // Each handle is checked before use, so a widget that is gone or was never assigned is simply
  // skipped.
  Handle<Image> gauge, ring;
  Handle<Text> gauge_text, speed_text, ring_text, status_text;
  int presses = 0;
  bool fire_held = false;

  void Update() override {
    const double t = Time::time();
    // A slow triangle wave between 10% and 90%.
    const double phase = std::fmod(t / 6.0, 1.0);
    // One cycle takes six seconds: at 1.5 s the phase is 0.25 and the fill 0.5, at 3 s the fill
    // peaks at 0.9, at 4.5 s it is back to 0.5.
    const double fill = 0.1 + 0.8 * (phase < 0.5 ? phase * 2 : 2 - phase * 2);
    if (Image* g = gauge.Get()) g->fillAmount = fill;
    if (Text* gt = gauge_text.Get()) gt->text = fmt::format("BOOST {:.0f}%", fill * 100);
    if (Text* st = speed_text.Get())
      st->text = fmt::format("{:.0f} km/h", 120 + 40 * std::sin(t * 0.7));
    // Runs from 5 down to just above 0, then starts over. Rounding up makes the text count 5 to 1
    // without showing 0: at 3.2 s, 1.8 is left, the text reads 2 and the ring is 0.36 full.
    const double left = 5 - std::fmod(t, 5.0);
    if (Image* r = ring.Get()) r->fillAmount = left / 5;
    if (Text* rt = ring_text.Get()) rt->text = fmt::format("{:.0f}", std::ceil(left));
  }

  // Update does not touch the status line, so whoever changes `presses` or `fire_held` must call
  // this afterwards.
  void Report() {
    if (Text* s = status_text.Get())
      s->text = fmt::format("{}  presses: {}", fire_held ? "FIRE held" : "ready", presses);
  }
};

}  // namespace

GameObject* BuildWidgetPanel(Transform* canvas) {
  Image* panel = UI::CreateImage("WidgetPanel", canvas, {24, 0}, {380, 460},
                                 Sprite::Shape(SpriteShape::RoundedRect), kPanel, UI::kLeft);
  Transform* p = &panel->transform();
  // Sits on the panel's own object, so it lasts as long as the panel does.
  auto* demo = panel->gameObject().AddComponent<WidgetPanelDemo>();

  UI::CreateText("Title", p, {0, -16}, {340, 40}, "THROTTLESTORM", 30, TextAnchor::MiddleCenter,
                 Color::White(), UI::kTop)
      ->bold = true;
  UI::CreateText("SpeedLabel", p, {20, -70}, {160, 30}, "SPEED", 20, TextAnchor::MiddleLeft, kLabel,
                 UI::kTopLeft);
  demo->speed_text = UI::CreateText("Speed", p, {-20, -70}, {180, 30}, "120 km/h", 24,
                                    TextAnchor::MiddleRight, Color::White(), UI::kTopRight);

  // Booster gauge: a dark track with the fill drawn over it.
  UI::CreateImage("GaugeTrack", p, {20, -116}, {340, 26}, Sprite::Shape(SpriteShape::RoundedRect),
                  kTrack, UI::kTopLeft);
  // Same place and size as the track, and created after it. The fill and text set here are only
  // starting values, replaced by the first Update.
  Image* gauge = UI::CreateImage("Gauge", p, {20, -116}, {340, 26}, {}, kBoost, UI::kTopLeft);
  gauge->fillMethod = ImageFill::Horizontal;
  gauge->fillAmount = 0.65;
  demo->gauge = gauge;
  demo->gauge_text = UI::CreateText("GaugeText", p, {20, -146}, {340, 26}, "BOOST 65%", 18,
                                    TextAnchor::MiddleLeft, kLabel, UI::kTopLeft);

  // Countdown ring, emptying from the top clockwise.
  UI::CreateImage("RingTrack", p, {24, -190}, {96, 96}, Sprite::Shape(SpriteShape::Ring, 128),
                  kTrack, UI::kTopLeft);
  Image* ring = UI::CreateImage("Ring", p, {24, -190}, {96, 96},
                                Sprite::Shape(SpriteShape::Ring, 128), kRing, UI::kTopLeft);
  ring->fillMethod = ImageFill::Radial;
  ring->fillOrigin = 2;
  ring->fillAmount = 0.75;
  demo->ring = ring;
  // A child of the ring with the ring's size, which keeps the number centred in it.
  demo->ring_text = UI::CreateText("RingText", &ring->transform(), {0, 0}, {96, 96}, "4", 36,
                                   TextAnchor::MiddleCenter);

  // A row of icons.
  const SpriteShape icons[] = {SpriteShape::Star,      SpriteShape::Bolt,       SpriteShape::Pause,
                               SpriteShape::ArrowLeft, SpriteShape::ArrowRight, SpriteShape::Check};
  const Color icon_colours[] = {{1, 0.85f, 0.2f, 1}, {0.4f, 0.75f, 1, 1}, Color::White(),
                                Color::White(),      Color::White(),      {0.3f, 0.9f, 0.4f, 1}};
  // Two rows of three: icon 4 falls in column 1, row 1, at x 216 and y -244.
  for (int i = 0; i < 6; ++i)
    UI::CreateImage(fmt::format("Icon{}", i), p, {140 + (i % 3) * 76.0, -196 - (i / 3) * 48.0},
                    {40, 40}, Sprite::Shape(icons[i]), icon_colours[i], UI::kTopLeft);

  Button* fire = UI::CreateButton("FireButton", p, {20, 24}, {160, 64}, "FIRE",
                                  {0.95f, 0.3f, 0.25f, 1}, UI::kBottomLeft);
  Button* boost = UI::CreateButton("BoostButton", p, {-20, 24}, {160, 64}, "BOOST",
                                   {0.35f, 0.6f, 1, 1}, UI::kBottomRight);
  demo->status_text = UI::CreateText("Status", p, {0, 100}, {340, 28}, "ready  presses: 0", 18,
                                     TextAnchor::MiddleCenter, kLabel, UI::kBottom);
  // The listeners capture a handle rather than a raw pointer, so a click after the component is
  // gone does nothing.
  Handle<WidgetPanelDemo> d = demo;
  // Counts when the button goes down, not on the completed click, so that the held state shows at
  // once.
  fire->onPress.AddListener([d] {
    if (auto* x = d.Get()) {
      x->presses++;
      x->fire_held = true;
      x->Report();
    }
  });
  fire->onRelease.AddListener([d] {
    if (auto* x = d.Get()) {
      x->fire_held = false;
      x->Report();
    }
  });
  // Leaves `fire_held` alone, so the status can still say that FIRE is held.
  boost->onClick.AddListener([d] {
    if (auto* x = d.Get()) {
      x->presses++;
      x->Report();
    }
  });
  return &panel->gameObject();
}

GameObject* BuildWidgetGrid(Transform* canvas, int count) {
  GameObject* root = CreateObject("WidgetGrid", canvas);
  root->AddComponent<Widget>()->Stretch();
  // Returns the empty root before the row height is worked out; a count of 0 would give 0 rows to
  // divide by.
  if (count <= 0) return root;
  constexpr int kCols = 10;
  // Rounds up, so a partly filled last row counts: 25 widgets need 3 rows.
  const int rows = (count + kCols - 1) / kCols;
  const double cw = 1280.0 / kCols, ch = 720.0 / rows;
  // Leaves a gap of 12 between cells and caps the height at 56. With 3 rows a cell is 128 by 240
  // and the widget 116 by 56; with 15 rows the height drops to 36.
  const Vec2 size{cw - 12, std::min(ch - 12, 56.0)};
  for (int i = 0; i < count; ++i) {
    // The integer division picks the row. The 6 is half the gap, and y is negative because
    // positions run down from the top left.
    const Vec2 pos{(i % kCols) * cw + 6, -((i / kCols) * ch + 6)};
    const std::string name = fmt::format("Widget{}", i);
    switch (i % 4) {
      case 0:
        UI::CreateImage(name, &root->transform(), pos, size,
                        Sprite::Shape(SpriteShape::RoundedRect),
                        {0.2f + 0.05f * (i % 7), 0.4f, 0.7f, 0.9f}, UI::kTopLeft);
        break;
      case 1: {
        Image* g = UI::CreateImage(name, &root->transform(), pos, size, {}, kBoost, UI::kTopLeft);
        // Here i % 8 is either 1 or 5, so the two fill methods alternate.
        g->fillMethod = i % 8 == 1 ? ImageFill::Horizontal : ImageFill::Radial;
        // i is odd in this case, so the fill runs through 0.1, 0.5, 0.9, 0.3 and 0.7 and is never
        // empty.
        g->fillAmount = 0.1 * (i % 10);
        break;
      }
      case 2:
        UI::CreateText(name, &root->transform(), pos, size, fmt::format("Item {}", i), 20,
                       TextAnchor::MiddleCenter, Color::White(), UI::kTopLeft);
        break;
      default:
        UI::CreateButton(name, &root->transform(), pos, size, fmt::format("B{}", i), Color::White(),
                         UI::kTopLeft);
        break;
    }
  }
  return root;
}

}  // namespace ts::content
