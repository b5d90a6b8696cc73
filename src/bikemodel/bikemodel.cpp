// SPDX-License-Identifier: MIT
#include "bikemodel/bikemodel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/state_hash.h"
#include "platform/time.h"

namespace ts {

namespace {

// "Blends toward ... by": a fraction of the way, the angle taken the short way round.
float LerpAngle(float from, float to, double t) {
  // The clamp matters because Update passes dt * 10: a frame of 0.2 s would ask for twice the way
  // and overshoot the target.
  return static_cast<float>(from + WrapAngle(to - from) * Clamp01(t));
}

}  // namespace

AIControl::AIControl() {
  Bind("ShiftUp", &AIControl::ShiftUp);
  Bind("ShiftDown", &AIControl::ShiftDown);
}

// Builds both wheels first, then gives each collider the same suspension, size and friction from
// the settings.
void AIControl::Awake() {
  Log::Info("Calling Ai Script...");
  // The automatic gearbox has no neutral, and ShiftDown relies on this flag being clear there.
  if (bikeSetting.automaticGear) NeutralGear = false;
  myRigidbody = gameObject().GetComponent<Rigidbody>();
  // Kept as the base that Update turns the handlebar from, so steering never adds up from frame to
  // frame.
  if (GameObject* s = bikeSetting.bikeSteer.Get()) SteerRotation = s->transform().localRotation();
  const ConnectWheel& c = bikeWheels.wheels;
  // The front wheel steers and is not driven; the back one is driven and has no steering angle.
  wheels[0] =
      SetWheelComponent(c.wheelFront.Get(), c.AxleFront.Get(), false, bikeSetting.maxSteerAngle, 0);
  wheels[1] = SetWheelComponent(c.wheelBack.Get(), c.AxleBack.Get(), true, 0, 0);
  const WheelSetting& ws = bikeWheels.setting;
  for (WheelComponent& w : wheels) {
    WheelCollider* col = w.collider.Get();
    // A wheel that SetWheelComponent could not build has no collider and is left out.
    if (!col) continue;
    // Both wheels on the bike's centre line.
    Transform& t = col->transform();
    const Vec3 p = t.localPosition();
    t.SetLocalPosition({0, p.y, p.z});
    col->SetSuspensionDistance(ws.Distance);
    // A local copy: the changes take hold only once it is set back on the collider.
    JointSpring spring = col->suspensionSpring();
    spring.spring = bikeSetting.springs;
    spring.damper = bikeSetting.dampers;
    col->SetSuspensionSpring(spring);
    col->SetRadius(ws.Radius);
    col->SetMass(ws.Weight);
    // The extremum values keep the wheel's own.
    auto curve = [&](WheelFrictionCurve c, double asymptote, double extremum_slip,
                     double asymptote_slip) {
      c.asymptoteValue = asymptote;
      c.extremumSlip = extremum_slip;
      c.asymptoteSlip = asymptote_slip;
      c.stiffness = bikeSetting.stiffness;
      return c;
    };
    col->SetForwardFriction(curve(col->forwardFriction(), 0.5, 0.4, 0.8));
    col->SetSidewaysFriction(curve(col->sidewaysFriction(), 0.75, 0.2, 0.5));
  }
}

// Hangs a new holder object under the bike, at the wheel's position but with the bike's rotation,
// and puts the collider on it. If the wheel or axle is missing, it logs an error and returns an
// empty component.
WheelComponent AIControl::SetWheelComponent(GameObject* wheel, GameObject* axle, bool drive,
                                            float maxSteer, float /*pos_y*/) {
  WheelComponent w;
  if (!wheel || !axle) {
    Log::Error("AIControl on {}: a wheel or axle is missing", gameObject().name());
    return w;
  }
  GameObject* holder = CreateObject(wheel->name() + " WheelCollider", &transform());
  holder->transform().SetPositionAndRotation(wheel->transform().position(), transform().rotation());
  w.wheel = wheel;
  w.axle = axle;
  w.drive = drive;
  w.maxSteer = maxSteer;
  w.collider = holder->AddComponent<WheelCollider>();
  w.startPos = axle->transform().localPosition();
  return w;
}

// At 250 RPM per entry, 1300 RPM gives 5.2, so index 5 and an efficiency of 0.85; 6000 RPM gives
// 24 and is held at the last index, 21. The limit is applied before the cast, so a huge speed
// cannot overflow the int.
int AIControl::EfficiencyIndex(float rpm) const {
  const double step = efficiencyTableStep > 0 ? efficiencyTableStep : 250;
  const double i = std::floor(rpm / step);
  if (!(i >= 0)) return 0;  // below the table, or not a number
  return static_cast<int>(std::min(i, static_cast<double>(efficiencyTable.size() - 1)));
}

// Gear 0 stands for two states in the manual gearbox: neutral with NeutralGear set, reverse
// without it. Going up runs reverse, neutral, first; the automatic one steps straight from 0 to 1.
void AIControl::ShiftUp() {
  const double now = Time::timeSinceLevelLoad();
  if (now < shiftDelay || currentGear == static_cast<std::int32_t>(bikeSetting.gears.size()) - 1)
    return;
  if (AudioSource* s = bikeSounds.switchGear.Get()) s->Play();
  if (bikeSetting.automaticGear || currentGear != 0) {
    ++currentGear;
  } else if (NeutralGear) {
    NeutralGear = false;
    currentGear = 1;
  } else {
    NeutralGear = true;
  }
  shiftTime = 1;
  // Both directions share this lock: an upshift at 10 s blocks any shift until 11 s, a downshift
  // only for a tenth of a second.
  shiftDelay = static_cast<float>(now + 1);
}

void AIControl::ShiftDown() {
  const double now = Time::timeSinceLevelLoad();
  // Gear 0 without neutral is reverse, the lowest state, so there is nothing to shift down to.
  if (now < shiftDelay || (currentGear <= 0 && !NeutralGear)) return;
  if (AudioSource* s = bikeSounds.switchGear.Get()) s->Play();
  if (bikeSetting.automaticGear) {
    // Cannot fall below 0 as long as NeutralGear is clear, since the test above then stops it at
    // gear 0. A gear of -1 would make Ratio index outside the gears.
    --currentGear;
  } else if (currentGear == 0) {
    NeutralGear = false;  // out of neutral into reverse
  } else if (currentGear > 1) {
    --currentGear;
  } else if (!NeutralGear) {
    // From first gear.
    NeutralGear = true;
    currentGear = 0;
  }
  shiftTime = 2;
  shiftDelay = static_cast<float>(now + 0.1);
}

void AIControl::ReadInputs() {
  if (!activeControl) {
    steer = 0;
    accel = 0;
    shift = false;
    brake = false;
    return;
  }
  if (controlMode == ControlMode::simple) {
    shift = false;
    accel = 0;
    brake = false;
    // Drops the steering at once after a crash; otherwise it moves by at most 0.1 a call, so full
    // lock from the centre takes ten calls.
    if (crash)
      steer = 0;
    else
      steer = static_cast<float>(MoveTowards(steer, Input::GetAxis("Horizontal"), 0.1));
    accel = static_cast<float>(Input::GetAxis("Vertical"));
    brake = Input::GetButton("Jump");
    shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
  } else if (controlMode == ControlMode::touch) {
    // Brake and boost keep whatever the pad last set.
    accel = accelFwd != 0 ? accelFwd : accelBack;
    steer = static_cast<float>(MoveTowards(steer, steerAmount, 0.07));
  }
}

void AIControl::Update() {
  if (activeControl && !bikeSetting.automaticGear) {
    if (Input::GetKeyDown(Key::PageUp)) ShiftUp();
    if (Input::GetKeyDown(Key::PageDown)) ShiftDown();
  }
  const double dt = Time::deltaTime();
  const BikeSetting& s = bikeSetting;
  // Eased by a share of the remaining angle that grows with the frame time: at 0.02 s, a fifth of
  // the way. The lean below follows this smoothed angle, so it lags further behind.
  steer2 = LerpAngle(steer2, -steer * s.maxSteerAngle, dt * 10);
  // Lean grows with speed and reaches its full share at 100.
  MotorRotation = LerpAngle(
      MotorRotation, steer2 * s.maxTurn * static_cast<float>(Clamp01(speed / 100.0)), dt * 5);
  if (GameObject* bar = s.bikeSteer.Get()) {
    const WheelCollider* front = wheels[0].collider.Get();
    const double angle = front ? front->steerAngle() : 0;
    bar->transform().SetLocalRotation(SteerRotation * Quat::AngleAxis(angle, Vec3::Up()));
  }
  GameObject* body = s.MainBody.Get();
  if (crash) {
    // The early return also skips the roll correction below, so a crashed bike is no longer held
    // upright here.
    if (body) body->transform().SetLocalRotation(Quat::Identity());
    Wheelie = 0;
    return;
  }
  const double roll = transform().eulerAngles().z;
  // Past 90 degrees either way the target becomes 180, lying on its back.
  flipRotate = roll > 90 && roll < 270 ? 180.0f : 0.0f;

  Wheelie = std::clamp(Wheelie, 0.0f, s.maxWheelie);
  // The boost lifts the front more slowly at speed: at 100 the rate is halved. The floor of 1e-3
  // prevents a division by zero at a standstill.
  if (shifting)
    Wheelie += static_cast<float>(s.speedWheelie * dt / std::max(speed / 50.0, 1e-3));
  else
    Wheelie = static_cast<float>(MoveTowards(Wheelie, 0, s.speedWheelie * 2 * dt * 1.3));

  // Read before the bike is turned, so both rotations below use the same roll. A roll of 10 is
  // corrected by -10, one of 170 by +10.
  const double local_roll = transform().localEulerAngles().z;
  deltaRotation1 = Quat::Euler(-Wheelie, 0, flipRotate - local_roll + MotorRotation);
  deltaRotation2 = Quat::Euler(0, 0, flipRotate - local_roll);
  // The roll correction keeps the body upright, or flat on its back once it lies there.
  transform().SetRotation((transform().rotation() * deltaRotation2).Normalized());
  if (body) body->transform().SetLocalRotation(deltaRotation1);
}

void AIControl::OnCollisionEnter(const Collision&) {
  if (AudioSource* s = bikeSounds.lowCrash.Get()) s->Play();
}

// Takes in the drive train, the wheelie and the inputs; the smoothed angles steer2 and
// MotorRotation stay out, so a difference in those alone does not show.
void AIControl::HashState(StateHasher& h) const {
  h.Add(speed);
  h.Add(currentGear);
  h.Add(NeutralGear);
  h.Add(motorRPM);
  h.Add(wantedRPM);
  h.Add(powerShift);
  h.Add(slip);
  h.Add(Wheelie);
  h.Add(steer);
  h.Add(accel);
  h.Add(shiftDelay);
}

}  // namespace ts
