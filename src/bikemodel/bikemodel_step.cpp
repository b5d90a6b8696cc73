// SPDX-License-Identifier: MIT
// The bike model's physics step: inputs, gearbox, wheels (brakes, grip, boost, skid smoke and
// sound, suspension), engine speed, motor torque, steering and engine sound.
#include <algorithm>
#include <cmath>
#include <limits>

#include "bikemodel/bikemodel.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace ts {

namespace {

// "Blends toward ... by": a fraction of the way, clamped so a long step snaps.
float Blend(float from, float to, double t) {
  return static_cast<float>(LerpScalar(from, to, t));
}
void BlendVolume(AudioSource* s, double to, double t) {
  if (s) s->SetVolume(LerpScalar(s->volume(), to, t));
}
void BlendRate(ParticleSystem* p, double to, double t) {
  if (p) p->rateOverTime = LerpScalar(p->rateOverTime, to, t);
}
void SetBodyCentre(Rigidbody* rb, const Vec3& c) {
  // Only a change: the backend rebuilds the body's mass frame for each one.
  if (rb && !(rb->centerOfMass() == c)) rb->SetCenterOfMass(c);
}
void SetBodyConstraints(Rigidbody* rb, RigidbodyConstraints c) {
  if (rb && rb->constraints() != c) rb->SetConstraints(c);
}
void SetAngularDrag(Rigidbody* rb, double d) {
  if (rb && rb->angularDrag() != d) rb->SetAngularDrag(d);
}

}  // namespace

void AIControl::FixedUpdate() {
  Rigidbody* rb = myRigidbody.Get();
  if (!rb) return;
  const double dt = Time::fixedDeltaTime();
  const BikeSetting& s = bikeSetting;
  // A length has no sign, so rolling backwards reads like rolling forwards; currentGear and
  // Backward tell the two apart.
  speed = static_cast<float>(rb->velocity().Length() * 2.7);
  if (crash) {
    SetBodyConstraints(rb, RigidbodyConstraints::None);
    SetBodyCentre(rb, Vec3::Zero());
  } else {
    // Frozen roll keeps the riding bike upright. The centre is put back in each step because
    // StepWheel raises it in the air.
    SetBodyConstraints(rb, RigidbodyConstraints::FreezeRotationZ);
    SetBodyCentre(rb, s.shiftCentre);
  }
  ReadInputs();

  const double light_to = accel < 0 || speed < 1 ? 8 : 0;
  for (const Handle<Light>& l : bikeLights.brakeLights)
    if (Light* light = l.Get()) light->intensity = LerpScalar(light->intensity, light_to, 0.1);

  // Must run before the sign flip below: in reverse a pulled-back accel of -1 becomes 1 there,
  // which Gearbox would take as a wish to leave reverse for first gear.
  if (s.automaticGear) Gearbox();

  if (speed < 1) Backward = true;
  if (currentGear != 0) {
    Backward = false;
  } else if (Backward && speed < -10 * s.gears[0]) {
    // Pulling back drives the bike backwards through the negative ratio.
    accel = -accel;
  }
  // Settles at 5500 times accel: from 0 at full throttle the steps give 550, 1045, 1490.5 and so
  // on. The smoothing counts steps, not seconds, so another fixed step length changes how fast it
  // rises.
  wantedRPM = accel * 5500 * 0.1f + wantedRPM * 0.9f;

  float rpm_sum = 0;
  int rpm_count = 0;
  for (int i = 0; i < 2; ++i) StepWheel(i, dt, rpm_sum, rpm_count);

  const float average = rpm_count >= 2 ? rpm_sum / static_cast<float>(rpm_count) : rpm_sum;
  // With a wheel at 300 rpm and a ratio of 9, 1000 becomes 950 + 135 = 1085. The absolute value is
  // needed because the reverse ratio is negative.
  motorRPM = motorRPM * 0.95f + std::abs(average * Ratio()) * 0.05f;
  if (motorRPM > 5500) motorRPM = 5200;  // an over-rev drops back
  // Needs this step's curTorque, wantedRPM and brake torque, so it must follow the wheel loop.
  MotorAndSteering();
  EngineSound();
}

