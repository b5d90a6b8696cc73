// SPDX-License-Identifier: MIT
#include "game/race_timeline.h"

#include "hud/uicontrol.h"
#include "race/gamecontrol.h"
#include "weapons/shotpool.h"

namespace ts::game {

namespace {
// A long race crashes often; the first ones tell the story.
constexpr std::size_t kMaxCrashesKept = 200;
// A vehicle contact takes 20 health points; a barricade takes what is left at once.
constexpr float kVehicleDamage = 20;
}  // namespace

void RaceTimeline::AfterFrame(double run_time) {
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  UIcontrol* ui = UIcontrol::Obj.Get();
  if (!gc || !ui) return;
  if (!seen_race_) {
    seen_race_ = true;
    crashes_ = gc->crashes;
    health_ = gc->PlayerHealth;
    hits_player_ = ShotPool::stats.hits_player;
  }
  const int hits = ShotPool::stats.hits_player;
  if (gc->crashes > crashes_ && crash_list_.size() < kMaxCrashesKept) {
    // The frame that emptied the bar says what emptied it.
    const char* cause = hits > hits_player_                           ? "shots"
                        : health_ - gc->PlayerHealth > kVehicleDamage ? "barricade"
                                                                      : "traffic";
    crash_list_.push_back({run_time, gc->transform().position().z, cause});
  }
  Offer* resumed = !offers_.empty() && offers_.back().taken ? &offers_.back() : nullptr;
  if (gc->crashes > crashes_ && resumed && resumed->back_at && !resumed->crashed_at &&
      !resumed->stopped_at)
    resumed->crashed_at = run_time;
  if (resumed && !resumed->back_at && !Gamecontrol::Gamestopnow) resumed->back_at = run_time;
  // A stop with the bike on its wheels is a mission timer running out.
  if (resumed && resumed->back_at && !resumed->crashed_at && !resumed->stopped_at &&
      Gamecontrol::Gamestopnow && !stopped_ && !gc->IsCrashed)
    resumed->stopped_at = run_time;
  stopped_ = Gamecontrol::Gamestopnow;
  crashes_ = gc->crashes;
  health_ = gc->PlayerHealth;
  hits_player_ = hits;
  const bool offer = ui->Resumpageset && ui->Resumpageset->activeSelf();
  if (offer && !offer_shown_) {
    ++resume_offers_;
    Offer o;
    o.offered_at = run_time;
    offers_.push_back(o);
  }
  // An offer that closes with the race still open was bought.
  if (!offer && offer_shown_ && ui->outcome() == Raceoutcome::Open && !offers_.empty())
    offers_.back().taken = true;
  offer_shown_ = offer;
  if (ui->mission_completed && !completed_at_) completed_at_ = run_time;
  if (ui->outcome() != Raceoutcome::Open && !ended_at_) ended_at_ = run_time;
}

nlohmann::ordered_json RaceTimeline::Report() const {
  using json = nlohmann::ordered_json;
  if (!seen_race_) return nullptr;
  auto when = [](const std::optional<double>& t) { return t ? json(*t) : json(nullptr); };
  json crashes = json::array();
  for (const Crash& c : crash_list_)
    crashes.push_back({{"run_time", c.run_time}, {"z", c.z}, {"cause", c.cause}});
  json j;
  j["crashes"] = crashes;
  j["completed_at"] = when(completed_at_);
  j["ended_at"] = when(ended_at_);
  j["resume_offers"] = resume_offers_;
  json offers = json::array();
  for (const Offer& o : offers_)
    offers.push_back({{"offered_at", o.offered_at},
                      {"taken", o.taken},
                      {"back_at", when(o.back_at)},
                      {"crashed_at", when(o.crashed_at)},
                      {"stopped_at", when(o.stopped_at)}});
  j["offers"] = offers;
  return j;
}

}  // namespace ts::game
