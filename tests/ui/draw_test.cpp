// SPDX-License-Identifier: MIT
// What the overlay draws, read back from an offscreen OpenGL framebuffer.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "content/widget_panel.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "engine/ui/font.h"
#include "engine/ui/gl_renderer.h"
#include "engine/ui/offscreen_gl.h"
#include "engine/ui/png.h"
#include "engine/ui/ui_system.h"
#include "platform/ui.h"

namespace ts::test {
namespace {

class Drawn : public ::testing::Test {
 protected:
  explicit Drawn(int w = 1280, int h = 720)
      : gl(w, h),
        ctx(),
        ui(engine::AddUiSystem(ctx.engine(), std::make_unique<engine::ui::GlRenderer>())) {}

  void SetUp() override {
    if (!gl.ok()) GTEST_SKIP() << "no OpenGL 3.3 context offscreen: " << gl.error();
    canvas = UI::CreateCanvas();
  }

  void Draw() {
    gl.Clear(0, 0, 0, 1);
    ui.DrawOverlay(gl.width(), gl.height());
    px = gl.ReadPixels();
  }
  const std::uint8_t* At(int x, int y) const {
    return &px[(static_cast<std::size_t>(y) * gl.width() + x) * 4];
  }
  bool Lit(int x, int y) const {
    const std::uint8_t* p = At(x, y);
    return p[0] + p[1] + p[2] > 3 * 128;
  }
  int LitInRow(int y, int x0, int x1) const {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += Lit(x, y);
    return n;
  }
  // Bounding box of every pixel brighter than black, or an empty box.
  struct Box {
    int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
    bool empty() const { return r < 0; }
  };
  // Within [x0, x1) x [y0, y1) when given.
  Box LitBox(int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const {
    Box box;
    if (x1 < 0) x1 = gl.width();
    if (y1 < 0) y1 = gl.height();
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = At(x, y);
        if (p[0] + p[1] + p[2] > 40) {
          box.l = std::min(box.l, x);
          box.t = std::min(box.t, y);
          box.r = std::max(box.r, x);
          box.b = std::max(box.b, y);
        }
      }
    return box;
  }

