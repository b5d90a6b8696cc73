// SPDX-License-Identifier: MIT
// The tuning and the scene references of the stand-alone bike model, as plain records. The
// defaults are the model's own; every number carries its unit.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/color.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class Light;
class ParticleSystem;
class WheelCollider;

enum class ControlMode : std::int32_t { simple = 1, touch = 2 };

struct ConnectWheel {
  Handle<GameObject> wheelFront, wheelBack;  // the visible wheels
  Handle<GameObject> AxleFront, AxleBack;    // the axles they hang on
};

struct WheelSetting {
  float Radius = 0.3f;    // world units
  float Weight = 1000;    // wheel mass, mass units
  float Distance = 0.2f;  // suspension travel, world units
};

struct BikeWheels {
  ConnectWheel wheels;
  WheelSetting setting;
};

struct BikeLights {
  std::vector<Handle<Light>> brakeLights;
};

struct BikeSounds {
  Handle<AudioSource> IdleEngine, LowEngine, HighEngine, lowCrash, nitro, switchGear;
};

struct BikeParticles {
  // Resource name of the skid smoke object's template; empty: no smoke and no skid sounds.
  std::string brakeParticlePrefab;
  Handle<ParticleSystem> shiftParticle1, shiftParticle2;  // boost flames
};

struct HitGround {
  std::string tag = "street";  // ground tag this entry answers
  bool grounded = false;       // this ground raises dust when ridden on
  AudioClipPtr brakeSound, groundSound;
  Color brakeColor = Color::White();  // smoke colour on this ground
};

struct BikeSetting {
  bool showNormalGizmos = false;  // editor drawing only
  std::vector<HitGround> hitGround;
  Handle<GameObject> MainBody;   // the leaning body
  Handle<GameObject> bikeSteer;  // the handlebar
  float maxWheelie = 40;         // degrees
  float speedWheelie = 30;       // degrees per second at speed 50
  float slipBrake = 3;           // rear grip divisor under the hand brake
  float springs = 35000;         // suspension spring, force per world unit
  float dampers = 4000;          // suspension damper, force per world unit per second
  float bikePower = 120;         // engine torque, force x world units
  float shiftPower = 150;        // boost torque, force x world units
  float brakePower = 8000;       // brake torque, force x world units
  Vec3 shiftCentre{0, -0.6, 0};  // centre of mass, bike-local world units
  float maxSteerAngle = 30;      // degrees
  float maxTurn = 1.5f;          // body lean per degree of handlebar
  float shiftDownRPM = 1500;     // engine revolutions per minute
  float shiftUpRPM = 4000;       // engine revolutions per minute
  float idleRPM = 700;           // engine revolutions per minute
  float stiffness = 1;           // tyre grip factor
  bool automaticGear = true;
  std::array<float, 6> gears{-10, 9, 6, 4.5f, 3, 2.5f};  // ratios: reverse, then 1 to 5
  float LimitBackwardSpeed = 60;                         // model speed units (velocity x 2.7)
  float LimitForwardSpeed = 220;                         // model speed units (velocity x 2.7)
};

struct WheelComponent {
  Handle<GameObject> wheel, axle;
  Handle<WheelCollider> collider;
  Vec3 startPos;       // the axle's local position when made
  float rotation = 0;  // visual spin, degrees
  float maxSteer = 0;  // degrees
  bool drive = false;  // driven by the engine
};

}  // namespace ts
