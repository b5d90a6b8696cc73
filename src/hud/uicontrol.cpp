// SPDX-License-Identifier: MIT
// The race interface: set-up, countdown, help card, control sets and buttons, score pop-ups,
// pause, the resume offer and the night look. The race end is in uicontrol_results.cpp.
#include "hud/uicontrol.h"

#include "hud/keyhints.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/gamemanager.h"
#include "enemies/aicontrol.h"
#include "enemies/helicoptercontroller.h"
#include "menu/menupage.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/playersettings.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/state_hash.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "publisher/admanager.h"
#include "race/camfollow.h"
#include "race/gamecontrol.h"
#include "weapons/firecontroller.h"
#include "weapons/turrets.h"

namespace ts {

int UIcontrol::Missionnumber = 0;
bool UIcontrol::IsTilt = true;
bool UIcontrol::Touchdriving = false;
int UIcontrol::Nooftimesintogame = 0;
Handle<UIcontrol> UIcontrol::Obj;
std::shared_ptr<AsyncLoad> UIcontrol::retry_load_;

UIcontrol::UIcontrol() {
  Exclamatorytexts = {"EXCELLENT!", "AWESOME!", "AWESTRUCK!", "SUPERB!", "GIGATIC!"};
  for (auto& [name, fn] : std::initializer_list<std::pair<const char*, void (UIcontrol::*)()>>{
           {"Leftmove", &UIcontrol::Leftmove},
           {"Rightmove", &UIcontrol::Rightmove},
           {"Idlenow", &UIcontrol::Idlenow},
           {"Accelnow", &UIcontrol::Accelnow},
           {"Deaccel", &UIcontrol::Deaccel},
           {"BoosterClicked", &UIcontrol::BoosterClicked},
           {"Disablebooster", &UIcontrol::Disablebooster},
           {"FireDown", &UIcontrol::FireDown},
           {"FireUp", &UIcontrol::FireUp},
           {"Hideweaponname", &UIcontrol::Hideweaponname},
           {"Showarrowcontrol", &UIcontrol::Showarrowcontrol},
           {"ShowTitlcontrol", &UIcontrol::ShowTitlcontrol},
           {"Showpauseset", &UIcontrol::Showpauseset},
           {"Hidepauseset", &UIcontrol::Hidepauseset},
           {"Homeclicked", &UIcontrol::Homeclicked},
           {"Showmoregamesfunc", &UIcontrol::Showmoregamesfunc},
           {"watchvideobuttonclicked", &UIcontrol::watchvideobuttonclicked},
           {"Declineresumeclicked", &UIcontrol::Declineresumeclicked},
           {"HelpOkClik", &UIcontrol::HelpOkClik},
           {"Nextbuttonclicked", &UIcontrol::Nextbuttonclicked},
           {"watchvideoRewardclicked", &UIcontrol::watchvideoRewardclicked},
           {"Showresumepage", &UIcontrol::Showresumepage},
           {"Resumegamenow", &UIcontrol::Resumegamenow},
           {"ShowHelp", &UIcontrol::ShowHelp},
           {"Showresultspage", &UIcontrol::Showresultspage},
           {"Focusresults", &UIcontrol::Focusresults},
           {"SetKilledCount", &UIcontrol::SetKilledCount},
           {"Showcollectedcoins", &UIcontrol::Showcollectedcoins},
           {"StartMission", &UIcontrol::StartMission},
           {"Showmissiontimer", &UIcontrol::Showmissiontimer},
           {"ShowmissionFinished", &UIcontrol::ShowmissionFinished},
           {"ShowMissionObjOnComplete", &UIcontrol::ShowMissionObjOnComplete},
           {"ShowmultiplayerLevelfinished", &UIcontrol::ShowmultiplayerLevelfinished},
       })
    Bind(name, fn);
}

// An empty handle, or one whose object is gone, is passed over, so callers need no check for
// widgets a scene leaves out.
void UIcontrol::Show(const Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

void UIcontrol::Awake() {
  Obj = this;
  retry_load_.reset();  // whatever loaded this race is over
  TotalBasicEnemiesKilled = TotalMainEnemiesKilled = TotalTrafficKilledCount = 0;
  Multiplayertargetdistance = Random::Range(800, 2400);
}

void UIcontrol::Start() {
  Show(Missiontimerobj, false);
  Show(MissionBasicEnemyObj, false);
  Show(MissionMainEnemyObj, false);
  countdown_ = StartCoroutine(Countdown());
  if (Gamecontrol::Obj) _playerref = Gamecontrol::Obj;
  if (Menupage::Nightmode) {
    RenderSettings::SetAmbientLight(Nightcolor);
    if (Nightskybox) RenderSettings::SetSkybox(Nightskybox);
    RenderSettings::SetFogColor(Nightfogcolor);
    if (Light* l = Directionlightref.Get()) l->color = Directionlightcolor;
  }
  if (Menupage::Missionmode) Invoke("StartMission", 1);
  if (AudioSource* music = Playbgaudiosource.Get()) {
    if (!Allclips.empty()) music->SetClip(Allclips[0]);
    music->SetLoop(true);
    music->SetVolume(0.25);
    music->Play();
  }
  Show(Loadingset, false);
  Show(Multiplayerset, false);
  Show(Ingamecontrols, false);
  if (IsTilt) {
    Show(Tiltcontrols, true);
    if (Button* b = Arrowcontrolbutton.Get()) b->gameObject().SetActive(true);
  } else {
    Show(Arrowkeycontrols, true);
    if (Button* b = Tiltcontrolbutton.Get()) b->gameObject().SetActive(true);
  }
  ShowTouchcontrols();
  ++Nooftimesintogame;
  if (Menupage::IsMultiplayer) StartMultiplayer();
  Show(Multiplayertextobj, false);
  if (AdManager* ads = AdManager::instance.Get())
    ads->RunActions(PageType::InGame, Nooftimesintogame, 0);
}

// Takes five waits of one second: "3" appears after 1 s, "2" after 2, "1" after 3, the go picture
// after 4, and the controls after 5. Resumegamenow runs it again, and its delays of 5 and 6
// seconds are matched to this length, so change them together.
Routine UIcontrol::Countdown() {
  auto picture = [this](const Sprite& s) {
    if (Image* img = Countdownimg.Get()) img->sprite = s;
  };
  co_await WaitSeconds(1);
  Show(Countdownset, true);
  picture(Count3);
  co_await WaitSeconds(1);
  picture(Count2);
  co_await WaitSeconds(1);
  picture(Count1);
  co_await WaitSeconds(1);
  picture(Countgo);
  co_await WaitSeconds(1);
  Show(Ingamecontrols, true);
  // In the first race ever the rider is not started here: the help card comes half a second later
  // and HelpOkClik does the starting. The stored flag is set as soon as the card is scheduled, so
  // later races, and a countdown after a resume, take the direct branch.
  if (PlayerPrefs::GetInt("IsHelpShown", 0) != 0) {
    StartPlayer();
    if (Menupage::Missionmode) Show(Missionobj, true);
  } else {
    Invoke("ShowHelp", 0.5);
    PlayerPrefs::SetInt("IsHelpShown", 1);
  }
}

void UIcontrol::StartPlayer() {
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->Startnow();
}

void UIcontrol::ShowHelp() {
  if (Text* t = Helpbodytext.Get()) t->text = Helpcardtext();
  Show(HelpObj, true);
  // A pad has no Tab: without the focus its OK would be out of reach.
  if (Selectable* s = Helpfocus.Get()) s->Select();
}

// Does what the end of Countdown does in later races: starts the rider, then shows the mission
// line in mission mode.
void UIcontrol::HelpOkClik() {
  Show(HelpObj, false);
  StartPlayer();
  if (Menupage::Missionmode) Show(Missionobj, true);
}

// Buttons that drive the bike ---------------------------------------------------------------

void UIcontrol::Leftmove() {
  Gamecontrol::Leftlean = true;
  Gamecontrol::Steerinput = 0;
}

void UIcontrol::Rightmove() {
  Gamecontrol::Rightlean = true;
  Gamecontrol::Steerinput = 0;
}

// Ends a lean to either side: both flags are cleared together, whichever button or key was let go,
// and the throttle is set again.
void UIcontrol::Idlenow() {
  Gamecontrol::Leftlean = Gamecontrol::Rightlean = false;
  Gamecontrol::Accel = true;
}

void UIcontrol::Accelnow() {
  Gamecontrol::Accel = true;
}

void UIcontrol::Deaccel() {
  Gamecontrol::Deaccel = true;
}

void UIcontrol::BoosterClicked() {
  Gamecontrol::Boosterclicked = true;
}

// The shared release for brake and booster: letting go of S or of Left Shift clears both flags and
// returns to plain acceleration.
void UIcontrol::Disablebooster() {
  Gamecontrol::Deaccel = false;
  Gamecontrol::Boosterclicked = false;
  Gamecontrol::Accel = true;
}

void UIcontrol::FireDown() {
  if (Gamecontrol* gc = Gamecontrol::Obj.Get())
    if (PlayerTurretController* t = gc->PlayerTurretControllerRef.Get()) t->FireDown();
}

void UIcontrol::FireUp() {
  if (Gamecontrol* gc = Gamecontrol::Obj.Get())
    if (PlayerTurretController* t = gc->PlayerTurretControllerRef.Get()) t->FireUp();
}

namespace {
constexpr Color kWeaponLit{1.0f, 0.82f, 0.2f, 1};
}  // namespace

void UIcontrol::ShowWeaponName(const std::string& name) {
  Text* t = Weaponnametext.Get();
  if (!t) return;
  t->text = name;
  t->color = kWeaponLit;
  CancelInvoke("Hideweaponname");
  Invoke("Hideweaponname", 1.5);
}

// The name stays in the readouts; only its light goes out.
void UIcontrol::Hideweaponname() {
  if (Text* t = Weaponnametext.Get()) t->color = Color::White();
}

// Despite its name this turns tilt steering on: it shows the tilt set and its shoot button, and
// the button that offers the arrows instead. ShowTitlcontrol is the mirror image and selects the
// arrows.
void UIcontrol::Showarrowcontrol() {
  if (Button* b = Arrowcontrolbutton.Get()) b->gameObject().SetActive(true);
  if (Button* b = Tiltcontrolbutton.Get()) b->gameObject().SetActive(false);
  Show(Tiltcontrols, true);
  Show(Arrowkeycontrols, false);
  IsTilt = true;
  if (Button* b = ShootBtnArrows.Get()) b->gameObject().SetActive(false);
  if (Button* b = ShootBtnTilt.Get()) b->gameObject().SetActive(true);
}

void UIcontrol::ShowTitlcontrol() {
  if (Button* b = Arrowcontrolbutton.Get()) b->gameObject().SetActive(false);
  if (Button* b = Tiltcontrolbutton.Get()) b->gameObject().SetActive(true);
  Show(Tiltcontrols, false);
  Show(Arrowkeycontrols, true);
  IsTilt = false;
  if (Button* b = ShootBtnArrows.Get()) b->gameObject().SetActive(true);
  if (Button* b = ShootBtnTilt.Get()) b->gameObject().SetActive(false);
}

// Pop-ups, pause and the resume offer --------------------------------------------------------

void UIcontrol::ShowScoretext(int score) {
  // Takes the first pop-up not in use, so several scores can be on screen at once. When all are
  // showing, this score gets no pop-up.
  for (auto& h : Scoretexts)
    if (Text* t = h.Get(); t && !t->gameObject().activeSelf()) {
      t->gameObject().SetActive(true);
      t->text = fmt::format("+{}", score);
      break;
    }
  // Separate from the pop-up above: a score of 6 shows just "+6", while 7 adds a random
  // exclamation even when no pop-up was free.
  if (score >= 7 && !Exclamatorytexts.empty()) {
    if (Text* t = Experttext.Get())
      t->text = Exclamatorytexts[static_cast<std::size_t>(
          Random::Range(0, static_cast<int>(Exclamatorytexts.size())))];
    Show(Experttextobj, true);
  }
}

void UIcontrol::Showcollectedcoins() {
  if (Text* t = Ingamecollectedcoins.Get()) t->text = std::to_string(Gamecontrol::Collectedcoins);
}

// Counts nothing itself: it asks Gamecontrol to judge the mission again, and outside mission mode
// it does nothing.
void UIcontrol::SetKilledCount() {
  if (!Menupage::Missionmode) return;
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->CheckMissionFinish();
}

void UIcontrol::Showpauseset() {
  Show(Pauseset, true);
  // Return (or a pad's A) goes on riding: the focus shows where it goes.
  if (Selectable* s = Pausefocus.Get()) s->Select();
  Time::SetTimeScale(0);
}

void UIcontrol::Hidepauseset() {
  Show(Pauseset, false);
  Time::SetTimeScale(1);
}

void UIcontrol::Showmoregamesfunc() {
  if (AdManager* ads = AdManager::instance.Get()) ads->ShowMoreGames();
}

void UIcontrol::Showresumepage() {
  if (outcome_ != Raceoutcome::Open) return;  // a won race has nothing to resume
  if (Image* g = Glasseffectimage.Get()) g->gameObject().SetActive(false);
  Show(Ingamecontrols, true);
  Show(Resumpageset, true);
  // The offer runs out in five seconds: a keyboard or pad player must see at once where
  // Return goes, not find the focus first.
  if (Selectable* s = Resumefocus.Get()) s->Select();
  resettimervalue = 5;
  if (AdManager* ads = AdManager::instance.Get()) ads->RunActions(PageType::PreLF, 1, 0);
}

void UIcontrol::FixedUpdate() {
  GameObject* page = Resumpageset.Get();
  if (!Gamecontrol::Gamestopnow || !page || !page->activeSelf()) return;
  resettimervalue -= static_cast<float>(Time::deltaTime());
  if (Image* ring = Resumeimage.Get()) ring->fillAmount = resettimervalue / 5.0;
  if (resettimervalue <= 0) EndResumeOffer("resume offer run out");
}

void UIcontrol::EndResumeOffer(const char* why) {
  Show(Resumpageset, false);
  Settle(Raceoutcome::Lost, why);
  Showresultspage();
  resettimervalue = 5;
}

// A player who does not want the video need not sit out the ring: the back key or NO THANKS
// ends the offer as its running out would.
void UIcontrol::Declineresumeclicked() {
  GameObject* page = Resumpageset.Get();
  if (!Gamecontrol::Gamestopnow || !page || !page->activeSelf()) return;
  EndResumeOffer("resume offer declined");
}

void UIcontrol::watchvideobuttonclicked() {
  // The callback checks that this race is still there when the video closes.
  if (AdManager* ads = AdManager::instance.Get())
    ads->ShowRewardVideoWithCallback(LiveCallback(this, &UIcontrol::OnResumeVideo));
  else
    Log::Info("------- resume by video: no advert coordinator (the loader scene did not run)");
}

void UIcontrol::OnResumeVideo(bool rewarded) {
  // A race decided while the video played (a kill landing, a survival timer running out) stays
  // as it ended.
  if (!rewarded || outcome_ != Raceoutcome::Open) return;
  Resumegamenow();
  if (Menupage::Missionmode && Missiontype == 3) {
    Missiontimervalue = 20;
    Timerstopped = false;
    // A crash before the time ran out left the tick running: a second one beside it would take
    // two seconds off every second.
    CancelInvoke("Showmissiontimer");
    InvokeRepeating("Showmissiontimer", 6, 1);
  }
}

void UIcontrol::Resumegamenow() {
  if (outcome_ != Raceoutcome::Open) return;
  Show(Resumpageset, false);
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->Invoke("Resumegamenow", 5);
  countdown_ = StartCoroutine(Countdown());
  if (Text* t = Introtext.Get()) {
    t->text.assign(1, ' ');  // a blank line keeps the message row in place
    t->gameObject().SetActive(true);
  }
  if (Timerstopped) {
    Missiontimervalue = 60;
    Timerstopped = false;
    InvokeRepeating("Showmissiontimer", 6, 1);
  }
}

void UIcontrol::LateUpdate() {
  ShowGauges();
  ShowThreatmarker();
  if (!Menupage::IsMultiplayer || Multiplayertargetdistance <= 0) return;
  auto place = [this](const Handle<GameObject>& icon, float distance) {
    if (GameObject* o = icon.Get()) {
      Vec3 p = o->transform().localPosition();
      p.x = distance * 400.0 / Multiplayertargetdistance;
      o->transform().SetLocalPosition(p);
    }
  };
  place(Playericon, Gamecontrol::Travelleddistance);
  place(AIplayericon, Rivaldistance());
}

// How far the rider nearest the checkpoint has come, in the player's distance units: the race
// is won by whoever reaches the gate first, and each rider counts its own distance from where
// it joined, so the gate is the one mark they share.
float UIcontrol::Rivaldistance() const {
  const GameObject* gate = Checkpointobj.Get();
  const GameManager* registry = GameManager::Instance.Get();
  if (!gate || !registry) return AIcontrol::Travelleddistance;
  bool any = false;
  double nearest = 0;
  for (const Handle<GameObject>& h : registry->AIList) {
    const GameObject* o = h.Get();
    const AIcontrol* rider = o ? o->GetComponent<AIcontrol>() : nullptr;
    if (!rider || rider->IsCrashed) continue;
    const double z = o->transform().position().z;
    if (!any || z > nearest) nearest = z;
    any = true;
  }
  if (!any) return last_rival_;
  const double left = (gate->transform().position().z - nearest) * 0.25;
  last_rival_ = static_cast<float>(std::clamp(Multiplayertargetdistance - left, 0.0,
                                              static_cast<double>(Multiplayertargetdistance)));
  return last_rival_;
}

// The health gauge and the gun's name beside the booster gauge.
void UIcontrol::ShowGauges() {
  if (Image* bar = Healthfillimg.Get())
    if (const Gamecontrol* gc = Gamecontrol::Obj.Get())
      bar->fillAmount = std::clamp(gc->PlayerHealth / 100.0, 0.0, 1.0);
  if (Text* t = Weaponnametext.Get(); t && t->text.empty())
    if (const PlayerFireController* f = PlayerFireController::instance.Get())
      t->text = f->fxTypeName[static_cast<std::size_t>(f->DefaultFXType)];
}

// A helicopter overhead is easily out of the chase camera's picture, a sliver at its edge at
// most: the marker sits at the edge nearest it, below the top rows of readouts and buttons, and
// points its way, until the helicopter is well inside the picture.
void UIcontrol::ShowThreatmarker() {
  GameObject* marker = Threatmarker.Get();
  if (!marker) return;
  const HelicopterController* heli = nullptr;
  if (const GameManager* registry = GameManager::Instance.Get())
    for (const Handle<GameObject>& h : registry->AIList)
      if (const GameObject* o = h.Get(); o && o->activeInHierarchy())
        if (const auto* c = HelicopterController::InChildren(*o); c && !c->IsCrashed)
          heli = c;
  const Camera* cam = Camera::main();
  bool show = heli && cam && !ended_;
  Vec3 at;
  if (show) {
    at = cam->WorldToViewportPoint(heli->transform().position());
    if (at.z < 0) at = {1 - at.x, 1 - at.y, -at.z};  // behind: the way to turn is the other side
    show = at.z < 0 || at.x < 0.1 || at.x > 0.9 || at.y < 0.1 || at.y > 0.9;
  }
  if (marker->activeSelf() != show) marker->SetActive(show);
  if (!show) return;
  Widget* w = marker->GetComponent<Widget>();
  if (!w) return;
  const Vec2 edge{std::clamp(at.x, 0.06, 0.94), std::clamp(at.y, 0.08, 0.7)};
  w->SetAnchor(edge);
  w->pivot = {0.5, 0.5};
  w->SetAnchoredPosition({0, 0});
  if (GameObject* arrow = Threatarrow.Get()) {
    const double degrees = std::atan2(at.y - edge.y, at.x - edge.x) * 180 / 3.14159265358979;
    // The arrow's picture points up: a quarter turn less than the direction's angle.
    arrow->transform().SetLocalEulerAngles({0, 0, degrees - 90});
  }
}

// Desktop keys drive the same handlers as the on-screen buttons.
void UIcontrol::Update() {
  if (Input::TouchBegan())
    Touchdriving = true;
  else if (Input::KeyOrPadPressed())
    Touchdriving = false;
  ShowTouchcontrols();
  ReadDesktopKeys();
}

void UIcontrol::ShowTouchcontrols() {
  const bool on = Touchdriving || PlayerSettings::Get().touch_buttons;
  if (GameObject* o = Touchcontrols.Get(); o && o->activeSelf() != on) o->SetActive(on);
}

void UIcontrol::ReadDesktopKeys() {
  if (Input::GetKeyDown(Key::A)) Leftmove();
  if (Input::GetKeyDown(Key::D)) Rightmove();
  if (Input::GetKeyUp(Key::A) || Input::GetKeyUp(Key::D)) Idlenow();
  if (Input::GetKeyDown(Key::W)) Accelnow();
  if (Input::GetKeyDown(Key::S)) Deaccel();
  if (Input::GetKeyDown(Key::LeftShift)) BoosterClicked();
  if (Input::GetKeyUp(Key::S) || Input::GetKeyUp(Key::LeftShift)) Disablebooster();
  // Fire is the Jump button: Space, or A on a gamepad.
  if (const bool fire = Input::GetButton("Jump") || Input::GetKey(Key::Space); fire != fire_held_) {
    fire_held_ = fire;
    if (fire)
      FireDown();
    else
      FireUp();
  }
  if (Input::GetKeyDown(Key::C))
    if (Camfollow* cam = Camfollow::Obj.Get()) cam->Checkcamveiew();
  // The camera button only alternates the chase views; the rider's own view has its key,
  // which also takes the player back to the chase view they left.
  if (Input::GetKeyDown(Key::V))
    if (Camfollow* cam = Camfollow::Obj.Get()) {
      if (cam->Camviewvalue == 3) {
        cam->Camviewvalue = chase_view_;
        chase_view_ == 2 ? cam->Camview2() : cam->Camview1();
      } else {
        chase_view_ = cam->Camviewvalue;
        cam->Camview3();
      }
    }
  if (Input::GetKeyDown(Key::P) || Input::BackPressed()) {
    GameObject* p = Pauseset.Get();
    if (p && p->activeSelf())
      Hidepauseset();
    else if (!Gamecontrol::Gamestopnow)
      Showpauseset();
  }
  // A player who looked away (another window took the focus, the pad went) finds the race
  // waiting for them; so does the resume offer, whose ring would otherwise run out unseen.
  if (Input::PlayerAway() && PlayerSettings::Get().autopause) {
    GameObject* p = Pauseset.Get();
    const GameObject* offer = Resumpageset.Get();
    if (p && !p->activeSelf() && (!Gamecontrol::Gamestopnow || (offer && offer->activeSelf())))
      Showpauseset();
  }
  if (Input::GetKeyDown(Key::Return)) {
    if (GameObject* h = HelpObj.Get(); h && h->activeSelf()) HelpOkClik();
  }
}

// Covers the values that decide the race's course and outcome, not the widgets that display them.
// ended_ is left out, but results_pay_outs rises in the same call that sets it.
void UIcontrol::HashState(StateHasher& h) const {
  h.Add(resettimervalue);
  h.Add(Challengefailed);
  h.Add(TotalBasicEnemiesKilled);
  h.Add(TotalMainEnemiesKilled);
  h.Add(TotalTrafficKilledCount);
  h.Add(Missiontype);
  h.Add(Missiontimervalue);
  h.Add(Playerpostion);
  h.Add(Multiplayertargetdistance);
  h.Add(results_pay_outs);
}

}  // namespace ts