  engine::ui::OffscreenGl gl;
  engine::TestContext ctx;
  engine::ui::UiSystem& ui;
  Canvas* canvas = nullptr;
  std::vector<std::uint8_t> px;
};

TEST_F(Drawn, AHorizontalGaugeLightsItsShareFromItsOrigin) {
  Image* gauge = UI::CreateImage("Gauge", &canvas->transform(), {100, -100}, {400, 40}, {},
                                 Color::White(), UI::kTopLeft);
  gauge->fillMethod = ImageFill::Horizontal;
  struct Case {
    double fill;
    int origin;
  } cases[] = {{0, 0}, {0.25, 0}, {0.37, 0}, {1, 0}, {0.6, 1}, {1.7, 0}, {-1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "fill " << k.fill << " origin " << k.origin);
    gauge->fillAmount = k.fill;
    gauge->fillOrigin = k.origin;
    Draw();
    const double share = std::clamp(k.fill, 0.0, 1.0);
    const int lit = LitInRow(120, 0, 1280);
    EXPECT_NEAR(lit, 400 * share, 1.0);
    if (lit > 2) {
      // Lit from the origin's edge inwards.
      const int edge = k.origin == 0 ? 100 : 499;
      EXPECT_TRUE(Lit(edge, 120));
      EXPECT_FALSE(Lit(k.origin == 0 ? 99 : 500, 120));
    }
    // Nothing above or below the bar.
    EXPECT_EQ(LitInRow(98, 0, 1280) + LitInRow(141, 0, 1280), 0);
  }
}

TEST_F(Drawn, AVerticalGaugeFillsFromTheBottom) {
  Image* bar = UI::CreateImage("Bar", &canvas->transform(), {100, -100}, {40, 200}, {},
                               Color::White(), UI::kTopLeft);
  bar->fillMethod = ImageFill::Vertical;
  bar->fillAmount = 0.3;
  Draw();
  int lit = 0;
  for (int y = 0; y < 720; ++y) lit += Lit(120, y);
  EXPECT_NEAR(lit, 60, 1.0);
  EXPECT_TRUE(Lit(120, 299));
  EXPECT_FALSE(Lit(120, 200));
}

TEST_F(Drawn, ARadialFillSweepsFromItsOriginInItsDirection) {
  Image* ring = UI::CreateImage("Ring", &canvas->transform(), {0, 0}, {200, 200});
  ring->fillMethod = ImageFill::Radial;
  struct Case {
    double fill;
    int origin;
    bool clockwise;
    bool top_right, bottom_right, bottom_left, top_left;  // quadrant centres lit
  } cases[] = {
      {0.25, 2, true, true, false, false, false}, {0.5, 2, true, true, true, false, false},
      {0.75, 2, true, true, true, true, false},   {0.25, 2, false, false, false, false, true},
      {0.25, 0, true, false, false, true, false}, {1, 2, true, true, true, true, true},
      {0, 2, true, false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << "fill " << k.fill << " origin " << k.origin << " cw " << k.clockwise);
    ring->fillAmount = k.fill;
    ring->fillOrigin = k.origin;
    ring->fillClockwise = k.clockwise;
    Draw();
    EXPECT_EQ(Lit(690, 310), k.top_right);
    EXPECT_EQ(Lit(690, 410), k.bottom_right);
    EXPECT_EQ(Lit(590, 410), k.bottom_left);
    EXPECT_EQ(Lit(590, 310), k.top_left);
  }
  // At 1/8 the wedge ends on the diagonal from the centre to the top-right corner.
  ring->fillOrigin = 2;
  ring->fillClockwise = true;
  ring->fillAmount = 0.125;
  Draw();
  EXPECT_TRUE(Lit(660, 290));   // above the diagonal
  EXPECT_FALSE(Lit(690, 330));  // below it
}

TEST_F(Drawn, TextIsDrawnWhereItIsPlacedAndAligned) {
  Text* t = UI::CreateText("Label", &canvas->transform(), {200, -300}, {400, 60}, "HELLO", 40,
                           TextAnchor::MiddleLeft, Color::Red(), UI::kTopLeft);
  struct Case {
    TextAnchor a;
    int want_l, want_r;  // -1: any
  } cases[] = {{TextAnchor::MiddleLeft, 200, -1},
               {TextAnchor::MiddleRight, -1, 600},
               {TextAnchor::MiddleCenter, -1, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.a));
    t->alignment = k.a;
    Draw();
    const Box box = LitBox();
    ASSERT_FALSE(box.empty());
    // Inside its rectangle, a line of capitals about 0.73 of the size tall, and wider than tall.
    EXPECT_GE(box.l, 200);
    EXPECT_LE(box.r, 600);
    EXPECT_GE(box.t, 300);
    EXPECT_LE(box.b, 360);
    EXPECT_NEAR(box.b - box.t + 1, 29, 3);
    EXPECT_GT(box.r - box.l, 100);
    EXPECT_NEAR((box.t + box.b) / 2.0, 330, 4);  // middle of the rectangle
    if (k.want_l >= 0) {
      EXPECT_LE(box.l, k.want_l + 6);
    }
    if (k.want_r >= 0) {
      EXPECT_GE(box.r, k.want_r - 6);
    }
    if (k.a == TextAnchor::MiddleCenter) {
      EXPECT_NEAR((box.l + box.r) / 2.0, 400, 3);
    }
    // Drawn in its colour.
    int red = 0, other = 0;
    for (int y = box.t; y <= box.b; ++y)
      for (int x = box.l; x <= box.r; ++x) {
        red += At(x, y)[0];
        other += At(x, y)[1] + At(x, y)[2];
      }
    EXPECT_GT(red, 1000);
    EXPECT_EQ(other, 0);
  }
}

TEST_F(Drawn, LongTextWrapsInsideItsWidth) {
  UI::CreateText("Para", &canvas->transform(), {100, -100}, {300, 200},
                 "the quick brown fox jumps over the lazy dog", 30, TextAnchor::UpperLeft,
                 Color::White(), UI::kTopLeft);
  Draw();
  const Box box = LitBox();
  ASSERT_FALSE(box.empty());
  EXPECT_LE(box.r, 400);
  EXPECT_GT(box.b - box.t, 60);  // more than one line
}

TEST_F(Drawn, ATextWithAnEllipsisStaysInItsBoxHoweverLongItIs) {
  // A 200,000-character text, as a remote document may send, in a prompt's 600 x 70 box.
  std::string huge;
  while (huge.size() < 200000) huge += "ride on and on down the road ";
  Text* t = UI::CreateText("Desc", &canvas->transform(), {100, -100}, {600, 70}, huge, 22,
                           TextAnchor::UpperLeft, Color::White(), UI::kTopLeft);
  t->ellipsis = true;
  Draw();
  Box box = LitBox();
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.l, 98);
  EXPECT_LE(box.r, 702);
  EXPECT_GE(box.t, 98);
  EXPECT_LE(box.b, 172);
  // One word too long for its line is cut with the ellipsis too.
  t->text = std::string(5000, 'W');
  Draw();
  box = LitBox();
  EXPECT_LE(box.r, 702);
  EXPECT_LE(box.b, 172);
}

