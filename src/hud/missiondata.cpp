// SPDX-License-Identifier: MIT
#include "hud/missiondata.h"

#include <fmt/format.h>

namespace ts {

namespace {

// The float's shortest decimal form: 60 gives "60", 45.5 gives "45.5".
std::string Seconds(float t) {
  return fmt::format("{}", t);
}

// The unit word of a main-target mission, by the target picture and whether the target is 1.
const char* MainUnit(int index, int target) {
  const bool one = target == 1;
  switch (index) {
    case 8:
      return one ? " Police Car" : " Police Cars";
    case 9:
      return one ? " Petrol Tank" : " Petrol Tanks";
    case 10:
      return one ? " Police Helicopter" : " Police Helicopters";
    default:
      return one ? " Enemy" : " Enemies";
  }
}

}  // namespace

std::string MissionObjectiveText(const Missiondata& m, int EnemyIndexForUI) {
  switch (m.Currentmissintype) {
    case Missiontype::DestroyBasic:
      // "Enemies" even for one: the game's own wording.
      return fmt::format("Destroy {} Enemies", m.EnemyBasicTargetValue);
    case Missiontype::DestoryMain:
      return fmt::format("Destory {}{}", m.EnemyMainTargetValue,
                         MainUnit(EnemyIndexForUI, m.EnemyMainTargetValue));
    case Missiontype::Survive:
      return fmt::format("Survive for {} Seconds", Seconds(m.Missiontime));
    case Missiontype::BasicInTime:
      return fmt::format("Destroy {} Enemies in {} Seconds", m.EnemyBasicTargetValue,
                         Seconds(m.Missiontime));
  }
  return {};
}

}  // namespace ts