// The first matching outer case ends the chain, even when its inner speed test fails. Falling revs
// alone cannot lead from first into reverse, since the last case needs gear 2 or higher; that
// takes a pulled-back accel below speed 1.
void AIControl::Gearbox() {
  if (currentGear == 1 && accel < 0) {
    if (speed < 1) ShiftDown();
  } else if (currentGear == 0 && accel > 0) {
    if (speed < 5) ShiftUp();
  } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
    ShiftUp();
  } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
    ShiftDown();
  }
}

// Sub-steps that change fields of the whole bike (slip, wantedRPM, w_rotate, the boost) run
// once per wheel, as the model has always done: the boost drains and refills twice per step.
void AIControl::StepWheel(int i, double dt, float& rpm_sum, int& rpm_count) {
  WheelComponent& w = wheels[static_cast<std::size_t>(i)];
  WheelCollider* col = w.collider.Get();
  if (!col) return;
  const BikeSetting& s = bikeSetting;
  const bool rear = i == 1;
  Rigidbody* rb = myRigidbody.Get();

  if (w.drive) {
    if (NeutralGear)
      rpm_sum += s.idleRPM * 2 * accel;
    else if (brake && (currentGear == 0 || currentGear == 1))
      rpm_sum += accel * s.idleRPM;
    else
      rpm_sum += static_cast<float>(col->rpm());
    ++rpm_count;
  }

  // A crash lets the visible wheel tumble on its own collider.
  Collider* own = nullptr;
  if (GameObject* vw = w.wheel.Get()) own = vw->GetComponent<Collider>();
  if (col->enabled() == crash) col->SetEnabled(!crash);
  if (own && own->enabled() != crash) own->SetEnabled(crash);

  if (Braking()) {
    // The hand brake holds the rear wheel alone, pulling back holds both. Zeroing wantedRPM makes
    // MotorAndSteering cut the torque of a turning wheel, and restoring w_rotate keeps the visible
    // wheel near its last unbraked angle.
    if (accel < 0 || (brake && rear)) {
      col->SetBrakeTorque(s.brakePower);
      wantedRPM = 0;
      w.rotation = w_rotate;
      if (brake && accel > 0)
        slip = Blend(slip, s.slipBrake, accel * 0.01);
      else
        slip = Blend(slip, 1, speed > 1 ? 0.002 : 0.02);
    }
  } else {
    col->SetBrakeTorque(accel == 0 ? 3000 : 0);  // the coasting brake
    slip = static_cast<float>(MoveTowards(slip, 1, 0.02));
    w_rotate = w.rotation;
  }

  if (rear) {
    // slip 0 (at rest) asks for unbounded grip, and the first steps from rest for about 25
    // times the grip: the wheel itself never pushes harder than stops its slip.
    const double grip = slip != 0 ? s.stiffness / slip : std::numeric_limits<double>::infinity();
    WheelFrictionCurve f = col->forwardFriction();
    f.stiffness = grip;
    col->SetForwardFriction(f);
    WheelFrictionCurve sc = col->sidewaysFriction();
    sc.stiffness = grip;
    col->SetSidewaysFriction(sc);
  }

  AudioSource* nitro = bikeSounds.nitro.Get();
  ParticleSystem* flame1 = bikeParticles.shiftParticle1.Get();
  ParticleSystem* flame2 = bikeParticles.shiftParticle2.Get();
  // A lockout keeps the boost from flickering at empty: reaching 0 clears shifmotor, and only a
  // charge above 20 sets it again. With both wheels stepping, a full 100 drains in 5 seconds and
  // the refill from 0 to 20 takes 2.
  if (shift && currentGear >= 2 && speed > 50 && shifmotor) {
    shifting = true;
    if (powerShift == 0) shifmotor = false;
    powerShift = static_cast<float>(MoveTowards(powerShift, 0, dt * 10));
    BlendVolume(nitro, 1, dt * 10);
    if (nitro && !nitro->isPlaying()) nitro->Play();
    curTorque = powerShift > 0 ? s.shiftPower : s.bikePower;
    const double rate = powerShift > 0 ? 50 : 0;
    BlendRate(flame1, rate, dt * 10);
    BlendRate(flame2, rate, dt * 10);
  } else {
    shifting = false;
    if (powerShift > 20) shifmotor = true;
    if (nitro) {
      nitro->SetVolume(MoveTowards(nitro->volume(), 0, 2 * dt));
      if (nitro->volume() == 0 && nitro->isPlaying()) nitro->Stop();
    }
    powerShift = static_cast<float>(MoveTowards(powerShift, 100, dt * 5));
    curTorque = s.bikePower;
    BlendRate(flame1, 0, dt * 10);
    BlendRate(flame2, 0, dt * 10);
  }

  // One rpm is 6 degrees per second. The second fmod brings reverse turning into range: -10
  // becomes 350.
  w.rotation = static_cast<float>(
      std::fmod(std::fmod(w.rotation + dt * col->rpm() * 360 / 60, 360.0) + 360.0, 360.0));
  if (GameObject* vw = w.wheel.Get()) vw->transform().SetLocalEulerAngles({w.rotation, 0, 0});

  GameObject* axle = w.axle.Get();
  double height = axle ? axle->transform().localPosition().y : 0;
  WheelHit hit;
  // A front wheel counts as off the ground throughout a wheelie, even if its collider reports a
  // hit. Both wheels write grounded, so the one stepped last, the rear, decides it.
  if (col->GetGroundHit(hit) && (rear || Wheelie == 0)) {
    Skid(i, w, hit, dt);
    if (GameObject* vw = w.wheel.Get()) {
      // Height of the wheel's centre over the contact, along the bike's up. With a radius of 0.3
      // and 0.25 above, an axle at 0.3 rises to 0.35; the clamp keeps it within the suspension
      // travel on either side of startPos.
      const double above = Dot(vw->transform().position() - hit.point, transform().up());
      height =
          std::clamp(height - (above - col->radius()), w.startPos.y - bikeWheels.setting.Distance,
                     w.startPos.y + bikeWheels.setting.Distance);
    }
    SetAngularDrag(rb, crash ? 0 : 10);
    grounded = true;
  } else {
    grounded = false;
    if (GameObject* p = Particle[static_cast<std::size_t>(i)].Get())
      if (auto* ps = p->GetComponent<ParticleSystem>()) ps->emissionEnabled = false;
    height = w.startPos.y - bikeWheels.setting.Distance;  // fully extended
    const WheelCollider* other = wheels[static_cast<std::size_t>(1 - i)].collider.Get();
    // Both wheels must be off the ground, so a wheelie is not pushed down. Each wheel's call adds
    // the force, 20000 in all per step.
    if (!(col->isGrounded() || (other && other->isGrounded())) && rb) {
      // Air time is short: a heavy push down and a centre of mass up high.
      SetBodyCentre(rb, {0, 0.2, 0});
      SetAngularDrag(rb, 1);
      rb->AddForce({0, -10000, 0});
    }
  }
  if (axle) {
    const Vec3 p = axle->transform().localPosition();
    axle->transform().SetLocalPosition({p.x, height, p.z});
  }
}

