// SPDX-License-Identifier: MIT
// The race camera rig: flies the intro path "Path" during the countdown, then follows the bike
// from behind along the road's centre line in one of three views, pulls back while boosting,
// shakes through its animator, and tells the endless track when to lay the next road piece.
// The rig is the parent; the camera (_Camobj) is its child and takes the pull-back.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class Animator;
class Camera;
class Gamecontrol;

class Camfollow : public Component {
 public:
  Camfollow();

  Handle<GameObject> Player;
  float Height = 2;
  float Distance = 5;
  Handle<Animator> Cameranim;  // "Shakenow", "Shakeslight"
  Handle<GameObject> _Camobj;
  int Camviewvalue = 1;
  Handle<Gamecontrol> Gamecontrolref;
  Handle<GameObject> Boostereffect;  // speed lines while boosting
  Handle<GameObject> Lookobj;        // what the intro looks at
  bool IsTestingAI = false;
  Vec3 pos;
  Vec3 dir, Newdir;
  bool Lookcarnowvar = false;
  Vec3 Campos;
  float offsetzvalue = 0;  // extra pull-back of the camera, world units
  float xrot = 0;          // downward tilt of the rig, degrees
  int Fieldofview = 45;
  Vec3 rot;

  static Handle<Camfollow> Obj;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  void Camview1();
  void Camview2();
  void Camview3();
  void Checkcamveiew();
  void Lookcarnow();
  void AssignAITOPlayer();

 private:
  void FreeView(float height, float distance, float tilt, int fov);
  void HideCameraHint();
  void SetFov(int fov);
  void ShowHands(bool on);
};

// A minimal follower at a fixed offset behind and above its object (it follows the lane too).
class Followcam : public Component {
 public:
  float Distance = 0;
  float Height = 0;
  Handle<GameObject> Playeobj;
  void LateUpdate() override;
};

}  // namespace ts
