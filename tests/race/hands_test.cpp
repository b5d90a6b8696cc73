// SPDX-License-Identifier: MIT
// The rider's hands in the first-person view: the handlebar follows the steering, the gloves
// stay closed on their grips through the animator's two-bone IK, and the solver stays finite
// whatever it is asked.
#include "race/hands.h"
#include "race/camfollow.h"
#include "race/gamecontrol.h"
#include "race_fixture.h"

namespace ts::testing {
namespace {

// A lone arm: shoulder at the origin, both bones 0.5 along +z, a wrist on the end.
struct LoneArm {
  GameObject* root;
  Animator* anim;
  Transform *upper, *lower, *hand;
};

LoneArm MakeArm() {
  LoneArm a{};
  a.root = CreateObject("Rider");
  a.anim = a.root->AddComponent<Animator>();
  GameObject* u = CreateObject("Upper", &a.root->transform());
  GameObject* l = CreateObject("Lower", &u->transform());
  l->transform().SetLocalPosition({0, 0, 0.5});
  // Bent upwards at rest, the hand straight ahead of the shoulder: the plane the solver keeps
  // when the hint gives none (the animator's own fallback would bend it downwards).
  u->transform().SetLocalEulerAngles({-20, 0, 0});
  l->transform().SetLocalEulerAngles({40, 0, 0});
  GameObject* h = CreateObject("Hand", &l->transform());
  h->transform().SetLocalPosition({0, 0, 0.5});
  a.anim->leftArm = {u, l, h};
  a.upper = &u->transform();
  a.lower = &l->transform();
  a.hand = &h->transform();
  return a;
}

class ArmIK : public RaceTest {};

TEST_F(ArmIK, SolvesEachCaseFiniteAndAsAsked) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Vec3 goal;
    double weight;
    Vec3 hint;
    double hint_weight;
    Vec3 hand;   // where the wrist must end up
    Vec3 elbow;  // side the elbow must bend to (zero: the elbow lies on the shoulder-hand line)
  };
  const Vec3 rest_hand{0, 0, 2 * 0.5 * std::cos(20 * kDeg2Rad)};
  const Case cases[] = {
      {"reachable, elbow out to the right", {0, 0, 0.6}, 1, {1, 0, 0.3}, 1, {0, 0, 0.6}, {1, 0, 0}},
      {"reachable, elbow down", {0, 0, 0.7}, 1, {0, -1, 0.3}, 1, {0, 0, 0.7}, {0, -1, 0}},
      {"out of reach: straight towards it", {0, 3, 4}, 1, {1, 0, 0}, 1, {0, 0.6, 0.8}, {}},
      {"hint on the shoulder-goal line: the rest bend",
       {0, 0, 0.8},
       1,
       {0, 0, 0.4},
       1,
       {0, 0, 0.8},
       {0, 1, 0}},
      {"no hint weight: the rest bend", {0, 0, 0.8}, 1, {5, 0, 0}, 0, {0, 0, 0.8}, {0, 1, 0}},
      {"goal on the shoulder", {0, 0, 0}, 1, {1, 0, 0}, 1, {}, {}},
      {"weight 0 keeps the animated pose", {0.3, 0.3, 0.3}, 0, {1, 0, 0}, 1, rest_hand, {}},
      {"a NaN goal keeps the animated pose", {kNaN, 0, 0}, 1, {kNaN, 0, 0}, 1, rest_hand, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoneArm a = MakeArm();
    a.anim->SetIKPosition(AvatarIKGoal::LeftHand, c.goal);
    a.anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, c.weight);
    a.anim->SetIKHintPosition(AvatarIKHint::LeftElbow, c.hint);
    a.anim->SetIKHintPositionWeight(AvatarIKHint::LeftElbow, c.hint_weight);
    Step(2);
    const Vec3 s = a.upper->position(), e = a.lower->position(), h = a.hand->position();
    ASSERT_TRUE(s.IsFinite() && e.IsFinite() && h.IsFinite());
    // The bones keep their lengths.
    EXPECT_NEAR(Distance(s, e), 0.5, 1e-9);
    EXPECT_NEAR(Distance(e, h), 0.5, 1e-9);
    if (c.goal == Vec3::Zero()) {
      EXPECT_LT(Distance(h, s), 1e-3);  // folded as far as it goes
    } else {
      EXPECT_LT(Distance(h, c.hand), 1e-6);
    }
    if (!(c.elbow == Vec3::Zero())) {
      const Vec3 line = (h - s).Normalized();
      const Vec3 off = (e - s) - line * Dot(e - s, line);
      EXPECT_GT(Dot(off.Normalized(), c.elbow), 0.99);
    } else if (c.weight > 0 && c.goal.IsFinite() && Distance(c.goal, s) > 1) {
      EXPECT_LT(Distance(e, Vec3{0, 0.3, 0.4}), 1e-6);  // straight: elbow halfway
    }
  }
}