// Makes this wheel's smoke object on first contact and reuses it through Particle, then takes clip
// and colours from the ground's tag. Dusty ground smokes from rolling alone and returns early;
// elsewhere it takes the hand brake or a slide.
void AIControl::Skid(int i, WheelComponent& w, const WheelHit& hit, double dt) {
  if (bikeParticles.brakeParticlePrefab.empty()) return;
  Handle<GameObject>& slot = Particle[static_cast<std::size_t>(i)];
  if (!slot) {
    GameObject* made = Instantiate(bikeParticles.brakeParticlePrefab);
    if (!made) {
      bikeParticles.brakeParticlePrefab.clear();  // logged once by Instantiate; no more tries
      return;
    }
    made->SetName("WheelParticle");
    made->transform().SetParent(&transform(), false);
    if (GameObject* vw = w.wheel.Get()) made->transform().SetPosition(vw->transform().position());
    if (!made->GetComponent<AudioSource>()) made->AddComponent<AudioSource>()->SetLoop(true);
    slot = made;
  }
  GameObject* smoke_obj = slot.Get();
  auto* smoke = smoke_obj->GetComponent<ParticleSystem>();
  auto* sound = smoke_obj->GetComponent<AudioSource>();
  const bool rear = i == 1;
  const double side = std::abs(hit.sidewaysSlip);
  bool dusty = false;
  const Collider* ground = hit.collider.Get();
  for (const HitGround& g : bikeSetting.hitGround) {
    if (!ground || !ground->gameObject().CompareTag(g.tag)) continue;
    if ((Braking() || side > 0.5) && speed > 1) {
      if (sound) sound->SetClip(g.brakeSound);
    } else if (sound && sound->clip() != g.groundSound && !sound->isPlaying()) {
      sound->SetClip(g.groundSound);
    }
    if (smoke) {
      smoke->startColor = g.brakeColor;
      smoke->endColor = Color(g.brakeColor.r, g.brakeColor.g, g.brakeColor.b, 0);
    }
    dusty = g.grounded;
  }
  auto emit = [&](bool on) {
    if (!smoke) return;
    smoke->emissionEnabled = on;
    if (on && !smoke->isPlaying()) smoke->Play();
  };
  if (dusty && speed > 5 && !brake) {
    emit(true);
    if (sound && !sound->isPlaying()) sound->Play();
    if (sound) sound->SetVolume(0.5);
    return;
  }
  // The conditional covers the whole test, so d is the speed under the hand brake or a strong
  // slide, else 0. Pulling back alone leaves d at 0 and fades the sound.
  const double d = brake || side > 0.6 ? speed : 0;
  if (d <= 1) {
    emit(false);
    BlendVolume(sound, 0, dt * 10);
  } else if (accel < 0 || ((brake || side > 0.6) && rear)) {
    if (sound && !sound->isPlaying()) sound->Play();
    emit(true);
    if (sound) sound->SetVolume(std::clamp(speed / 60.0, 0.0, 1.0));
  }
}

