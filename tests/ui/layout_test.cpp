// SPDX-License-Identifier: MIT
// Canvas scaling and widget layout on screens of other sizes and shapes.
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace ts::test {
namespace {

using engine::ui::CanvasLayout;
using engine::ui::LayoutCanvas;

// Screen-pixel box (left, top, right, bottom) of an object as laid out.
struct Box {
  // Top is smaller than bottom, since screen y runs downwards while canvas y runs upwards.
  double l, t, r, b;
};
// Maps two opposite corners of the node to screen pixels, which describes the whole box only while
// the object is not turned. An object missing from the layout fails the test here but does not
// stop it: the caller gets a box of zeros.
Box ScreenBox(const CanvasLayout& l, const GameObject* o) {
  const engine::ui::Node* n = l.Find(o);
  EXPECT_NE(n, nullptr);
  if (!n) return {};
  auto c = n->Corners();
  Vec2 a = l.CanvasToScreen(c[3]), b = l.CanvasToScreen(c[1]);  // upper-left, lower-right
  return {a.x, a.y, b.x, b.y};
}

// The tolerance is in pixels and absorbs rounding from scales such as 1.5. A failure is reported
// at these lines whichever caller it came from, so `what` has to tell the widgets apart.
void ExpectBox(const Box& got, const Box& want, const char* what) {
  EXPECT_NEAR(got.l, want.l, 1e-6) << what;
  EXPECT_NEAR(got.t, want.t, 1e-6) << what;
  EXPECT_NEAR(got.r, want.r, 1e-6) << what;
  EXPECT_NEAR(got.b, want.b, 1e-6) << what;
}

// Each expected value follows from the two ratios of screen to the 1280 x 720 reference. At 1024 x
// 768 they are 0.8 across and 1.0667 down: Expand takes the smaller, giving 1280 x 960 units, and
// Shrink the larger, giving 960 x 720. At 2560 x 720 they are 2 and 1, and Match at 0.5 gives
// their geometric mean, about 1.414, not the plain average of 1.5.
TEST(CanvasScale, FitsEveryScreenShape) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  struct Case {
    CanvasFit fit;
    int w, h;
    double scale, width, height;
  } cases[] = {
      {CanvasFit::Expand, 1280, 720, 1, 1280, 720},
      {CanvasFit::Expand, 2560, 1440, 2, 1280, 720},
      // 4:3 keeps the whole width: the canvas grows taller.
      {CanvasFit::Expand, 1024, 768, 0.8, 1280, 960},
      // 21:9 keeps the whole height: the canvas grows wider.
      {CanvasFit::Expand, 2560, 1080, 1.5, 2560 / 1.5, 720},
      {CanvasFit::Shrink, 1024, 768, 768 / 720.0, 1024 / (768 / 720.0), 720},
      {CanvasFit::Match, 2560, 720, std::sqrt(2.0), 2560 / std::sqrt(2.0), 720 / std::sqrt(2.0)},
      // Size unknown (headless): the reference layout, one pixel a unit.
      {CanvasFit::Expand, 0, 0, 1, 1280, 720},
  };
  for (const Case& k : cases) {
    c->fit = k.fit;
    c->match = 0.5;
    EXPECT_NEAR(c->ScaleFor(k.w, k.h), k.scale, 1e-9) << k.w << "x" << k.h;
    Vec2 s = c->SizeFor(k.w, k.h);
    EXPECT_NEAR(s.x, k.width, 1e-9) << k.w << "x" << k.h;
    EXPECT_NEAR(s.y, k.height, 1e-9) << k.w << "x" << k.h;
  }
}

// The player's interface scale over the fit: it shrinks freely, and grows only while the
// canvas keeps its minimum size (the reference layout unless the canvas says less).
TEST(CanvasScale, ThePlayersScaleGrowsAsFarAsTheCanvasKeepsItsMinimum) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  struct Case {
    const char* what;
    int w, h;
    double player, min_w, min_h, scale;
  } cases[] = {
      {"as fitted", 1000, 1000, 1, 0, 0, 1000 / 1280.0},
      {"smaller", 1000, 1000, 0.75, 0, 0, 0.75 * 1000 / 1280.0},
      {"a page never runs off the screen", 1000, 1000, 1.5, 0, 0, 1000 / 1280.0},
      {"a corner layout grows to its minimum", 1000, 1000, 1.5, 1000, 600, 1},
      {"and no further than asked", 1000, 1000, 1.2, 1000, 600, 1.2 * 1000 / 1280.0},
      {"a big screen", 2560, 1440, 2, 1000, 600, 2.4},
      {"a minimum above the reference never shrinks the fit", 1280, 720, 1.5, 1600, 900, 1},
  };
  for (const Case& k : cases) {
    ctx.engine().device().interface_scale = k.player;
    c->minimumWidth = k.min_w;
    c->minimumHeight = k.min_h;
    EXPECT_NEAR(c->ScaleFor(k.w, k.h), k.scale, 1e-9) << k.what;
  }
  ctx.engine().device().interface_scale = 1;
}

