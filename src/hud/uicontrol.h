// SPDX-License-Identifier: MIT
// The race interface: countdown, help card, the two steering control sets and the buttons that
// drive the bike, score pop-ups, pause, the resume offer after a crash, the night look, the
// music, the mission objectives with their timer and the head-to-head race to the checkpoint,
// and the results page with its pay-out. Its class-level values carry the chosen mission
// and steering choice between scenes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hud/missiondata.h"
#include "platform/audio.h"
#include "platform/color.h"
#include "platform/handle.h"
#include "platform/material.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scenes.h"
#include "platform/sprite.h"

namespace ts {

class Button;
class Gamecontrol;
class Image;
class Light;
class Selectable;
class Text;

// How a race came out. Its first end decides it, the objective met (a mission completed, the
// head-to-head won) or the loss (the head-to-head lost, the resume offer run out, the results
// page opened by any other way); banner, results page, pay-out and unlock follow that one.
enum class Raceoutcome { Open, Won, Lost };

class UIcontrol : public Component {
 public:
  UIcontrol();

  static int Missionnumber;      // index from 0 in the mission list
  static bool IsTilt;            // tilt steering (true) or arrow buttons (false)
  static int Nooftimesintogame;  // races started in this process
  // The player drives by touch: from a touch until the next key or gamepad press. The race's
  // on-screen driving buttons show only then (or when the settings pin them).
  static bool Touchdriving;
  static Handle<UIcontrol> Obj;

  // Scene widgets and values, in the order the interface declares them --------------------
  Handle<Image> Boosterfillimg;
  Handle<Image> Healthfillimg;  // the bike's health; fill = health / 100
  std::vector<Handle<Text>> Scoretexts;
  Handle<Text> Introtext;
  Handle<Text> Weaponnametext;  // the selected weapon kind, lit up for a moment after cycling
  Handle<Text> Travelleddistance;
  Handle<Text> Bikespeedtext;
  Handle<Text> Collectedcoins;
  Handle<Text> Ingamecollectedcoins;
  Handle<Text> Ingamedistancetravelled;
  Handle<Text> Missiontimershowtext;
  Handle<Text> Overtakecounttext;
  Handle<Text> Totalcoins;
  Handle<GameObject> Pauseset;
  Handle<GameObject> Resumpageset;
  Handle<Selectable> Resumefocus;  // takes the keyboard and pad focus when the offer opens
  Handle<Selectable> Pausefocus;   // and this one when the pause page opens,
  Handle<Selectable> Helpfocus;    // the help card,
  Handle<Selectable> Resultsfocus;  // and the results page (a second after it)
  Handle<GameObject> Levelcompleteset;
  Handle<GameObject> Loadingset;
  Handle<GameObject> Ingamecontrols;
  Handle<GameObject> Touchcontrols;  // under Ingamecontrols: the buttons that drive the bike
  // At the screen's edge, towards the helicopter while it is out of sight; the arrow turns
  // to point at it.
  Handle<GameObject> Threatmarker;
  Handle<GameObject> Threatarrow;
  Handle<GameObject> Missionobj;
  Handle<GameObject> Checkpointobj;
  Handle<Image> Glasseffectimage;
  Handle<GameObject> Camerahelpobj;
  Handle<Button> Tiltcontrolbutton;
  Handle<Button> Arrowcontrolbutton;
  Handle<GameObject> Multiplayerset;
  Handle<GameObject> Playericon;
  Handle<GameObject> AIplayericon;
  Handle<Image> Resumeimage;
  Handle<GameObject> Tiltcontrols;
  Handle<GameObject> Arrowkeycontrols;
  std::vector<Missiondata> Allmissions;  // by Missionnumber; the designer's mission list
  float Missiontimervalue = 0;
  Handle<Text> MissionText;
  Handle<Text> Experttext;
  Handle<GameObject> Experttextobj;
  std::vector<std::string> Exclamatorytexts;
  int Missiontype = -1;
  Handle<Gamecontrol> _playerref;
  Color Nightcolor;
  Color Nightfogcolor;
  Color Directionlightcolor;
  SkyMaterialPtr Nightskybox;
  Handle<Light> Directionlightref;
  Handle<AudioSource> Playbgaudiosource;
  std::vector<AudioClipPtr> Allclips;  // 0: race music, 1: results music
  bool Timerstopped = false;
  bool Challengefailed = true;
  int Playerpostion = 0;
  int Multiplayerrewardvalue = 0;
  Handle<Text> Multiplayertext;
  Handle<GameObject> Multiplayertextobj;
  Handle<GameObject> YouLossObj;
  int TotalBasicEnemiesKilled = 0;
  int TotalMainEnemiesKilled = 0;
  int TotalTrafficKilledCount = 0;
  int BasicEnemyKillTarget = 0;
  int MainEnemyKillTarget = 0;
  Handle<GameObject> Missiontimerobj;
  Handle<GameObject> MissionBasicEnemyObj;
  Handle<GameObject> MissionMainEnemyObj;
  Handle<GameObject> MissionTimerDummy;
  Handle<Text> MissionBasicEnemyTxt;
  Handle<Text> MissionMainEnemeyTxt;
  Handle<Image> TargetMainCar;
  Handle<Image> TargetBasicCar;
  std::vector<Sprite> TargetMainCars;  // by EnemyIndexForUI: 8 police car, 9 tanker, 10 helicopter
  Handle<Text> RetryRNextBtn;
  Handle<GameObject> HelpObj;
  Handle<Text> Helpbodytext;    // the help card's keys, written from the live bindings
  Handle<Text> Camerahinttext;  // the camera hint's line, likewise
  float Min = 0;
  float Sec = 0;
  Handle<Button> ShootBtnTilt;
  Handle<Button> ShootBtnArrows;
  Handle<GameObject> Countdownset;
  Handle<Image> Countdownimg;
  Sprite Count3, Count2, Count1, Countgo;
  Vec3 playerpos, AIplayerpos;
  int Multiplayertargetdistance = 0;
  float resettimervalue = 5;
  // The results page's rows, top to bottom: coins ridden, mission reward, head-to-head reward,
  // distance, enemies destroyed, total; a reward row shows only when the race paid it.
  std::vector<Handle<GameObject>> Resultrows;
  Handle<Text> Missionrewardtext;
  Handle<Text> Multiplayerrewardtext;

