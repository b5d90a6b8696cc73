// SPDX-License-Identifier: MIT
// The player's bike controller: rides the bike on rails along +z, steers it sideways inside the
// road band, runs the booster meter, the coin magnet and the rider's voice lines, and handles
// the bike's contacts, health, crash, stop and resume. Its class-level values are the live race
// values every race object reads (control flags, counters).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

namespace ts {

class Animator;
class BoxCollider;
class Camfollow;
class Light;
class PlayerHealthHandler;
class PlayerTurretController;
class Rigidbody;
class UIcontrol;

enum class Controltype : std::int32_t { Keys = 0, Mobile = 1 };

class Gamecontrol : public Component {
 public:
  Gamecontrol();

  // Live race values ----------------------------------------------------------------------
  static float Steerinput;  // -1..1, negative is left
  static bool Leftlean;
  static bool Rightlean;
  static bool Accel;
  static bool Deaccel;
  static bool Boosterclicked;
  static bool Magnetpower;
  static bool Gamestopnow;
  static bool Intronow;
  static int Collectedcoins;
  static float Travelleddistance;  // a quarter of the world units ridden along +z
  static Handle<Gamecontrol> Obj;

  // References the bike template sets ----------------------------------------------------
  std::vector<Handle<GameObject>> Coineffect;  // sparkles, used first-hidden-first
  Handle<GameObject> Nitroeffect;
  Handle<GameObject> Magneteffect;
  Handle<AudioSource> Bikesound;
  Handle<AudioSource> Nitrosound;
  Handle<AudioSource> Crashsound;
  Handle<AudioSource> Playervoicesource;
  Handle<AudioSource> Landsoundsource;
  std::vector<AudioClipPtr> Crashsounds;
  std::vector<AudioClipPtr> Playervoiceclips;  // at least 7: indices 0..6 are used
  std::vector<AudioClipPtr> Carlandclips;
  Handle<GameObject> Carbody;     // leans with steering
  Handle<GameObject> Handsobj;    // rider's hands, first-person view only
  Handle<GameObject> Fpsviewobj;  // first-person camera anchor
  Handle<GameObject> Chasisobj;   // yaws towards the steering direction
  Handle<GameObject> Shieldobj;
  Handle<Light> Sportlightobj;                        // headlight, night races only
  std::vector<Handle<GameObject>> Allwheels;          // spun every frame
  std::vector<Handle<GameObject>> Allwheelparticles;  // dust, shown by the drift keys
  Handle<Animator> Carjumpanim;                       // "Leftdrift" / "Rightdrift"
  Handle<GameObject> PlayerHealthObj;                 // holds the PlayerHealthHandler

  // State ---------------------------------------------------------------------------------
  Controltype _Controltype = Controltype::Mobile;
  float speed = 50;     // world units per second along +z
  float Maxspeed = 50;  // base of the booster speed
  Handle<Rigidbody> _Bikerigidbody;
  bool IsBooster = false;
  Handle<UIcontrol> _UIcontrolobj;
  Handle<Camfollow> _camfollowobj;
  float Boostercount = 0;  // booster meter, 0..100
  float Boostermaxspeed = 0;
  double initialpos = 0;  // z where the distance count starts
  bool Missionfinished = false;
  float PlayerHealth = 100;
  Handle<PlayerHealthHandler> PlayerHealthRef;
  bool IsCrashed = false;
  Handle<PlayerTurretController> PlayerTurretControllerRef;  // the bike's turret aiming
  Handle<BoxCollider> ColliderObj;
  Vec3 pos;
  bool Reachedboundarieds = false;
  int Rotatinvalue = 2;  // lean factor: 5 in camera view 2
  Vec3 carbodyeuler;
  Transform* CarBodyTransform = nullptr;
  bool Dontcrashnow = false;  // shield: contacts do nothing
  // A test and benchmark aid (sim --unhurt): enemy shots leave this bike's health alone. Held
  // by the bike, so the next race's bike starts without it.
  bool Unhurt = false;
  int count = 0;              // rations the big-overtake voice line
  int Crashdirection = -1;
  int CarBlastEffectIndex = 0;
  Vec3 PlayerFinalPos;
  int value = 0;  // score of the last overtake
  // Tallies of this race for reports (the sim report, bug files); nothing in the race reads them.
  int crashes = 0;
  int overtakes = 0;
  float damage_taken = 0;  // health points lost, 0..100 per life

  // Lifecycle -----------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void ShowSpeed();
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider& other) override;
  void HashState(StateHasher& h) const override;

  // Riding ---------------------------------------------------------------------------------
  void Startnow();
  void EnableMagnet();
  void ResetMagnet();
  void Downforce();
  void Shakecamnow();
  void PlayplayerRandomvoicenow(int minindex, int maxindex);
  void PlayplayerSolovoicenow(int Index);
  void PlayCarlandsound();
  // Adds to the booster meter, clamped to 0..100, and updates the gauge.
  void AddBooster(float amount);

  // Health, crash, stop and resume ---------------------------------------------------------
  void DecreasePlayerHealth(float value);
  void DecreasePlayerHealth();
  void SetPlayerHealth();
  void CrashVehicle();
  Routine foreceapply(Vec3 Direction, int Dirnew);
  void Makecrashfalse();
  void StopGameNShowResume();
  void Stopgamenow();
  void Showcrashedpage();
  void Makeallplayersstatic();
  void Resumegamenow();
  void Disableshieldnow();
  void CheckMissionFinish();
  void Checkcoineffect();
  void CheckCoincollectfunc();

  bool IsInAirNow() const { return IsInAir; }
  bool BrakeVoicePlayed() const { return Onlyonce; }

 private:
  void SetGauge();
  void ShowObj(const Handle<GameObject>& o, bool on);
  int CamView() const;

  bool Onlyonce = false;  // braking voice line already played since the last accelerate step
  bool IsInAir = false;   // nothing sets it yet; landing on "Base" clears it
};

}  // namespace ts
