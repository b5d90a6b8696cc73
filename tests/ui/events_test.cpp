// SPDX-License-Identifier: MIT
// Buttons driven by synthetic pointer and key events, through the canvas scaling.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input_system.h"
#include "ui_fixture.h"

namespace ts::test {
namespace {

class ButtonEvents : public UiFixture {
 protected:
  ButtonEvents() {
    canvas = UI::CreateCanvas();
    panel = UI::CreateWidget("Panel", &canvas->transform(), {0, 0}, {600, 400});
    // 200 x 100 at the reference layout's (100..300, 100..200) from the top-left.
    button = UI::CreateButton("Fire", &panel->transform(), {100, -100}, {200, 100}, "FIRE",
                              Color::White(), UI::kTopLeft);
    // The panel is centred: its top-left corner is at (340, 160) on a 1280 x 720 screen.
    counts.Attach(button);
  }
  // A point inside the button at a window of the given scale (from 1280 x 720).
  static Vec2 Inside(double s) { return {(340 + 150) * s, (160 + 150) * s}; }

 public:  // the cases below reach these through the fixture
  Canvas* canvas;
  Widget* panel;
  Button* button;
  Counts counts;
};

TEST_F(ButtonEvents, PressAndReleaseReachTheirHandlersOnAScaledWindow) {
  SetWindow(2560, 1440);
  PointerDown(Inside(2));
  EXPECT_EQ(counts.press, 1);
  EXPECT_EQ(counts.release, 0);
  EXPECT_TRUE(button->isPressed());
  PointerUp(Inside(2));
  EXPECT_EQ(counts.press, 1);
  EXPECT_EQ(counts.release, 1);
  EXPECT_EQ(counts.click, 1);
  EXPECT_FALSE(button->isPressed());
  // The same point in reference pixels is outside the button on this window.
  Tap(Inside(1));
  EXPECT_EQ(counts.press, 1);
}

TEST_F(ButtonEvents, HitTestingFollowsTheCanvasOnOtherAspects) {
  // On 4:3 the canvas is 1280 x 960 units at 0.8 pixels each; the centred panel moves down.
  SetWindow(1024, 768);
  const Vec2 inside{(340 + 150) * 0.8, (160 + 120 + 150) * 0.8};
  Tap(inside);
  EXPECT_EQ(counts.click, 1);
  // Where the button sits on 16:9, it is not on 4:3.
  Tap({inside.x, (160 + 150) * 0.8});
  EXPECT_EQ(counts.click, 1);
}

TEST_F(ButtonEvents, NothingHappensWhenTheButtonCannotBePressed) {
  struct Case {
    const char* what;
    std::function<void(ButtonEvents&)> block, unblock;
  } cases[] = {
      {"not interactable", [](ButtonEvents& f) { f.button->interactable = false; },
       [](ButtonEvents& f) { f.button->interactable = true; }},
      {"panel hidden", [](ButtonEvents& f) { f.panel->gameObject().SetActive(false); },
       [](ButtonEvents& f) { f.panel->gameObject().SetActive(true); }},
      {"group not interactable",
       [](ButtonEvents& f) {
         f.panel->gameObject().AddComponent<CanvasGroup>()->interactable = false;
       },
       [](ButtonEvents& f) { Destroy(f.panel->gameObject().GetComponent<CanvasGroup>()); }},
      {"canvas disabled", [](ButtonEvents& f) { f.canvas->SetEnabled(false); },
       [](ButtonEvents& f) { f.canvas->SetEnabled(true); }},
      {"covered by a later image",
       [](ButtonEvents& f) {
         UI::CreateImage("Cover", &f.panel->transform(), {0, 0}, {600, 400});
       },
       [](ButtonEvents& f) { Destroy(&f.panel->transform().Find("Cover")->gameObject()); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    counts = {};
    k.block(*this);
    ctx.StepFrames(1);
    Tap(Inside(1));
    EXPECT_EQ(counts.press + counts.release + counts.click, 0);
    k.unblock(*this);
    ctx.StepFrames(1);
    Tap(Inside(1));
    EXPECT_EQ(counts.press, 1);
    EXPECT_EQ(counts.click, 1);
  }
}

TEST_F(ButtonEvents, LabelsAndPassThroughGroupsLetThePointerReachTheButton) {
  // A text label on top does not stop the pointer; an image in a group that does not block
  // raycasts neither.
  UI::CreateText("Over", &panel->transform(), {100, -100}, {200, 100}, "label", 20,
                 TextAnchor::MiddleCenter, Color::White(), UI::kTopLeft);
  Image* glass = UI::CreateImage("Glass", &panel->transform(), {0, 0}, {600, 400});
  glass->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  Tap(Inside(1));
  EXPECT_EQ(counts.click, 1);
}

TEST_F(ButtonEvents, ReleaseElsewhereReleasesWithoutAClick) {
  PointerDown(Inside(1));
  PointerMove({5, 5});
  PointerUp({5, 5});
  EXPECT_EQ(counts.press, 1);
  EXPECT_EQ(counts.release, 1);
  EXPECT_EQ(counts.click, 0);
}

TEST_F(ButtonEvents, EveryPressGetsItsReleaseEvenWhenHiddenMeanwhile) {
  // Held controls (steer, fire) must not stick when their panel is hidden under the finger.
  PointerDown(Inside(1));
  panel->gameObject().SetActive(false);
  PointerUp(Inside(1));
  EXPECT_EQ(counts.press, 1);
  EXPECT_EQ(counts.release, 1);
  EXPECT_EQ(counts.click, 0);
}

TEST_F(ButtonEvents, APressAndReleaseWithinOneFrameIsAClick) {
  in().pointer = Inside(1);
  in().pointer_down = true;
  in().pointer_up = true;
  ctx.StepFrames(1);
  EXPECT_EQ(counts.press, 1);
  EXPECT_EQ(counts.release, 1);
  EXPECT_EQ(counts.click, 1);
}

TEST_F(ButtonEvents, TheTopMostButtonTakesThePointer) {
  Button* later = UI::CreateButton("Later", &panel->transform(), {150, -120}, {200, 100}, "",
                                   Color::White(), UI::kTopLeft);
  Counts later_counts;
  later_counts.Attach(later);
  Tap(Inside(1));
  EXPECT_EQ(later_counts.click, 1);
  EXPECT_EQ(counts.click, 0);

  // A canvas with a higher sorting order is on top even though it came first.
  Canvas* overlay = UI::CreateCanvas("Overlay");
  Button* first = UI::CreateButton("OverlayButton", &overlay->transform(), {0, 0}, {1280, 720}, "",
                                   Color::White(), UI::kCenter);
  Counts overlay_counts;
  overlay_counts.Attach(first);
  overlay->sortingOrder = -1;
  Tap(Inside(1));
  EXPECT_EQ(overlay_counts.click, 0);
  EXPECT_EQ(later_counts.click, 2);
  overlay->sortingOrder = 1;
  Tap(Inside(1));
  EXPECT_EQ(overlay_counts.click, 1);
  EXPECT_EQ(later_counts.click, 2);
}

TEST_F(ButtonEvents, HandlersMayHideTheirOwnPanel) {
  button->onPress.AddListener([this] { panel->gameObject().SetActive(false); });
  Tap(Inside(1));
  EXPECT_EQ(counts.press, 1);
  EXPECT_EQ(counts.release, 1);
  EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(ButtonEvents, AHeldPushMovesTheFocusAgainAfterAPause) {
  Button* b2 = UI::CreateButton("B2", &panel->transform(), {320, -100}, {60, 100}, "",
                                Color::White(), UI::kTopLeft);
  Button* b3 = UI::CreateButton("B3", &panel->transform(), {400, -100}, {60, 100}, "",
                                Color::White(), UI::kTopLeft);
  button->Select();
  in().horizontal = 1;  // held from here on
  ctx.StepFrames(1);
  EXPECT_EQ(ui.selected(), b2);
  ctx.StepSeconds(0.3);
  EXPECT_EQ(ui.selected(), b2);
  ctx.StepSeconds(0.2);
  EXPECT_EQ(ui.selected(), b3);
  in().horizontal = 0;
  ctx.StepFrames(1);
  EXPECT_EQ(ui.selected(), b3);
}

// The arrow keys through the real input system, added before the interface as the game adds
// it: a tap moves the focus in the frame it lands in, even one let go before the frame began,
// and a held key repeats. The axes the race steers by are smoothed and reach a menu later.
class ArrowKeys : public ::testing::Test {
 protected:
  static engine::InputSystem& AddInput(engine::TestContext& c) {
    auto sys = std::make_unique<engine::InputSystem>(c.engine(),
                                                     engine::InputBindings::Defaults(), false);
    engine::InputSystem& raw = *sys;
    c.engine().AddSystem(std::move(sys));
    return raw;
  }
  void Key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    input.HandleEvent(e);
  }
  engine::TestContext ctx;
  engine::InputSystem& input = AddInput(ctx);
  engine::ui::UiSystem& ui = engine::AddUiSystem(ctx.engine());
};

TEST_F(ArrowKeys, ATapMovesTheFocusAtOnceAndAHeldKeyRepeats) {
  Canvas* canvas = UI::CreateCanvas();
  std::vector<Button*> row;
  for (const char* name : {"B0", "B1", "B2", "B3"})
    row.push_back(UI::CreateButton(name, &canvas->transform(), {-300.0 + 200 * row.size(), 0},
                                   {120, 80}, "", Color::White()));
  row[0]->Select();
  ctx.StepFrames(1);
  Key(SDLK_RIGHT, true);
  ctx.StepFrames(1);
  EXPECT_EQ(ui.selected(), row[1]) << "a press moves the focus in its own frame";
  Key(SDLK_RIGHT, false);
  ctx.StepFrames(1);
  // Down and up between two frames: the quickest tap.
  Key(SDLK_RIGHT, true);
  Key(SDLK_RIGHT, false);
  ctx.StepFrames(1);
  EXPECT_EQ(ui.selected(), row[2]);
  ctx.StepSeconds(0.5);
  EXPECT_EQ(ui.selected(), row[2]) << "a tap moves once";
  Key(SDLK_LEFT, true);
  ctx.StepFrames(1);
  EXPECT_EQ(ui.selected(), row[1]);
  ctx.StepSeconds(0.6);
  EXPECT_EQ(ui.selected(), row[0]) << "a held key repeats";
  Key(SDLK_LEFT, false);
  ctx.StepFrames(1);
  Key(SDLK_RIGHT, true);
  ctx.StepSeconds(1.0);
  EXPECT_EQ(ui.selected(), row[3]);
}

TEST_F(ButtonEvents, KeyboardFocusPressesAndReleasesWithReturn) {
  Button* right = UI::CreateButton("Right", &panel->transform(), {400, -100}, {150, 100}, "",
                                   Color::White(), UI::kTopLeft);
  Counts right_counts;
  right_counts.Attach(right);
  // Pushing right does nothing until something has the focus (it steers the bike in a race).
  Push({1, 0});
  EXPECT_EQ(ui.selected(), nullptr);
  KeyTap(Key::Tab);
  EXPECT_EQ(ui.selected(), button);
  KeyDown(Key::Return);
  EXPECT_EQ(counts.press, 1);
  EXPECT_EQ(counts.release, 0);
  KeyUp(Key::Return);
  EXPECT_EQ(counts.release, 1);
  EXPECT_EQ(counts.click, 1);
  Push({1, 0});
  EXPECT_EQ(ui.selected(), right);
  // The Jump button (a gamepad's A) presses too, and releases when let go.
  in().jump = in().jump_down = true;
  ctx.StepFrames(1);
  EXPECT_EQ(right_counts.press, 1);
  EXPECT_EQ(right_counts.release, 0);
  in().jump = false;
  ctx.StepFrames(1);
  EXPECT_EQ(right_counts.release, 1);
  EXPECT_EQ(right_counts.click, 1);
  Push({-1, 0});
  EXPECT_EQ(ui.selected(), button);
  // A focused button that becomes non-interactable ignores Return.
  button->interactable = false;
  KeyTap(Key::Return);
  EXPECT_EQ(counts.click, 1);
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

TEST(UiSystemStart, CanvasesMadeBeforeTheSystemAreFound) {
  engine::TestContext ctx;
  Canvas* c = UI::CreateCanvas();
  Button* b = UI::CreateButton("Early", &c->transform(), {0, 0}, {100, 100}, "");
  Counts counts;
  counts.Attach(b);
  engine::ui::UiSystem& ui = engine::AddUiSystem(ctx.engine());
  EXPECT_EQ(ui.Canvases().size(), 1u);
  auto& in = ctx.engine().input();
  in.pointer = {640, 360};
  in.pointer_down = in.pointer_up = true;
  ctx.StepFrames(1);
  EXPECT_EQ(counts.click, 1);
  // A destroyed canvas leaves the system.
  Destroy(&c->gameObject());
  EXPECT_TRUE(ui.Canvases().empty());
}

}  // namespace
}  // namespace ts::test
