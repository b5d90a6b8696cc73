// SPDX-License-Identifier: MIT
// The procedural animator: clips offset their target for a while and put it back.
#include "race_fixture.h"

namespace ts::testing {
namespace {

class AnimatorTest : public RaceTest {};

TEST_F(AnimatorTest, AClipWobblesItsTargetAndPutsItBack) {
  GameObject* o = CreateObject("Rig");
  GameObject* target = CreateObject("Shake", &o->transform());
  target->transform().SetLocalPosition({1, 2, 3});
  auto* a = o->AddComponent<Animator>();
  a->target = target;
  a->clips = {{"Shakenow", 0.5, 10, {0.3, 0.3, 0}, {}}};
  Step(1);
  a->SetTrigger("Shakenow");
  EXPECT_EQ(a->playing(), "Shakenow");
  Step(2);
  EXPECT_GT((target->transform().localPosition() - Vec3{1, 2, 3}).Length(), 0.01);
  Time::SetTimeScale(0);  // a paused game holds the pose
  const Vec3 held = target->transform().localPosition();
  Step(20);
  EXPECT_EQ(target->transform().localPosition(), held);
  Time::SetTimeScale(1);
  Step(30);
  EXPECT_EQ(a->playing(), "");
  EXPECT_EQ(target->transform().localPosition(), (Vec3{1, 2, 3}));
  // A trigger without a clip stays set until reset; bools are kept.
  a->SetTrigger("Jump");
  EXPECT_TRUE(a->GetTrigger("Jump"));
  a->ResetTrigger("Jump");
  EXPECT_FALSE(a->GetTrigger("Jump"));
  a->SetBool("leftOpen", true);
  EXPECT_TRUE(a->GetBool("leftOpen"));
  a->SetTrigger("Shakenow");
  Step(2);
  a->Rebind();
  EXPECT_EQ(target->transform().localPosition(), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace ts::testing
