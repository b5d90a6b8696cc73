// SPDX-License-Identifier: MIT
#include "race/scene_behaviours.h"

#include "platform/physics.h"
#include "platform/time.h"

namespace ts {

// Gives scene objects small behaviours: spinners that scale their turn by frame time, so the rate
// does not depend on the frame rate, a pulsing scale, a timed hide and two reactions to obstacle
// hits. Delayed calls go through Invoke by name, so the string bound in each constructor must
// match the one passed to Invoke.
void RotateObject::Update() {
  const double deg = RoteationSpeed * Time::deltaTime();
  transform().Rotate(mb_ZAxis ? Vec3{0, 0, deg} : Vec3{0, deg, 0});
}

void RotateScript::Update() {
  if (counterwise == 0) return;
  transform().Rotate({0, 50 * Time::deltaTime() * counterwise, 0});
}

ScaleObj::ScaleObj() {
  Bind("StartAnim", &ScaleObj::StartAnim);
}

void ScaleObj::Start() {
  Invoke("StartAnim", _delay);
}

void ScaleObj::StartAnim() {
  // The tween is given just its starting scale, so the end scale has to be on the transform first.
  transform().SetLocalScale({_xxTo, _yyTo, 0});
  TweenOptions opt;
  opt.time = _time;
  opt.ease = _easetype;
  opt.loop = _looptype;
  Tween::ScaleFrom(gameObject(), {_xx, _yy, 0}, opt);
}

Disableit::Disableit() {
  Bind("Disableitnow", &Disableit::Disableitnow);
}

// Each showing schedules its own hide; an earlier one still pending hides at its own time.
void Disableit::OnEnable() {
  Invoke("Disableitnow", Timedelay);
}

void Disableit::Disableitnow() {
  gameObject().SetActive(false);
}

void BlowBarrel(Rigidbody& barrel, const Collision& c) {
  barrel.SetUseGravity(true);
  const Vec3 p = c.contactCount() > 0 ? c.GetContact(0).point : barrel.transform().position();
  // A contact at (-2, 1, z) puts the blast centre at (1, -2, z), below and nearer the middle,
  // which pushes the barrel up and to the left.
  const Vec3 o = p.x < 0 ? Vec3{-3, 3, 0} : Vec3{3, 3, 0};
  barrel.AddExplosionForce(barrel.mass() * 500, p - o, 50);
}

Routine ExplodeObstacleHandler::disableCollider() {
  BoxCollider* box = gameObject().GetComponent<BoxCollider>();
  if (box) box->SetEnabled(false);
  co_await WaitSeconds(0.5);
  if (box) box->SetEnabled(true);
}

}  // namespace ts
