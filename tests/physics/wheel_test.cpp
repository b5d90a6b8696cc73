// SPDX-License-Identifier: MIT
#include <cmath>
#include <limits>
#include <vector>

#include "engine/log_capture.h"
#include "physics_fixture.h"

namespace ts::testing {
namespace {

class WheelTest : public PhysicsTest {
 protected:
  struct Car {
    GameObject* root;
    Rigidbody* rb;
    WheelCollider* wheels[4];  // front left, front right, rear left, rear right
  };

  // A 1000-unit box on four wheels, hanging 0.25 under its floor corners.
  Car MakeCar(const Vec3& pos, const Quat& rot = Quat::Identity()) {
    Car car;
    car.root = CreateObject("car");
    car.root->transform().SetPositionAndRotation(pos, rot);
    car.root->AddComponent<BoxCollider>()->SetSize({2, 0.5, 4});
    car.rb = car.root->AddComponent<Rigidbody>();
    car.rb->SetMass(1000);
    const Vec3 corners[4] = {
        {-0.9, -0.25, 1.5}, {0.9, -0.25, 1.5}, {-0.9, -0.25, -1.5}, {0.9, -0.25, -1.5}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = CreateObject("wheel" + std::to_string(i), &car.root->transform());
      w->transform().SetLocalPosition(corners[i]);
      w->SetLayer(14);
      car.wheels[i] = w->AddComponent<WheelCollider>();
      car.wheels[i]->SetRadius(0.4);
      car.wheels[i]->SetSuspensionDistance(0.3);
    }
    return car;
  }

  GameObject* Slope(double degrees, double x) {
    GameObject* g = CreateObject("slope");
    g->SetTag("Base");
    g->transform().SetPositionAndRotation({x, -0.5, 0}, Quat::Euler(degrees, 0, 0));
    g->AddComponent<BoxCollider>()->SetSize({6, 1, 200});
    return g;
  }
};

TEST(WheelFrictionCurveTest, RisesToTheExtremumAndSettlesOnTheAsymptote) {
  WheelFrictionCurve c;  // forward defaults: (0.4, 1) then (0.8, 0.5)
  struct Case {
    double slip, value;
  };
  const Case cases[] = {{0, 0},      {0.2, 0.75}, {0.4, 1}, {-0.4, 1},
                        {0.6, 0.75}, {0.8, 0.5},  {5, 0.5}, {-5, 0.5}};
  for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-12) << k.slip;
  // Rising all the way to the extremum, falling all the way to the asymptote.
  double last = -1;
  for (int i = 0; i <= 40; ++i) {
    EXPECT_GE(c.Evaluate(i * 0.01), last);
    last = c.Evaluate(i * 0.01);
  }
  for (int i = 40; i <= 80; ++i) {
    EXPECT_LE(c.Evaluate(i * 0.01), last + 1e-12);
    last = c.Evaluate(i * 0.01);
  }
}

TEST_F(WheelTest, SuspensionCarriesTheBodyAtItsTargetPosition) {
  GameObject* ground = Ground(0);
  Car car = MakeCar({0, 1.2, 0});
  Seconds(4);
  // At rest each spring carries a quarter of the weight at half its travel (0.15 of 0.3):
  // floor corners 0.4 + 0.15 above the ground, the centre 0.25 above those.
  EXPECT_NEAR(car.root->transform().position().y, 0.8, 0.01);
  EXPECT_LT(car.rb->velocity().Length(), 0.01);
  for (WheelCollider* w : car.wheels) {
    ASSERT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->sprungMass(), 250, 1e-9);
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider.Get(), ground->GetComponent<Collider>());
    EXPECT_NEAR(hit.force, 250 * 9.81, 25);
    EXPECT_NEAR(hit.point.y, 0, 1e-9);
    ExpectNear(hit.normal, Vec3::Up(), 1e-9);
    Vec3 centre;
    Quat rot;
    w->GetWorldPose(centre, rot);
    EXPECT_NEAR(centre.y, 0.4, 0.01);
  }
}

TEST_F(WheelTest, WheelsOnASlopeComeToRestUnderBrakeTorque) {
  const double deg = 10;
  Slope(deg, 0);
  Slope(deg, 20);
  const Quat tilt = Quat::Euler(deg, 0, 0);
  Car braked = MakeCar(Vec3{0, 0.5, 0} + tilt * Vec3{0, 0.9, 0}, tilt);
  Car free = MakeCar(Vec3{20, 0.5, 0} + tilt * Vec3{0, 0.9, 0}, tilt);
  for (WheelCollider* w : braked.wheels) w->SetBrakeTorque(1500);
  Seconds(3);
  const Vec3 held = braked.root->transform().position();
  Seconds(2);
  EXPECT_LT(Distance(braked.root->transform().position(), held), 0.01);
  EXPECT_LT(braked.rb->velocity().Length(), 0.02);
  for (WheelCollider* w : braked.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(w->rpm(), 0);
  }
  // Without the brake the same car rolls downhill (+z): the test would catch a brake that
  // does nothing or a tyre that sticks by itself.
  EXPECT_GT(free.rb->velocity().z, 3);
  EXPECT_GT(free.wheels[0]->rpm(), 50);
}

