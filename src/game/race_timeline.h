// SPDX-License-Identifier: MIT
// When the race's milestones happened in a sim run: each crash (where, and what took the last
// health), the mission's completion, the race's end, each resume offer and, for an offer that
// was bought, when the bike was back on the road and when it next went down. Read after every
// frame, so a balance sweep learns times and causes a final report cannot tell.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

namespace ts::game {

class RaceTimeline {
 public:
  // Looks at the race after a frame that ended at `run_time` seconds of the run.
  void AfterFrame(double run_time);
  // Null when no race ran (the bike model's track, a run that stayed in the menu).
  nlohmann::ordered_json Report() const;
  // The race has been decided: won, or lost when a resume offer ran out.
  bool Ended() const { return ended_at_.has_value(); }

 private:
  struct Crash {
    double run_time = 0;
    double z = 0;            // world units along the road
    const char* cause = "";  // "shots", "barricade" or "traffic" (a vehicle, a barrel)
  };
  bool seen_race_ = false;
  int crashes_ = 0;
  float health_ = 100;
  int hits_player_ = 0;
  bool offer_shown_ = false;
  int resume_offers_ = 0;
  struct Offer {
    double offered_at = 0;
    bool taken = false;                 // closed with the race still open: a resume was bought
    std::optional<double> back_at;      // the bike on the road again
    std::optional<double> crashed_at;   // its next crash
    std::optional<double> stopped_at;   // the race stopped again without a crash (a timer ran out)
  };
  std::vector<Offer> offers_;
  bool stopped_ = false;
  std::vector<Crash> crash_list_;
  std::optional<double> completed_at_, ended_at_;
};

}  // namespace ts::game
