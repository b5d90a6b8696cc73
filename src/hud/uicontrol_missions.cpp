// SPDX-License-Identifier: MIT
// Mission objectives, the mission timer and the head-to-head race to the checkpoint, and the
// announcements that end them; the results page they lead to is in uicontrol_results.cpp.
#include <climits>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "enemies/createaiplayer.h"
#include "hud/uicontrol.h"
#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/stored_number.h"
#include "platform/ui.h"
#include "race/gamecontrol.h"

namespace ts {

namespace {

void SetText(const Handle<Text>& t, std::string s) {
  if (Text* text = t.Get()) text->text = std::move(s);
}

// The mission's target picture index from the enemy spawner's list for the same mission; a
// race without a spawner, or a mission past its list, pictures a rider.
int EnemyIndexForUI() {
  const CreateAIplayer* spawner = CreateAIplayer::Instance.Get();
  const auto m = static_cast<std::size_t>(UIcontrol::Missionnumber);
  if (!spawner || UIcontrol::Missionnumber < 0 || m >= spawner->EnemyGenerateList.size()) {
    Log::Warning("------- mission {}: no enemy list gives its target picture; a rider is shown",
                 UIcontrol::Missionnumber);
    return -1;
  }
  return spawner->EnemyGenerateList[m].EnemyIndexForUI;
}

}  // namespace

void UIcontrol::StartMission() {
  const auto n = static_cast<std::size_t>(Missionnumber);
  if (Missionnumber < 0 || n >= Allmissions.size()) {
    Log::Error("------- StartMission: no mission {} in the list of {}", Missionnumber,
               Allmissions.size());
    return;
  }
  const Missiondata& m = Allmissions[n];
  Missiontimervalue = m.Missiontime;
  if (Image* i = TargetMainCar.Get()) i->gameObject().SetActive(false);
  if (Image* i = TargetBasicCar.Get()) i->gameObject().SetActive(false);
  auto move_timer_to = [this](const Handle<GameObject>& place) {
    GameObject* timer = Missiontimerobj.Get();
    if (!timer || !place) return;
    timer->SetActive(true);
    timer->transform().SetLocalPosition(place->transform().localPosition());
  };
  auto start_timer = [this] {
    // Shown from the set-up on, so the box is never empty while it waits for its first tick.
    Min = std::floor(Missiontimervalue / 60);
    Sec = std::floor(Missiontimervalue - Min * 60);
    SetText(Missiontimershowtext,
            fmt::format("{}:{:02}", static_cast<int>(Min), static_cast<int>(Sec)));
    InvokeRepeating("Showmissiontimer", 6, 1);
  };
  auto show_basic = [this](int target) {
    if (Image* i = TargetBasicCar.Get()) i->gameObject().SetActive(true);
    Show(MissionBasicEnemyObj, true);
    BasicEnemyKillTarget = target;
  };
  switch (m.Currentmissintype) {
    case ts::Missiontype::DestroyBasic:
      show_basic(m.EnemyBasicTargetValue);
      SetText(MissionText, MissionObjectiveText(m, -1));
      Missiontype = 0;
      SetText(MissionBasicEnemyTxt,
              fmt::format("{}/{}", TotalBasicEnemiesKilled, BasicEnemyKillTarget));
      break;
    case ts::Missiontype::DestoryMain: {
      const int index = EnemyIndexForUI();
      if (Image* i = TargetMainCar.Get()) {
        i->gameObject().SetActive(true);
        if (index >= 0 && static_cast<std::size_t>(index) < TargetMainCars.size()) {
          i->sprite = TargetMainCars[static_cast<std::size_t>(index)];
        } else if (!TargetMainCars.empty()) {
          // Any index without a picture of its own is a rider, as the unit word says.
          Log::Warning("------- mission {}: no target picture {}; the rider's is shown",
                       Missionnumber, index);
          i->sprite = TargetMainCars.front();
        }
      }
      Show(MissionMainEnemyObj, true);
      MainEnemyKillTarget = m.EnemyMainTargetValue;
      SetText(MissionText, MissionObjectiveText(m, index));
      Missiontype = 1;
      SetText(MissionMainEnemeyTxt,
              fmt::format("{}/{}", TotalMainEnemiesKilled, MainEnemyKillTarget));
      break;
    }
    case ts::Missiontype::Survive:
      move_timer_to(MissionMainEnemyObj);
      SetText(MissionText, MissionObjectiveText(m, -1));
      Missiontype = 2;
      start_timer();
      break;
    case ts::Missiontype::BasicInTime:
      move_timer_to(MissionTimerDummy);
      show_basic(m.EnemyBasicTargetValue);
      SetText(MissionText, MissionObjectiveText(m, -1));
      Missiontype = 3;
      start_timer();
      break;
  }
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->CheckMissionFinish();
}

void UIcontrol::Showmissiontimer() {
  Missiontimervalue -= 1;
  if (Missiontimervalue > 0) {
    Min = std::floor(Missiontimervalue / 60);
    Sec = std::floor(Missiontimervalue - Min * 60);
    SetText(Missiontimershowtext,
            fmt::format("{}:{:02}", static_cast<int>(Min), static_cast<int>(Sec)));
    return;
  }
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (Missiontype == 3) {
    // Out of time: the race stops as after a crash, and the resume offer follows.
    if (gc) gc->StopGameNShowResume();
    CancelInvoke("Showmissiontimer");
  } else if (Missiontype == 2 && gc) {
    if (GameObject* shield = gc->Shieldobj.Get()) shield->SetActive(true);
    gc->Dontcrashnow = true;
    if (!gc->Missionfinished) {
      ShowmissionFinished();
      gc->Missionfinished = true;
    }
  }
}

void UIcontrol::ShowmissionFinished() {
  // A kill by a shot still in flight, or a survival timer running out, after the race was lost
  // comes too late to win it.
  if (!Settle(Raceoutcome::Won, "mission target met")) return;
  CloseResumeOffer();
  CancelInvoke("Showmissiontimer");
  SetText(MissionText, "MISSION COMPLETED!");
  Invoke("ShowMissionObjOnComplete", 1.5);
  Show(Missiontimerobj, false);
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->Invoke("Stopgamenow", 3);
  Invoke("Showresultspage", 4);
  mission_completed = true;
  // Only the newest unlocked mission pays and unlocks the next; the unlock is stored now, the
  // reward goes with the race's coins when the results page pays them.
  // A count: a negative one reads as none unlocked, and at the top of the range it stays.
  const int unlocked =
      PlayerPrefs::GetIntInRange(Upgradepage::Totalchallengesunlocked, 0, INT_MAX, 0);
  if (Missionnumber + 1 < unlocked) return;
  if (unlocked < INT_MAX) PlayerPrefs::SetInt(Upgradepage::Totalchallengesunlocked, unlocked + 1);
  const auto n = static_cast<std::size_t>(Missionnumber);
  if (Missionnumber >= 0 && n < Allmissions.size()) {
    mission_reward = Allmissions[n].Missionrewardvalue;
    Gamecontrol::Collectedcoins += mission_reward;
  }
}

void UIcontrol::ShowMissionObjOnComplete() {
  Show(Missionobj, true);
}

void UIcontrol::StartMultiplayer() {
  Show(Multiplayerset, true);
  Multiplayertargetdistance = Random::Range(800, 2400);
  Multiplayerrewardvalue = Random::Range(2, 6) * 100;
  if (GameObject* gate = Instantiate("MultiplayerCheckpoint")) {
    Checkpointobj = gate;
    gate->SetActive(true);
    Vec3 p = gate->transform().position();
    double start_z = 0;
    if (Gamecontrol* gc = _playerref.Get()) start_z = gc->transform().position().z;
    // Distance counts a quarter of a world unit: the gate lies the drawn distance ahead.
    p.z = start_z + 4.0 * Multiplayertargetdistance;
    gate->transform().SetPosition(p);
  } else {
    Log::Error("------- head-to-head race: no resource MultiplayerCheckpoint");
  }
  Show(Missionobj, true);
  SetText(MissionText, "REACH CHECK POINT!");
}

void UIcontrol::ShowmultiplayerLevelfinished() {
  // Later arrivals schedule the end again (a rider first, then the player), and a race the
  // results page already closed is over too: the race ends once.
  if (!Settle(Challengefailed ? Raceoutcome::Lost : Raceoutcome::Won, "head-to-head finish"))
    return;
  versus_finished = true;
  SetText(MissionText, "CHALLENGE COMPLETED!");
  Show(Missionobj, true);
  Show(Missiontimerobj, false);
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->Invoke("Stopgamenow", 0.5);
  Invoke("Showresultspage", 0.5);
  if (Text* t = Multiplayertext.Get()) {
    t->gameObject().SetActive(true);
    t->text = "YOU LOSE!";
  }
  Show(Multiplayertextobj, true);
  if (!Challengefailed) {
    versus_reward = Multiplayerrewardvalue;
    Gamecontrol::Collectedcoins += Multiplayerrewardvalue;
    SetText(Multiplayertext, "YOU WON!");
  }
  SetText(Totalcoins, std::to_string(Upgradepage::CheckCash()));
}

}  // namespace ts