TEST_F(Drawn, ATextIsLaidOutOnceUntilItChanges) {
  Text* t = UI::CreateText("Label", &canvas->transform(), {100, -100}, {300, 200},
                           "the quick brown fox jumps over the lazy dog", 30, TextAnchor::UpperLeft,
                           Color::White(), UI::kTopLeft);
  Draw();
  const long long first = ui.fonts().layoutsMade();
  EXPECT_GE(first, 1);
  const std::vector<std::uint8_t> before = px;
  for (int i = 0; i < 5; ++i) Draw();
  EXPECT_EQ(ui.fonts().layoutsMade(), first) << "a still text is not laid out again";
  EXPECT_EQ(px, before);
  t->text = "a new line of text";
  Draw();
  EXPECT_EQ(ui.fonts().layoutsMade(), first + 1);
  EXPECT_NE(px, before);
}

TEST_F(Drawn, HiddenTransparentAndClippedPartsDrawNothing) {
  Widget* panel = UI::CreateWidget("Panel", &canvas->transform(), {0, 0}, {400, 400});
  Image* img = UI::CreateImage("Img", &panel->transform(), {0, 0}, {400, 400});
  Draw();
  EXPECT_FALSE(LitBox().empty());

  panel->gameObject().SetActive(false);
  Draw();
  EXPECT_TRUE(LitBox().empty());
  panel->gameObject().SetActive(true);

  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  group->alpha = 0;
  Draw();
  EXPECT_TRUE(LitBox().empty());
  group->alpha = 0.5;
  Draw();
  EXPECT_NEAR(At(640, 360)[0], 128, 2);
  group->alpha = 1;

  img->color.a = 0;
  Draw();
  EXPECT_TRUE(LitBox().empty());
  img->color.a = 1;

  // A clipping parent keeps its child inside.
  panel->sizeDelta = {200, 100};
  panel->clipChildren = true;
  Draw();
  const Box box = LitBox();
  EXPECT_EQ(box.l, 540);
  EXPECT_EQ(box.r, 739);
  EXPECT_EQ(box.t, 310);
  EXPECT_EQ(box.b, 409);
}

TEST_F(Drawn, SlicedRoundedImagesKeepTheirCornersAndButtonsTintWhenPressed) {
  Image* img =
      UI::CreateImage("Card", &canvas->transform(), {100, -100}, {300, 100},
                      Sprite::Shape(SpriteShape::RoundedRect), Color::White(), UI::kTopLeft);
  Draw();
  EXPECT_FALSE(Lit(101, 101));  // the round corner
  EXPECT_TRUE(Lit(250, 100));   // the straight top edge
  EXPECT_TRUE(Lit(100, 150));   // the straight left edge
  EXPECT_TRUE(Lit(250, 150));
  // Corners keep 16 units however wide the card: the cut is the same at the far end.
  EXPECT_FALSE(Lit(398, 101));

  Button* b = img->gameObject().AddComponent<Button>();
  b->interactable = false;
  Draw();
  EXPECT_LT(At(250, 150)[0], 210);  // the disabled tint
}

