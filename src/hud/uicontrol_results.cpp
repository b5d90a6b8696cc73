// SPDX-License-Identifier: MIT
// The end of a race: the results page, its pay-out, the home button and leaving the race.
#include <cmath>
#include <memory>
#include <string>

#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "publisher/admanager.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"

namespace ts {

namespace {
// Leaving the race opens the menu, which reopens the page the race was chosen on.
constexpr const char* kLeaveScene = "Menu";
constexpr const char* kRaceScene = "Ingame";

void SetText(const Handle<Text>& t, std::string s) {
  if (Text* x = t.Get()) x->text = std::move(s);
}

std::string Whole(double v) {
  return std::to_string(static_cast<long long>(std::ceil(v)));
}
}  // namespace

void UIcontrol::Focusresults() {
  const GameObject* page = Levelcompleteset.Get();
  if (Selectable* s = Resultsfocus.Get(); s && page && page->activeSelf()) s->Select();
}

void UIcontrol::Showresultspage() {
  // Two ends can meet in one race (a mission completed while the resume offer runs out, a
  // rider at the checkpoint before the player, a kill by a shot still in flight after the
  // crash): the first one shows the page and pays; a later one would redo the layout and the
  // music.
  if (ended_) {
    Log::Warning("------- results page already shown in this race; the later call changes nothing");
    return;
  }
  ended_ = true;
  // Reached without an end deciding it (the home button, a crashed-out head-to-head), the race
  // is settled as it stands: lost unless something already cleared Challengefailed.
  if (outcome_ == Raceoutcome::Open)
    Settle(Challengefailed ? Raceoutcome::Lost : Raceoutcome::Won, "results page");
  const bool mission = Menupage::Missionmode;
  const bool won = !mission || !Challengefailed;
  Show(Multiplayertextobj, won);
  Show(YouLossObj, !won);
  if (Text* t = RetryRNextBtn.Get())
    t->text = mission && !Challengefailed ? "NEXT CHALLENGE" : "TRY AGAIN";
  Show(Ingamecontrols, false);
  Show(Levelcompleteset, true);
  // The focus comes a second later, so a fire button still hammered from the race's last
  // moments (a pad's A) does not skip the figures.
  Invoke("Focusresults", 1);
  ListResults();
  if (Text* t = Travelleddistance.Get()) t->text = Whole(Gamecontrol::Travelleddistance);
  if (Text* t = Overtakecounttext.Get())
    t->text = std::to_string(TotalBasicEnemiesKilled + TotalMainEnemiesKilled);
  Upgradepage::Addcash(Gamecontrol::Collectedcoins);
  ++results_pay_outs;
  EndStartAndResume();
  if (Text* t = Totalcoins.Get()) t->text = std::to_string(Upgradepage::CheckCash());
  if (AudioSource* music = Playbgaudiosource.Get()) {
    if (Allclips.size() > 1) music->SetClip(Allclips[1]);
    music->SetLoop(false);
    music->SetVolume(0.5);
    music->Play();
  }
  if (Gamecontrol* gc = Gamecontrol::Obj.Get())
    if (AudioSource* s = gc->Bikesound.Get()) s->Stop();
  if (AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.Get()) traffic->MuteallvehiclesSound();
  // Nothing of the race goes on under the results: enemy engines and sirens (the spawner
  // still sends riders in), a beam's hum still held, the last shots and crashes. The results
  // music is on its own bus.
  AudioSource::EndForScene(AudioBus::Effects);
  // One promoted game beside the results, the next one each time; the coordinator hears of
  // each race's result once (a later call returned above).
  if (AdManager* ads = AdManager::instance.Get()) {
    ads->ShowLCMoreGames();
    ads->RunActions(PageType::LC, Nooftimesintogame,
                    static_cast<int>(std::ceil(Gamecontrol::Travelleddistance)));
  }
}

// Each addition to the balance on its own row: the coins picked up on the road, then the
// rewards this race paid, which went into the race's coins when they were won.
void UIcontrol::ListResults() {
  const int ridden = Gamecontrol::Collectedcoins - mission_reward - versus_reward;
  SetText(Collectedcoins, std::to_string(ridden));
  SetText(Missionrewardtext, std::to_string(mission_reward));
  SetText(Multiplayerrewardtext, std::to_string(versus_reward));
  double y = -130;
  for (std::size_t i = 0; i < Resultrows.size(); ++i) {
    GameObject* row = Resultrows[i].Get();
    if (!row) continue;
    const bool shown = (i != 1 || mission_reward != 0) && (i != 2 || versus_reward != 0);
    row->SetActive(shown);
    if (!shown) continue;
    row->transform().SetLocalPosition({0, y, 0});
    y -= 58;
  }
}

// Whatever would start, resume or judge the race ends with it: the mission timer, a countdown still
// running (its end shows the controls and calls Startnow, which restarts the engine sound), a help
// card still to come, a resume offer still to come and a resume by video still waiting out its five
// seconds.
void UIcontrol::EndStartAndResume() {
  // Nothing judges the mission once the page has shown: a survival timer running out after a
  // lost race would unlock the next mission.
  CancelInvoke("Showmissiontimer");
  StopCoroutine(countdown_);
  countdown_ = {};
  CancelInvoke("ShowHelp");
  Show(HelpObj, false);
  CancelInvoke("Showresumepage");
  Show(Resumpageset, false);
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->CancelInvoke("Resumegamenow");
}

bool UIcontrol::Settle(Raceoutcome o, const char* what) {
  if (outcome_ != Raceoutcome::Open) {
    Log::Info("------- {} after the race was decided; it stays {}", what,
              outcome_ == Raceoutcome::Won ? "won" : "lost");
    return false;
  }
  outcome_ = o;
  Challengefailed = o == Raceoutcome::Lost;
  return true;
}

void UIcontrol::CloseResumeOffer() {
  CancelInvoke("Showresumepage");
  Show(Resumpageset, false);
}

void UIcontrol::Homeclicked() {
  if (Gamecontrol* gc = Gamecontrol::Obj.Get()) gc->Stopgamenow();
  Hidepauseset();
  Show(Resumpageset, false);
  Showresultspage();
}

void UIcontrol::Nextbuttonclicked() {
  // The race stays stopped until its scene goes at the end of this frame: a click is handled at
  // the frame's start, and a race let go here would ride this frame's physics steps and write
  // its distance again. The next race's start clears Gamestopnow with the other race values.
  if (retry_load_ && !retry_load_->isDone()) return;  // the same mission is loading already
  // TRY AGAIN on a lost mission means that mission again, not the way back to it through the
  // menu; NEXT CHALLENGE and the other races' captions go back to the page they came from.
  const bool again = Menupage::Missionmode && Challengefailed && ended_;
  Gamecontrol::Collectedcoins = 0;
  Gamecontrol::Travelleddistance = 0;
  Hidepauseset();
  Show(Resumpageset, false);
  Show(Levelcompleteset, false);
  Show(Loadingset, true);
  if (again)
    retry_load_ = SceneManager::LoadSceneAsync(kRaceScene);
  else
    SceneManager::LoadScene(kLeaveScene);
}

void UIcontrol::watchvideoRewardclicked() {
  if (AdManager* ads = AdManager::instance.Get())
    ads->ShowRewardVideoWithCallback(LiveCallback(this, &UIcontrol::OnExtraCoinsVideo));
  else
    Log::Info("------- extra coins by video: no advert coordinator (the loader scene did not run)");
}

void UIcontrol::OnExtraCoinsVideo(bool rewarded) {
  if (!rewarded) return;
  Upgradepage::Addcash(1000);
  if (Text* t = Totalcoins.Get()) t->text = std::to_string(Upgradepage::CheckCash());
}

}  // namespace ts
