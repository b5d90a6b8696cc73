// SPDX-License-Identifier: MIT
#include "race/camfollow.h"

#include "core/tags.h"
#include "hud/uicontrol.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "race/gamecontrol.h"
#include "race/loopcontrol.h"

namespace ts {

// Drives the race camera in two phases chosen each frame by Gamecontrol::Intronow: while it is
// set, LateUpdate only turns the rig and a path tween moves it; afterwards LateUpdate places the
// rig from the player's position. The view methods don't move the free rig themselves: they store
// Height and Distance, which the next LateUpdate reads, and set tilt, field of view and parent at
// once. Camviewvalue ties the two together, so it has to match the view last applied. Start must
// find Gamecontrol::Obj already set, or the rig has no player to follow.
Handle<Camfollow> Camfollow::Obj;

Camfollow::Camfollow() {
  Bind("Camview1", &Camfollow::Camview1);
  Bind("Camview2", &Camfollow::Camview2);
  Bind("Camview3", &Camfollow::Camview3);
  Bind("Checkcamveiew", &Camfollow::Checkcamveiew);
  Bind("Lookcarnow", &Camfollow::Lookcarnow);
  Bind("AssignAITOPlayer", &Camfollow::AssignAITOPlayer);
}

void Camfollow::Awake() {
  Obj = this;
}

void Camfollow::Start() {
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) {
    Player = &gc->gameObject();
    Gamecontrolref = gc;
  }
  // For the first five seconds the rig keeps the player set above; then the first object tagged AI
  // replaces it, if there is one.
  if (IsTestingAI) Invoke("AssignAITOPlayer", 5);
  Camviewvalue = 1;
  Camview1();
  if (GameObject* b = Boostereffect.Get()) b->SetActive(false);
  TweenOptions opt;
  opt.time = 4.5;
  opt.ease = Ease::Linear;
  Tween::MoveAlongPath(gameObject(), "Path", opt);
  Lookcarnowvar = false;
  // Fires half a second before the 4.5 second path ends, so the rig starts levelling to the 12
  // degree tilt of view 1 while still moving.
  Invoke("Lookcarnow", 4);
}

void Camfollow::SetFov(int fov) {
  Fieldofview = fov;
  if (GameObject* cam = _Camobj.Get())
    if (Camera* c = cam->GetComponentInChildren<Camera>(true)) c->fieldOfView = fov;
}

void Camfollow::ShowHands(bool on) {
  if (IsTestingAI) return;
  if (Gamecontrol* gc = Gamecontrolref.Get())
    if (GameObject* h = gc->Handsobj.Get()) h->SetActive(on);
}

// Camhelp is stored only when a visible hint is dismissed, so changing view before the hint
// appears leaves the key unset.
void Camfollow::HideCameraHint() {
  UIcontrol* ui = UIcontrol::Obj.Get();
  if (!ui) return;
  GameObject* hint = ui->Camerahelpobj.Get();
  if (hint && hint->activeSelf()) {
    hint->SetActive(false);
    if (!PlayerPrefs::HasKey("Camhelp")) PlayerPrefs::SetString("Camhelp", "true");
  }
}

void Camfollow::FreeView(float height, float distance, float tilt, int fov) {
  Height = height;
  Distance = distance;
  xrot = tilt;
  SetFov(fov);
  transform().SetEulerAngles(Vec3::Zero());
  transform().SetEulerAngles({xrot, 0, 0});
  // Releases the rig from the anchor Camview3 may have parented it to; otherwise it would keep
  // turning with the bike.
  transform().SetParent(nullptr, true);
  ShowHands(false);
}

void Camfollow::Camview1() {
  FreeView(6, 12, 12, 45);
}

void Camfollow::Camview2() {
  FreeView(7, 14, 22, 40);
  HideCameraHint();
}