TEST_F(WheelTest, MotorTorqueDrivesForwardAndSteeringTurnsRight) {
  Ground(0, {400, 1, 400});
  Car straight = MakeCar({-20, 1, 0});
  Car turning = MakeCar({20, 1, 0});
  Seconds(1);
  for (Car* c : {&straight, &turning}) {
    c->wheels[2]->SetMotorTorque(400);
    c->wheels[3]->SetMotorTorque(400);
  }
  turning.wheels[0]->SetSteerAngle(20);
  turning.wheels[1]->SetSteerAngle(20);
  Seconds(0.5);
  WheelHit hit;
  ASSERT_TRUE(straight.wheels[2]->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, 0);  // driving: the tread runs ahead of the ground
  Seconds(3.5);
  EXPECT_GT(straight.rb->velocity().z, 2);
  EXPECT_NEAR(straight.root->transform().position().x, -20, 0.05);
  EXPECT_GT(straight.wheels[2]->rpm(), 0);
  EXPECT_GT(turning.root->transform().position().x, 21);
  const double yaw = turning.root->transform().eulerAngles().y;
  EXPECT_GT(yaw, 5);
  EXPECT_LT(yaw, 180);
}

TEST_F(WheelTest, DisabledWheelsCarryNothingAndRaysCanHitWheels) {
  Ground(0);
  Car car = MakeCar({0, 1.2, 0});
  Seconds(1);
  // A ray at a wheel from outside meets it as a sphere; masking the wheel layer skips it.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 0.4, 1.5}, Vec3::Right(), 10, hit));
  EXPECT_EQ(hit.collider.Get(), car.wheels[0]);
  EXPECT_FALSE(Physics::Raycast({-5, 0.4, 1.5}, Vec3::Right(), 10, hit, ~(1u << 14)));
  for (WheelCollider* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    w->SetEnabled(false);
    EXPECT_FALSE(w->isGrounded());
  }
  Seconds(2);
  // The body settles on its own box.
  EXPECT_NEAR(car.root->transform().position().y, 0.25, 0.03);
}

TEST_F(WheelTest, AnyStiffnessStaysFiniteAndABadOneGripsNothing) {
  Ground(0, {400, 1, 400});
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double stiffness;
    bool grips;
  } cases[] = {{1, true},  {1e12, true}, {inf, true},
               {0, false}, {-1, false},  {std::numeric_limits<double>::quiet_NaN(), false}};
  std::vector<Car> cars;
  for (std::size_t i = 0; i < std::size(cases); ++i) cars.push_back(MakeCar({i * 10.0, 0.8, 0}));
  Seconds(1);
  for (std::size_t i = 0; i < cars.size(); ++i)
    for (WheelCollider* w : cars[i].wheels) {
      for (auto set : {&WheelCollider::SetForwardFriction, &WheelCollider::SetSidewaysFriction}) {
        WheelFrictionCurve c = w->forwardFriction();
        c.stiffness = cases[i].stiffness;
        (w->*set)(c);
      }
      w->SetBrakeTorque(1e9);  // locked: only the tyre's grip can stop the car
    }
  // Sliding forward and sideways at once.
  for (Car& c : cars) c.rb->SetVelocity({2, 0, 5});
  for (int step = 0; step < 100; ++step) {
    Step(1);
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const Vec3 v = cars[i].rb->velocity();
      ASSERT_TRUE(v.IsFinite()) << cases[i].stiffness;
      // However stiff the tyre, friction only takes speed away.
      EXPECT_LT(v.Length(), std::hypot(2.0, 5.0) + 0.01) << cases[i].stiffness;
    }
  }
  for (std::size_t i = 0; i < cars.size(); ++i) {
    const double left = cars[i].rb->velocity().Length();
    if (cases[i].grips)
      EXPECT_LT(left, 0.25) << cases[i].stiffness;  // what is left is the body rocking
    else
      EXPECT_NEAR(left, std::hypot(2.0, 5.0), 0.05) << cases[i].stiffness;
  }
}

TEST_F(WheelTest, AWheelWithoutABodyIsAWarning) {
  engine::LogCapture log;
  GameObject* loose = CreateObject("loose");
  loose->AddComponent<WheelCollider>();
  Step(3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "rigid body"));
  EXPECT_FALSE(loose->GetComponent<WheelCollider>()->isGrounded());
}

}  // namespace
}  // namespace ts::testing