TEST_F(ArmIK, TheHandTakesTheGoalRotationByItsWeight) {
  LoneArm a = MakeArm();
  const Quat goal = Quat::Euler(0, 90, 0);
  a.anim->SetIKRotation(AvatarIKGoal::LeftHand, goal);
  a.anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, 1);
  Step(1);
  EXPECT_LT(Angle(a.hand->rotation(), goal), 1e-6);
  a.anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0);
  Step(1);
  EXPECT_NEAR(Angle(a.hand->rotation(), Quat::Euler(20, 0, 0)), 0, 1e-6);  // animated pose
}

// 60 frames a second, as the bar's smoothing is tuned for.
class Hands : public RaceTest {
 protected:
  Hands() : RaceTest(1.0 / 60) {}
  void FirstPerson() {
    Ride();
    cam().Camview3();
    Step(1);
  }
  hands& rider() { return *bike().Handsobj->GetComponent<hands>(); }
  Animator& anim() { return *bike().Handsobj->GetComponent<Animator>(); }
  void Steer(double s) { ctx_.engine().input().acceleration.x = s / 6; }  // tilt: 6 x accel
};

TEST_F(Hands, FullRightHeadsForThirtyAndLettingGoReturnsSlower) {
  FirstPerson();
  Steer(1);
  Step(1);  // the step of this frame sets the input, then the bar follows within the frame
  EXPECT_NEAR(rider().steerangle, 30 * 25 / 60.0, 1e-4);
  Step(60);
  EXPECT_NEAR(rider().steerangle, 30, 1e-3);
  Steer(0);
  Step(1);
  EXPECT_NEAR(rider().steerangle, 30 * (1 - 2 / 60.0), 1e-4);
  Step(30);
  EXPECT_NEAR(rider().steerangle, 30 * std::pow(1 - 2 / 60.0, 31), 1e-3);
  const Quat bar = rider().Steeringobj->transform().localRotation();
  EXPECT_LT(Angle(bar, rider().rot * Quat::Euler(0, rider().steerangle, 0)), 1e-4);
}

TEST_F(Hands, FivePercentCountsAsCentred) {
  FirstPerson();
  Steer(1);
  Step(30);
  const struct {
    double input;
    bool held;
  } cases[] = {{0.05, false}, {-0.05, false}, {0.06, true}, {-0.06, true}};
  for (const auto& c : cases) {
    Steer(1);
    Step(30);
    Steer(c.input);
    Step(1);
    const double held = 30 * c.input + (30 - 30 * c.input) * (1 - 25 / 60.0);
    const double centring = 30 * (1 - 2 / 60.0);
    EXPECT_NEAR(rider().steerangle, c.held ? held : centring, 1e-3) << c.input;
  }
}

TEST_F(Hands, StayClosedOnTheirGripsAtEverySteeringValueInTheSameFrame) {
  FirstPerson();
  Transform& left_hand = anim().leftArm.hand->transform();
  Transform& right_hand = anim().rightArm.hand->transform();
  double widest = 0;
  for (int i = 0; i <= 80; ++i) {
    // Sweep full left to full right and back, with jumps the smoothing cannot follow at once.
    const double s = i <= 40 ? -1 + i / 20.0 : (i % 2 ? 1 : -1);
    Steer(s);
    Step(1);
    SCOPED_TRACE(i);
    EXPECT_LT(Distance(left_hand.position(), rider().leftIkTarget->transform().position()), 1e-3);
    EXPECT_LT(Distance(right_hand.position(), rider().rightIkTarget->transform().position()), 1e-3);
    EXPECT_LT(Angle(left_hand.rotation(), rider().leftIkTarget->transform().rotation()), 0.01);
    EXPECT_FALSE(anim().GetBool("leftOpen"));
    EXPECT_FALSE(anim().GetBool("rightOpen"));
    for (const AnimatorBoolPose& p : anim().boolPoses)
      EXPECT_LT(Angle(p.target->transform().localRotation(), p.whenClear), 1e-9);
    EXPECT_EQ(rider().leftHandAngle, 0);
    EXPECT_EQ(rider().rightHandAngle, 0);
    widest = std::max(widest, std::abs(static_cast<double>(rider().steerangle)));
  }
  EXPECT_GT(widest, 25);  // the sweep reached near full lock both ways
}

TEST_F(Hands, RunOnlyInTheFirstPersonView) {
  Ride();
  Steer(1);
  Step(30);
  EXPECT_FALSE(bike().Handsobj->activeSelf());
  EXPECT_EQ(bike().Handsobj->GetComponent<hands>()->steerangle, 0);
  cam().Camview3();
  Step(30);
  EXPECT_NEAR(bike().Handsobj->GetComponent<hands>()->steerangle, 30, 0.01);
}

}  // namespace
}  // namespace ts::testing
