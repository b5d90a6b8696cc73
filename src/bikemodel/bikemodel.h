// SPDX-License-Identifier: MIT
// The stand-alone wheel-and-gear motorbike model: two physics wheels under one body, an engine
// speed, a six-ratio gearbox (automatic or manual), a torque-efficiency curve, a boost reserve
// and a wheelie, with brake lights, engine and gear sounds and skid smoke by ground. No game
// code drives it: it reads its own control modes, and only while activeControl is set.
#pragma once

#include <array>
#include <cstdint>

#include "bikemodel/bikesettings.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class Rigidbody;
struct WheelHit;

class AIControl : public Component {
 public:
  AIControl();

  // Scene settings, set by the builder --------------------------------------------------
  ControlMode controlMode = ControlMode::simple;
  bool activeControl = false;  // inputs are read only when set
  BikeWheels bikeWheels;
  BikeLights bikeLights;
  BikeSounds bikeSounds;
  BikeParticles bikeParticles;
  std::array<Handle<GameObject>, 4> Particle{};  // per-wheel smoke objects, made on first need
  BikeSetting bikeSetting;

  // Run-time state ----------------------------------------------------------------------
  Quat SteerRotation;       // rest local rotation of the handlebar
  bool grounded = true;     // a wheel touched ground in the last step
  float MotorRotation = 0;  // degrees of body lean into turns
  bool crash = false;       // set from outside: wheels go limp, body un-leaned
  float steer = 0;          // -1..1
  bool brake = false;       // rear brake input
  float slip = 0;           // rear grip divisor
  bool Backward = false;    // reversing in gear 0
  float steer2 = 0;         // smoothed handlebar angle, degrees
  float accel = 0;          // -1..1; negative brakes or reverses
  bool shifmotor = false;   // boost armed
  float curTorque = 100;    // engine torque in use
  float powerShift = 100;   // boost reserve, 0..100
  bool shift = false;       // boost input
  float flipRotate = 0;     // degrees: 180 on its back
  float speed = 0;          // model units: velocity x 2.7
  std::array<float, 22> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1,
                                        1,     0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                        0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
  float efficiencyTableStep = 250;  // RPM per table entry
  float shiftDelay = 0;             // seconds since the scene loaded: earliest next shift
  float Pitch = 0;
  float PitchDelay = 0;
  float shiftTime = 0;           // gear-change sound hold
  std::int32_t currentGear = 0;  // 0 reverse, 1..5 forward
  bool NeutralGear = true;       // manual gearbox only
  float motorRPM = 0;
  float wantedRPM = 0;
  float w_rotate = 0;  // degrees: rear spin held while braking
  Handle<Rigidbody> myRigidbody;
  bool shifting = false;  // boost applied this step
  float Wheelie = 0;      // degrees
  Quat deltaRotation1, deltaRotation2;
  float accelFwd = 0, accelBack = 0;       // touch-mode throttle
  float steerAmount = 0;                   // touch-mode steering target
  std::array<WheelComponent, 2> wheels{};  // [0] front, [1] rear

  void ShiftUp();
  void ShiftDown();
  // The pos_y argument is ignored.
  WheelComponent SetWheelComponent(GameObject* wheel, GameObject* axle, bool drive, float maxSteer,
                                   float pos_y);
  // Index into efficiencyTable for an engine speed, clamped to the table.
  int EfficiencyIndex(float rpm) const;

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void HashState(StateHasher& h) const override;

 private:
  void ReadInputs();
  void Gearbox();
  void StepWheel(int i, double dt, float& rpm_sum, int& rpm_count);
  void Skid(int i, WheelComponent& w, const WheelHit& hit, double dt);
  void MotorAndSteering();
  void EngineSound();
  bool Braking() const { return brake || accel < 0; }
  float Ratio() const { return bikeSetting.gears[static_cast<std::size_t>(currentGear)]; }
};

}  // namespace ts
