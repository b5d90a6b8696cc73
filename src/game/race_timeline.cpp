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
  crashes_ = gc->crashes;
  health_ = gc->PlayerHealth;
  hits_player_ = hits;
  const bool offer = ui->Resumpageset && ui->Resumpageset->activeSelf();
  if (offer && !offer_shown_) ++resume_offers_;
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
  return j;
}

}  // namespace ts::game