void AIControl::MotorAndSteering() {
  const BikeSetting& s = bikeSetting;
  const float efficiency = efficiencyTable[static_cast<std::size_t>(EfficiencyIndex(motorRPM))];
  for (WheelComponent& w : wheels) {
    WheelCollider* col = w.collider.Get();
    if (!col) continue;
    if (w.drive) {
      if (std::abs(col->rpm()) > std::abs(wantedRPM) || brake || accel == 0 || NeutralGear) {
        col->SetMotorTorque(0);
      } else {
        // Nine tenths of the last torque carries over, so a steady 100 gives 100, 190, 271 and
        // nears 1000. A step that sets 0 starts the build-up again.
        const double torque = curTorque * Ratio() * efficiency + col->motorTorque() * 0.9;
        const bool forward = currentGear >= 1 && currentGear <= 5;
        if ((forward && speed < s.LimitForwardSpeed) ||
            (currentGear == 0 && speed < s.LimitBackwardSpeed)) {
          col->SetMotorTorque(torque);
        } else {
          col->SetMotorTorque(0);
          // Overrides the brake torque StepWheel set earlier in this step; StepWheel clears it in
          // the next one if the throttle is open and nothing brakes.
          col->SetBrakeTorque(2000);
        }
      }
    }
    // Full lock below a speed of maxSteerAngle, then falling as 1 / speed.
    col->SetSteerAngle(steer *
                       (w.maxSteer / std::clamp(speed / s.maxSteerAngle, 1.0f, s.maxSteerAngle)));
  }
}

void AIControl::EngineSound() {
  const BikeSetting& s = bikeSetting;
  // With the defaults 700 rpm gives 1.2 and 4000 gives 2.2; below 40 rpm the clamp yields exactly
  // 1, which the test below relies on. shiftUpRPM must differ from idleRPM, or this divides by
  // zero.
  Pitch = std::clamp((motorRPM - s.idleRPM) / (s.shiftUpRPM - s.idleRPM) + 1.2f, 1.0f, 10.0f);
  shiftTime = static_cast<float>(MoveTowards(shiftTime, 0, 0.1));
  AudioSource* idle = bikeSounds.IdleEngine.Get();
  AudioSource* low = bikeSounds.LowEngine.Get();
  AudioSource* high = bikeSounds.HighEngine.Get();
  if (Pitch != 1 && currentGear != 0) {
    BlendVolume(idle, 1.8 - Pitch, 0.1);
    // PitchDelay holds the pitch from the last pass through this branch, so a higher Pitch means
    // climbing revs. A shiftTime still counting down keeps the low engine in.
    if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
      BlendVolume(high, 1, 0.2);
      BlendVolume(low, 0, 0.2);
    } else {
      BlendVolume(high, 0, 0.2);
      BlendVolume(low, 1, 0.2);
    }
    if (high) high->SetPitch(Pitch);
    if (low) low->SetPitch(Pitch);
    PitchDelay = Pitch;
  } else {
    BlendVolume(idle, 1, 0.1);
    BlendVolume(low, 0.5, 0.1);
    BlendVolume(high, 0, 0.1);
  }
}

}  // namespace ts