// WCAG's contrast ratio of two 8-bit sRGB colours.
double Contrast(const std::uint8_t* a, const std::uint8_t* b) {
  auto lum = [](const std::uint8_t* p) {
    auto lin = [](std::uint8_t v) {
      const double c = v / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The focused button gets a ring that stands out by 3:1 from the page around it and from the
// button inside it, whatever their colours; nothing is drawn around a button without focus.
TEST_F(Drawn, TheFocusedButtonHasARingThatStandsOutFromAnyPage) {
  const Color pages[] = {Color(20 / 255.f, 17 / 255.f, 30 / 255.f),  // a dark mission tile
                         Color::White(), Color(0.5f, 0.5f, 0.5f), Color(1, 214 / 255.f, 0.25f),
                         Color(0.2f, 0.65f, 0.3f)};
  Image* page = UI::CreateImage("Page", &canvas->transform(), {0, 0}, {1280, 720}, {});
  page->gameObject().GetComponent<Widget>()->Stretch();
  Button* b = UI::CreateButton("Tile", &canvas->transform(), {500, -300}, {200, 80}, "",
                               Color::White(), UI::kTopLeft);
  Image* face = b->gameObject().GetComponent<Image>();
  ASSERT_NE(face, nullptr);
  const int row = 340, far_x = 800;
  for (const Color& c : pages) {
    SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
    page->color = c;
    face->color = c;  // the worst case: a tile the colour of its page
    for (bool focused : {true, false}) {
      ui.SetSelected(focused ? b : nullptr);
      Draw();
      std::uint8_t around[4], inside[4];
      std::copy_n(At(far_x, row), 4, around);
      std::copy_n(At(600, row), 4, inside);
      double best_out = 1, best_in = 1;
      for (int x = 700; x < 720; ++x) {
        best_out = std::max(best_out, Contrast(At(x, row), around));
        best_in = std::max(best_in, Contrast(At(x, row), inside));
      }
      if (focused) {
        EXPECT_GE(best_out, 3.0) << "against the page";
        EXPECT_GE(best_in, 3.0) << "against the button";
      } else {
        EXPECT_LT(best_out, 1.5) << "a ring without focus";
      }
    }
  }
}

TEST_F(Drawn, PicturesKeepTheirOrientationWhetherPackedOrNot) {
  // A picture of its own: red top-left, green top-right, blue bottom-left, white bottom-right.
  const std::vector<std::uint8_t> quad = {255, 0, 0,   255, 0,   255, 0,   255,
                                          0,   0, 255, 255, 255, 255, 255, 255};
  UI::CreateImage("Quad", &canvas->transform(), {100, -100}, {200, 200},
                  Sprite::FromPixels("quad", 2, 2, quad), Color::White(), UI::kTopLeft);
  // A packed shape: an arrow pointing right.
  UI::CreateImage("Arrow", &canvas->transform(), {500, -100}, {200, 200},
                  Sprite::Shape(SpriteShape::ArrowRight), Color::White(), UI::kTopLeft);
  Draw();
  auto colour = [&](int x, int y) {
    const std::uint8_t* p = At(x, y);
    return (p[0] > 200 ? 4 : 0) | (p[1] > 200 ? 2 : 0) | (p[2] > 200 ? 1 : 0);
  };
  EXPECT_EQ(colour(120, 120), 4);
  EXPECT_EQ(colour(280, 120), 2);
  EXPECT_EQ(colour(120, 280), 1);
  EXPECT_EQ(colour(280, 280), 7);
  EXPECT_TRUE(Lit(690, 200));   // the tip, at the right middle
  EXPECT_FALSE(Lit(690, 120));  // beside the tip
  EXPECT_TRUE(Lit(520, 200));   // the shaft's end
  EXPECT_FALSE(Lit(520, 120));
  // Its own texture is a second draw; the packed arrow shares the atlas.
  EXPECT_EQ(ui.lastDrawStats().draw_calls, 2);
}

TEST_F(Drawn, AFocusedFieldShowsItsCaret) {
  Image* box = UI::CreateImage("Field", &canvas->transform(), {100, -100}, {300, 50}, {},
                               Color::Black(), UI::kTopLeft);
  auto* field = box->gameObject().AddComponent<InputField>();
  field->textComponent =
      UI::CreateText("Text", &box->transform(), {0, 0}, {300, 50}, "", 30, TextAnchor::MiddleLeft);
  Draw();
  EXPECT_TRUE(LitBox().empty());
  field->ActivateInputField();
  Draw();  // the caret blinks on for the first half of every real second
  // Inside the field: its focus ring lies around it.
  Box caret = LitBox(100, 100, 400, 150);
  ASSERT_FALSE(caret.empty());
  EXPECT_LE(caret.l, 103);
  EXPECT_LE(caret.r - caret.l, 3);
  EXPECT_GT(caret.b - caret.t, 20);
  ui.TypeText("AB");
  ctx.StepFrames(1);
  Draw();
  const Box text = LitBox(100, 100, 400, 150);
  EXPECT_GT(text.r, caret.r + 30);  // the text, with the caret after it
}

TEST_F(Drawn, TheOverlayLeavesTheStateItFound) {
  UI::CreateImage("Img", &canvas->transform(), {0, 0}, {100, 100});
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  Draw();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  glDisable(GL_DEPTH_TEST);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_GT(ui.lastDrawStats().draw_calls, 0);
}

TEST_F(Drawn, WithoutAFontTextsAreSkippedWithOneClearError) {
  engine::LogCapture log;
  ui.SetFontDirectories({"/nonexistent/fonts"}, false);
  UI::CreateImage("Img", &canvas->transform(), {-300, 0}, {100, 100});
  UI::CreateText("Label", &canvas->transform(), {200, 0}, {300, 60}, "HELLO", 40);
  Draw();
  Draw();
  int errors = 0;
  for (auto& l : log.lines)
    errors += l.level == LogLevel::Error && l.text.find("No interface font") != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "fonts-dejavu-core"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/fonts"));
  const Box box = LitBox();  // the image only
  EXPECT_EQ(box.l, 290);
  EXPECT_EQ(box.r, 389);
}

// A run that never plugged a drawer (a headless one, or a window someone forgot to give one)
// lays the interface out and draws none of it, and says so once.
TEST_F(Drawn, WithoutADrawerNothingIsDrawnAndOneErrorSaysSo) {
  engine::LogCapture log;
  ui.PlugDrawer(nullptr);
  UI::CreateImage("Img", &canvas->transform(), {-300, 0}, {100, 100});
  Draw();
  Draw();
  int errors = 0;
  for (auto& l : log.lines)
    errors += l.level == LogLevel::Error && l.text.find("no drawer") != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(LitBox().empty());
  EXPECT_EQ(ui.lastDrawStats().draw_calls, 0);
}

class DrawnSmall : public Drawn {
 protected:
  DrawnSmall() : Drawn(640, 480) {}
};

TEST_F(DrawnSmall, TheCanvasScalesToTheFramebuffer) {
  // 640 x 480 is 4:3 at half scale: the 1280-unit width fills it; the height is 960 units.
  Image* gauge = UI::CreateImage("Gauge", &canvas->transform(), {100, -100}, {400, 40}, {},
                                 Color::White(), UI::kTopLeft);
  gauge->fillMethod = ImageFill::Horizontal;
  gauge->fillAmount = 0.5;
  UI::CreateImage("Corner", &canvas->transform(), {-10, 10}, {20, 20}, {}, Color::White(),
                  UI::kBottomRight);
  Draw();
  EXPECT_NEAR(LitInRow(60, 0, 400), 100, 1.0);
  EXPECT_TRUE(Lit(50, 60));
  EXPECT_FALSE(Lit(49, 60));
  EXPECT_TRUE(Lit(630, 470));
  EXPECT_FALSE(Lit(636, 470));
}

TEST_F(Drawn, TheShowroomPanelDrawsItsGaugeAndTexts) {
  GameObject* panel = content::BuildWidgetPanel(&canvas->transform());
  ASSERT_NE(panel, nullptr);
  Image* gauge = panel->transform().Find("Gauge")->gameObject().GetComponent<Image>();
  ctx.StepFrames(1);
  gauge->fillAmount = 0.5;  // what the demo set is replaced until its next update
  Draw();
  // For a person to look at, beside the test binary in the build tree (ctest's working folder):
  // every build tree keeps its own.
  engine::ui::WritePng("ts_ui_showroom_panel.png", gl.width(), gl.height(), px);
  // The gauge's track is 340 wide from x 44 (panel at 24, gauge at 20 in it), at y 246..271.
  int orange = 0;
  for (int x = 0; x < 1280; ++x) {
    const std::uint8_t* p = At(x, 258);
    orange += p[0] > 200 && p[1] > 100 && p[1] < 180 && p[2] < 80;
  }
  EXPECT_NEAR(orange, 170, 2);
  // The title's text sits at the panel's top.
  const Box box = LitBox();
  EXPECT_LE(box.l, 30);
}

}  // namespace
}  // namespace ts::test