// A canvas with a tall form takes it where that reads larger, and its widgets move to their
// tall placements there; a moved local position (a slide-in) still carries them.
TEST(CanvasLayout, TallAndSquareScreensTakeTheTallFormWhereItReadsLarger) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  c->tallWidth = 760;
  c->tallHeight = 1000;
  Widget* row = UI::CreateWidget("Row", &c->transform(), {-24, 24}, {230, 56}, UI::kBottomRight);
  row->SetTall({122, 96}, {200, 50}, UI::kBottom);
  struct Case {
    int w, h;
    bool tall;
    double scale;
  } cases[] = {
      {1280, 720, false, 1},
      {1920, 1080, false, 1.5},
      // 4:3 still reads larger wide.
      {800, 600, false, 0.625},
      {1000, 1000, true, 1},
      {720, 1280, true, 720 / 760.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h);
    EXPECT_EQ(c->TallFor(k.w, k.h), k.tall);
    EXPECT_NEAR(c->ScaleFor(k.w, k.h), k.scale, 1e-9);
    const CanvasLayout l = LayoutCanvas(*c, k.w, k.h);
    const double s = k.scale;
    if (k.tall)
      ExpectBox(ScreenBox(l, &row->gameObject()),
                {k.w / 2.0 + 22 * s, k.h - 146 * s, k.w / 2.0 + 222 * s, k.h - 96 * s}, "tall");
    else
      ExpectBox(ScreenBox(l, &row->gameObject()),
                {k.w - 254 * s, k.h - 80 * s, k.w - 24 * s, k.h - 24 * s}, "wide");
  }
  // Sliding the widget up by 30 moves it in the tall form too.
  row->SetAnchoredPosition(row->anchoredPosition() + Vec2{0, 30});
  ExpectBox(ScreenBox(LayoutCanvas(*c, 1000, 1000), &row->gameObject()), {522, 824, 722, 874},
            "moved");
  // Without a tall form a square window keeps the wide layout.
  c->tallWidth = 0;
  EXPECT_FALSE(c->TallFor(1000, 1000));
  EXPECT_NEAR(c->ScaleFor(1000, 1000), 1000 / 1280.0, 1e-9);
}

TEST(CanvasLayout, AnchoredWidgetsFollowTheirEdgesOnOtherAspects) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  Transform* root = &c->transform();
  // Offsets are in canvas units with y up, measured from the anchor to the matching corner of the
  // widget. For this one, -10 and a width of 100 put the left edge 110 units in from the right of
  // the screen, and the top edge 10 units down.
  Widget* top_right = UI::CreateWidget("TopRight", root, {-10, -10}, {100, 50}, UI::kTopRight);
  Widget* bottom_left = UI::CreateWidget("BottomLeft", root, {20, 30}, {60, 40}, UI::kBottomLeft);
  // With no anchor given the offset runs from the middle of the canvas to the middle of the
  // widget. 100 units up with a height of 80 spans 60 to 140 units above the screen's centre.
  Widget* centre = UI::CreateWidget("Centre", root, {0, 100}, {200, 80});
  Widget* band = UI::CreateWidget("Band", root, {0, 0}, {0, 0});
  // Replaces the zero size with an inset of 20 units from all four edges, so this box grows with
  // the canvas where the others keep their size.
  band->Stretch(20);

  struct Case {
    int w, h;
    double s;   // scale
    double cw;  // canvas width in units
    double ch;
  } cases[] = {{1280, 720, 1, 1280, 720},
               {2560, 1440, 2, 1280, 720},
               {1024, 768, 0.8, 1280, 960},
               {2560, 1080, 1.5, 2560 / 1.5, 720}};
  for (const Case& k : cases) {
    CanvasLayout l = LayoutCanvas(*c, k.w, k.h);
    // Adds the screen size to every failure inside this pass, including those raised in the two
    // helpers.
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h);
    ExpectBox(ScreenBox(l, &top_right->gameObject()),
              {k.w - 110 * k.s, 10 * k.s, k.w - 10 * k.s, 60 * k.s}, "top right");
    ExpectBox(ScreenBox(l, &bottom_left->gameObject()),
              {20 * k.s, k.h - 70 * k.s, 80 * k.s, k.h - 30 * k.s}, "bottom left");
    ExpectBox(
        ScreenBox(l, &centre->gameObject()),
        {k.w / 2.0 - 100 * k.s, k.h / 2.0 - 140 * k.s, k.w / 2.0 + 100 * k.s, k.h / 2.0 - 60 * k.s},
        "centre");
    ExpectBox(ScreenBox(l, &band->gameObject()),
              {20 * k.s, 20 * k.s, k.w - 20 * k.s, k.h - 20 * k.s}, "stretched");
  }
}