  // Lifecycle -----------------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void Update() override;
  void HashState(StateHasher& h) const override;

  // Button handlers -----------------------------------------------------------------------
  void Leftmove();
  void Rightmove();
  void Idlenow();
  void Accelnow();
  void Deaccel();
  void BoosterClicked();
  void Disablebooster();
  void FireDown();
  void FireUp();
  // Names the kind the arrow keys just selected, lit up for a moment.
  void ShowWeaponName(const std::string& name);
  void Hideweaponname();
  void Showarrowcontrol();
  void ShowTitlcontrol();
  void Showpauseset();
  void Hidepauseset();
  void Homeclicked();
  void Showmoregamesfunc();
  void watchvideobuttonclicked();
  void Declineresumeclicked();
  void HelpOkClik();
  void Nextbuttonclicked();
  void watchvideoRewardclicked();

  // Operations other objects call ---------------------------------------------------------
  void ShowScoretext(int score);
  void Showcollectedcoins();
  void SetKilledCount();
  void Showresumepage();
  void Resumegamenow();
  void ShowHelp();
  void Showresultspage();
  // The results page's button takes the focus (scheduled a second after the page opens).
  void Focusresults();
  // The completion callback of a rewarded video offered by the resume page.
  void OnResumeVideo(bool rewarded);
  void OnExtraCoinsVideo(bool rewarded);

  Routine Countdown();

  // Missions and the head-to-head race (uicontrol_missions.cpp) ---------------------------
  void StartMission();
  void Showmissiontimer();
  void ShowmissionFinished();
  void ShowMissionObjOnComplete();
  void ShowmultiplayerLevelfinished();

  // What the race report reads --------------------------------------------------------------
  int results_pay_outs = 0;        // results pages that paid the race's coins (1 at most)
  bool mission_completed = false;  // ShowmissionFinished ran
  int mission_reward = 0;        // the mission reward added to the race's coins (first completion)
  bool versus_finished = false;  // ShowmultiplayerLevelfinished ran
  int versus_reward = 0;         // the head-to-head reward added to the race's coins (a win)
  Raceoutcome outcome() const { return outcome_; }

 private:
  void Show(const Handle<GameObject>& o, bool on);
  void StartPlayer();
  void EndStartAndResume();
  void ListResults();
  float Rivaldistance() const;
  // Decides the race's outcome, and with it Challengefailed, unless an earlier end did: then
  // it logs the later one and returns false, and the caller leaves the race as it ended.
  bool Settle(Raceoutcome o, const char* what);
  // The resume offer, open or still to come, has nothing left to resume once the race is won.
  void CloseResumeOffer();
  // The offer ends unbought: the crash stands and the results page opens.
  void EndResumeOffer(const char* why);
  void ReadDesktopKeys();
  void ShowTouchcontrols();
  void ShowGauges();
  void ShowThreatmarker();
  // The head-to-head race's set-up at the start step: distance, reward, checkpoint, banner.
  void StartMultiplayer();

  // The results page has shown: the race's coins went into the balance, and nothing starts or
  // resumes the race any more.
  bool ended_ = false;
  Raceoutcome outcome_ = Raceoutcome::Open;
  bool fire_held_ = false;        // the fire key as last seen
  int chase_view_ = 1;            // the chase view the rider-view key goes back to
  RoutineId countdown_;           // the countdown running, if any
  mutable float last_rival_ = 0;  // the rival marker's distance while no rider is on the road
  // A lost mission's TRY AGAIN loads the same mission behind the loading screen, as the garage's
  // play button loads a race; the load outlives the race scene it leaves.
  static std::shared_ptr<AsyncLoad> retry_load_;
};

}  // namespace ts
