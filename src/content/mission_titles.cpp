// SPDX-License-Identifier: MIT
#include "content/mission_titles.h"

#include "content/design_tables.h"
#include "content/enemy_tables.h"
#include "hud/missiondata.h"

namespace ts::content {

std::vector<std::string> MissionTitles() {
  // The banner's own words for each objective; a main target's kind comes from the enemy
  // generation list of the same mission.
  const EnemySettings* enemies = Enemies();
  std::vector<std::string> titles;
  const std::vector<Missiondata>& all = Allmissions();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int index = enemies && i < enemies->EnemyGenerateList.size()
                          ? enemies->EnemyGenerateList[i].EnemyIndexForUI
                          : -1;
    titles.push_back(MissionObjectiveText(all[i], index));
  }
  return titles;
}

}  // namespace ts::content