TEST(CanvasLayout, ScaleAndRotationTurnAboutThePivotAndCarryChildren) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  Widget* parent = UI::CreateWidget("Parent", &c->transform(), {0, 0}, {200, 100});
  Widget* child = UI::CreateWidget("Child", &parent->transform(), {50, 0}, {20, 20});
  // An object without a widget fills its parent.
  GameObject* plain = CreateObject("Plain", &parent->transform());

  CanvasLayout l = LayoutCanvas(*c, 1280, 720);
  // The parent is centred at 640, 360, so the child's centre is 50 to the right at 690 and its
  // 20-unit box runs from 680 to 700.
  ExpectBox(ScreenBox(l, &child->gameObject()), {680, 350, 700, 370}, "child");
  ExpectBox(ScreenBox(l, plain), {540, 310, 740, 410}, "plain fills parent");

  // Doubling the parent doubles both the child's offset and its size: the centre moves to 640 +
  // 100 = 740 and the box becomes 40 wide, 720 to 760.
  parent->transform().SetLocalScale({2, 2, 1});
  l = LayoutCanvas(*c, 1280, 720);
  ExpectBox(ScreenBox(l, &child->gameObject()), {720, 340, 760, 380}, "scaled");

  // A quarter turn about z sends the child's +x offset to +y (up the screen).
  parent->transform().SetLocalScale({1, 1, 1});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  l = LayoutCanvas(*c, 1280, 720);
  const engine::ui::Node* n = l.Find(&child->gameObject());
  ASSERT_NE(n, nullptr);
  // Compares the centre instead of a box, because after a quarter turn the corners ScreenBox reads
  // are no longer the upper-left and lower-right ones. The offset of 50 now points up, so y is 360
  // - 50 = 310.
  Vec2 centre = l.CanvasToScreen(n->toCanvas.Apply(n->rect.center()));
  EXPECT_NEAR(centre.x, 640, 1e-6);
  EXPECT_NEAR(centre.y, 310, 1e-6);
}

TEST(CanvasLayout, HiddenObjectsAreLeftOutAndGroupsMultiplyOpacity) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  Widget* page = UI::CreateWidget("Page", &c->transform(), {0, 0}, {400, 400});
  Widget* item = UI::CreateWidget("Item", &page->transform(), {0, 0}, {10, 10});
  page->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5;
  item->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5;

  CanvasLayout l = LayoutCanvas(*c, 1280, 720);
  ASSERT_NE(l.Find(&item->gameObject()), nullptr);
  // 0.5 from the page times 0.5 from the item.
  EXPECT_DOUBLE_EQ(l.Find(&item->gameObject())->alpha, 0.25);

  // Only the page is switched off. The item's own flag is untouched, yet it has to leave the
  // layout with its parent.
  page->gameObject().SetActive(false);
  l = LayoutCanvas(*c, 1280, 720);
  EXPECT_EQ(l.Find(&page->gameObject()), nullptr);
  EXPECT_EQ(l.Find(&item->gameObject()), nullptr);
}

}  // namespace
}  // namespace ts::test
