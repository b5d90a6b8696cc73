// SPDX-License-Identifier: MIT
// Page animations by trigger and opacity fades on game and real time.
#include <gtest/gtest.h>

#include "engine/log_capture.h"
#include "platform/time.h"
#include "ui_fixture.h"

namespace ts::test {
namespace {

// Sends triggers to a page's animator, moves time forward and compares the page's state, position
// and opacity with what they should be at that moment. The fixture's page rests at (10, 20) and
// its out place is offset by -720, so it waits at (10, -700), and a slide takes half a second. The
// last tests fade images and groups directly, without the animator. The time scale is shared by
// the whole process, so tests that change it set it back to 1.
class PageTest : public UiFixture {
 protected:
  PageTest() {
    canvas = UI::CreateCanvas();
    page = UI::CreateWidget("Page", &canvas->transform(), {10, 20}, {400, 300});
    anim = page->gameObject().AddComponent<PageAnimator>();
    anim->duration = 0.5;
    anim->offset = {0, -720};
  }
  Vec2 Pos() { return page->anchoredPosition(); }
  // A page without a group counts as fully opaque.
  double Alpha() {
    auto* g = page->gameObject().GetComponent<CanvasGroup>();
    return g ? g->alpha : 1;
  }
  Canvas* canvas;
  Widget* page;
  PageAnimator* anim;
};

TEST_F(PageTest, SetinSlidesAndFadesInToRest) {
  anim->SetTrigger("Setin");
  EXPECT_EQ(anim->state(), PageAnimator::State::Entering);
  // The jump to the out place happens within the trigger call, before any time has passed.
  EXPECT_EQ(Pos(), (Vec2{10, -700}));
  EXPECT_DOUBLE_EQ(Alpha(), 0);
  // Half of the slide's 0.5 s. The checks ask for values strictly between the ends, so they do not
  // fix the easing curve.
  ctx.StepSeconds(0.25);
  EXPECT_GT(Pos().y, -700);
  EXPECT_LT(Pos().y, 20);
  EXPECT_GT(Alpha(), 0);
  EXPECT_LT(Alpha(), 1);
  ctx.StepSeconds(0.3);
  EXPECT_EQ(anim->state(), PageAnimator::State::Shown);
  EXPECT_EQ(Pos(), (Vec2{10, 20}));
  EXPECT_DOUBLE_EQ(Alpha(), 1);
}

TEST_F(PageTest, SetoutLeavesItOutAndInvisibleAndRepeatsHarmlessly) {
  anim->deactivateWhenOut = true;
  // Triggers are also operations by name, as pages send them.
  EXPECT_TRUE(anim->CallOperation("Setout"));
  ctx.StepSeconds(0.6);
  EXPECT_EQ(anim->state(), PageAnimator::State::Hidden);
  EXPECT_EQ(Pos(), (Vec2{10, -700}));
  EXPECT_DOUBLE_EQ(Alpha(), 0);
  EXPECT_FALSE(page->gameObject().activeSelf());
  // Reopened and sent in again, it comes back to the same rest place.
  page->gameObject().SetActive(true);
  // This trigger arrives as a message, the earlier one as a named operation; both must reach the
  // same animator.
  page->gameObject().SendMessage("Setin");
  ctx.StepSeconds(0.6);
  EXPECT_EQ(Pos(), (Vec2{10, 20}));
  EXPECT_DOUBLE_EQ(Alpha(), 1);
}

// With the time scale at 0 the default clock still finishes a slide. On game time a full second
// leaves the page at its starting point, and the slide completes once the scale is back at 1.
TEST_F(PageTest, PagesAnimateWhilePausedUnlessToldToUseGameTime) {
  Time::SetTimeScale(0);
  anim->SetTrigger("Setout");
  ctx.StepSeconds(0.6);
  EXPECT_EQ(anim->state(), PageAnimator::State::Hidden);

  anim->timeBase = TimeBase::Game;
  anim->SetTrigger("Setin");
  ctx.StepSeconds(1);
  EXPECT_EQ(anim->state(), PageAnimator::State::Entering);
  EXPECT_EQ(Pos(), (Vec2{10, -700}));
  Time::SetTimeScale(1);
  ctx.StepSeconds(0.6);
  EXPECT_EQ(anim->state(), PageAnimator::State::Shown);
}

TEST_F(PageTest, AnUnknownTriggerIsReportedAndIgnored) {
  // The capture has to exist before the trigger is sent, or the warning would be missed.
  engine::LogCapture log;
  anim->SetTrigger("Slidein");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Slidein"));
  EXPECT_EQ(anim->state(), PageAnimator::State::Shown);
  EXPECT_EQ(Pos(), (Vec2{10, 20}));
}

// A fade from 1 to 0 over one second reads 0.5 halfway. On game time at scale 0 it stays at 1,
// while on real time it runs regardless.
TEST_F(PageTest, FadesRunOnTheClockTheyAreGiven) {
  struct Case {
    bool group;  // a CanvasGroup's fade, else an image's
    TimeBase base;
    double time_scale;
    double after_half, after_full;
  } cases[] = {
      {false, TimeBase::Game, 1, 0.5, 0}, {false, TimeBase::Real, 1, 0.5, 0},
      {false, TimeBase::Game, 0, 1, 1},   {false, TimeBase::Real, 0, 0.5, 0},
      {true, TimeBase::Game, 1, 0.5, 0},  {true, TimeBase::Real, 0, 0.5, 0},
      {true, TimeBase::Game, 0, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "group " << k.group << " real " << (k.base == TimeBase::Real)
                                    << " scale " << k.time_scale);
    Image* img = UI::CreateImage("Fading", &page->transform(), {0, 0}, {50, 50});
    auto* group = img->gameObject().AddComponent<CanvasGroup>();
    // Both the image and its group exist in each case, so the reading must come from the one being
    // faded.
    auto alpha = [&] { return k.group ? group->alpha : double(img->color.a); };
    Time::SetTimeScale(k.time_scale);
    if (k.group)
      group->FadeTo(0, 1.0, k.base);
    else
      img->FadeTo(0, 1.0, k.base);
    ctx.StepSeconds(0.5);
    // The wider tolerance allows for a frame's difference in timing; the end value has to be
    // exact.
    EXPECT_NEAR(alpha(), k.after_half, 0.02);
    ctx.StepSeconds(0.5);
    EXPECT_NEAR(alpha(), k.after_full, 1e-6);
    Time::SetTimeScale(1);
    // The next case needs a new image that starts opaque.
    Destroy(&img->gameObject());
  }
}

// A duration of 0 sets the value inside the call, with no step needed and no fade left running. A
// target of 7 is held to 1.
TEST_F(PageTest, AFadeOfNoTimeIsImmediateAndTargetsAreClamped) {
  Image* img = UI::CreateImage("Advert", &page->transform(), {0, 0}, {50, 50});
  img->FadeTo(0.3, 0);
  EXPECT_FLOAT_EQ(img->color.a, 0.3f);
  EXPECT_FALSE(img->fading());
  img->FadeTo(7, 0.2, TimeBase::Real);
  ctx.StepSeconds(0.3);
  EXPECT_FLOAT_EQ(img->color.a, 1.0f);
}

}  // namespace
}  // namespace ts::test
