// SPDX-License-Identifier: MIT
// The endless road's laying order and the small self-animating behaviours.
#include <gtest/gtest.h>

#include "engine/testing/test_context.h"
#include "platform/store.h"
#include "race/loopcontrol.h"
#include "race/scene_behaviours.h"

namespace ts {
namespace {

// Builds a track of `n` pieces, each with a marker, as the race scene does.
Loopcontrol* BuildTrack(engine::World& world, int n) {
  // Holds back the components' start until EndBuild, so the loop wakes with its list of pieces
  // filled and each marker linked. Without it the loop would wake on an empty list.
  world.BeginBuild();
  GameObject* root = CreateObject("Track");
  auto* loop = root->AddComponent<Loopcontrol>();
  for (int i = 0; i < n; ++i) {
    GameObject* piece = CreateObject("Road" + std::to_string(i), &root->transform());
    GameObject* marker = CreateObject("Marker", &piece->transform());
    marker->SetTag("Attachtrack");
    piece->AddComponent<Trackpiece>()->Triggerobj = marker;
    // Every piece starts hidden; showing the starting one is left to the loop.
    piece->SetActive(false);
    loop->Alltracks.emplace_back(piece);
  }
  world.EndBuild();
  return loop;
}

TEST(Track, FirstRaceEverStartsOnPieceZeroAndRemembersIt) {
  engine::TestContext ctx;
  Loopcontrol* loop = BuildTrack(ctx.world(), 4);
  EXPECT_EQ(loop->Currenttracknumber, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("firstTime"), 1);
  EXPECT_TRUE(loop->Alltracks[0]->activeSelf());
  EXPECT_TRUE(Loopcontrol::Obj.IsLive());
}

TEST(Track, LaterRacesStartAnywhereAndLayInOrderWrapping) {
  // A "firstTime" written as text by the notification scheduler reads as 0: still a first race.
  {
    // The inner block ends this context before the seeded ones below are made.
    engine::TestContext ctx;
    PlayerPrefs::SetString("firstTime", "false");
    EXPECT_EQ(BuildTrack(ctx.world(), 4)->Currenttracknumber, 0);
  }
  // The seed makes each start repeatable. Only the range of the start is checked, not that every
  // piece gets a turn.
  for (std::uint64_t seed = 1; seed < 40; ++seed) {
    engine::TestContext ctx(seed);
    PlayerPrefs::SetInt("firstTime", 1);
    Loopcontrol* loop = BuildTrack(ctx.world(), 4);
    const int start = loop->Currenttracknumber;
    ASSERT_GE(start, 0);
    ASSERT_LT(start, 4);
    for (int k = 1; k <= 4; ++k) {
      loop->CallOperation("Addtracknow");  // as the camera calls it, by name
      // From a start of 3 in a track of 4, the pieces laid are 0, 1, 2 and then 3 again.
      EXPECT_EQ(loop->Currenttracknumber, (start + k) % 4);
      GameObject* piece = loop->Alltracks[static_cast<std::size_t>(loop->Currenttracknumber)].Get();
      // The position follows the count of pieces laid, not the piece's index: 2000, 4000, 6000,
      // then 8000, where the starting piece itself is moved ahead.
      EXPECT_EQ(piece->transform().position(), (Vec3{0, 0, 2000.0 * k}));
    }
  }
}

TEST(Track, LayingAPieceShowsItsMarkerAgain) {
  engine::TestContext ctx;
  // With no "firstTime" stored the track starts on piece 0, so the next piece laid is surely piece
  // 1.
  Loopcontrol* loop = BuildTrack(ctx.world(), 2);
  GameObject* marker1 = loop->Alltracks[1]->GetComponent<Trackpiece>()->Triggerobj.Get();
  marker1->SetActive(false);  // the camera hid it when its ray hit it
  loop->Addtracknow();
  EXPECT_TRUE(marker1->activeSelf());
}

TEST(SceneBehaviours, DisableitHidesAtEachShowingsOwnTime) {
  engine::TestContext ctx;
  ctx.world().BeginBuild();  // as a scene sets Timedelay before the object wakes
  GameObject* pop = CreateObject("Scoretext");
  pop->AddComponent<Disableit>()->Timedelay = 1;
  ctx.world().EndBuild();
  ctx.StepSeconds(0.6);
  pop->SetActive(false);
  pop->SetActive(true);  // shown again: a second hide is scheduled for 1.6 s
  // The clock is now at 1.1 s, past the first hide but short of the second. Hiding the object by
  // hand at 0.6 s did not cancel the first.
  ctx.StepSeconds(0.5);
  EXPECT_FALSE(pop->activeSelf()) << "the first showing's hide still comes at 1 s";
  pop->SetActive(true);
  // Now 1.7 s, just past the second hide; a hide scheduled by the showing at 1.1 s would not come
  // before 2.1 s.
  ctx.StepSeconds(0.6);
  EXPECT_FALSE(pop->activeSelf()) << "the second showing's hide comes at 1.6 s";
}

TEST(SceneBehaviours, SpinnersTurnAtTheirRate) {
  engine::TestContext ctx;
  GameObject* a = CreateObject("coin");
  auto* r = a->AddComponent<RotateObject>();
  r->RoteationSpeed = 90;
  r->mb_ZAxis = true;
  GameObject* b = CreateObject("wheel");
  // The factor gives the direction: over one second -1 turns the wheel by -50 degrees about y, and
  // 0 leaves it still.
  b->AddComponent<RotateScript>()->counterwise = -1;
  GameObject* c = CreateObject("still");
  c->AddComponent<RotateScript>()->counterwise = 0;
  ctx.StepSeconds(1);
  EXPECT_NEAR(Angle(a->transform().rotation(), Quat::Euler(0, 0, 90)), 0, 0.01);
  EXPECT_NEAR(Angle(b->transform().rotation(), Quat::Euler(0, -50, 0)), 0, 0.01);
  EXPECT_EQ(c->transform().rotation(), Quat::Identity());
}

TEST(SceneBehaviours, ScaleObjPulsesBetweenItsTwoScales) {
  engine::TestContext ctx;
  GameObject* o = CreateObject("banner");
  auto* s = o->AddComponent<ScaleObj>();
  s->_delay = 0.5f;
  ctx.StepSeconds(0.4);
  EXPECT_EQ(o->transform().localScale(), Vec3::One()) << "waits for its delay";
  // Both start outside the expected range, so the first sample replaces them.
  double lo = 9, hi = 0;
  for (int i = 0; i < 120; ++i) {
    ctx.StepFrames(1);
    lo = std::min(lo, o->transform().localScale().x);
    hi = std::max(hi, o->transform().localScale().x);
  }
  EXPECT_NEAR(lo, 1.0, 0.01);
  EXPECT_NEAR(hi, 1.1, 0.01);
  // The pulse writes z as 0, although it was 1 during the delay.
  EXPECT_EQ(o->transform().localScale().z, 0);
}

}  // namespace
}  // namespace ts