void Camfollow::Camview3() {
  // The follow step keeps a free rig on the road behind the bike unless the view says 3, and
  // would pull the rig off its anchor every frame.
  Camviewvalue = 3;
  xrot = 4.5f;
  SetFov(40);
  const Vec3 e = transform().eulerAngles();
  transform().SetEulerAngles({4.5, e.y, e.z});
  if (Gamecontrol* gc = Gamecontrolref.Get())
    if (GameObject* anchor = gc->Fpsviewobj.Get()) {
      transform().SetParent(&anchor->transform(), false);
      transform().SetLocalPosition(Vec3::Zero());
      transform().SetLocalEulerAngles(Vec3::Zero());
    }
  ShowHands(true);
  HideCameraHint();
}

void Camfollow::Checkcamveiew() {
  // 1 becomes 2, while 2 and 3 both become 1, so leaving the on-board view leads to the first free
  // view.
  Camviewvalue = Camviewvalue < 2 ? Camviewvalue + 1 : 1;
  if (Camviewvalue == 2)
    Camview2();
  else if (Camviewvalue == 1)
    Camview1();
  else
    Camview3();
}

void Camfollow::Lookcarnow() {
  Lookcarnowvar = true;
}

void Camfollow::AssignAITOPlayer() {
  if (auto riders = FindObjectsWithTag(Tags::AI); !riders.empty()) Player = riders.front();
}

void Camfollow::LateUpdate() {
  Gamecontrol* gc = Gamecontrolref.Get();
  if (gc && gc->IsCrashed) return;
  const double dt = Time::deltaTime();
  if (Gamecontrol::Intronow) {
    if (GameObject* look = Lookobj.Get())
      dir = look->transform().position() - transform().position();
    // When the rig sits almost on its target there is no direction to look along, so the last
    // Newdir stays in use.
    if (dir.SqrLength() > 1e-12) Newdir = Quat::LookRotation(dir).EulerAngles();
    const Quat target = Lookcarnowvar ? Quat::Euler(12, 0, 0) : Quat::Euler(Newdir);
    transform().SetRotation(Lerp(transform().rotation(), target, 3 * dt));
    return;
  }
  GameObject* player = Player.Get();
  if (!player) return;
  // The rig films the bike where the picture shows it, between physics steps; following its
  // stepped position would make the camera stall whenever a frame holds no step.
  const Vec3 p = player->transform().presentedPosition();
  // With view 1 and a bike at height 0, z 100, the rig goes to (0, 6, 88); x stays 0 whatever lane
  // the bike is in.
  pos = {0, p.y + Height, p.z - Distance};
  if (Camviewvalue != 3) transform().SetPosition(pos);

  // The road is laid from the stepped bike, so the track does not hang on the frame rate.
  const Vec3 stepped = player->transform().position();
  const Vec3 ray_from = Camviewvalue != 3 ? Vec3{0, stepped.y + Height, stepped.z - Distance}
                                          : transform().position();
  RaycastHit hit;
  if (Physics::Raycast(ray_from, Vec3::Forward(), 50, hit, kAllLayers))
    if (GameObject* marker = hit.gameObject(); marker && marker->CompareTag(Tags::Attachtrack)) {
      if (Loopcontrol* loop = Loopcontrol::Obj.Get()) loop->Addtracknow();
      // Switched off so that the next frame's ray can't hit the same marker and lay another piece.
      marker->SetActive(false);
    }

  GameObject* cam = _Camobj.Get();
  if (!cam) return;
  const Vec3 local = cam->transform().localPosition();
  Campos = {local.x, local.y, -offsetzvalue};
  if (Camviewvalue == 3) {
    offsetzvalue = 0;
    cam->transform().SetLocalPosition(Campos);
  } else {
    // Closes a share of the remaining gap each frame: at 0.02 seconds that is 4 percent, so a
    // changed offset eases in.
    cam->transform().SetLocalPosition(Lerp(local, Campos, 2 * dt));
  }
}

void Followcam::LateUpdate() {
  if (GameObject* p = Playeobj.Get())
    transform().SetPosition(p->transform().presentedPosition() + Vec3{0, Height, -Distance});
}

}  // namespace ts
