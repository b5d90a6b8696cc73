#include "content/mission_titles.h"

#include <fmt/format.h>

#include "content/design_tables.h"

namespace ts::content {

namespace {

// What the mission asks, in the list's few words.
std::string Title(const Missiondata& m) {
  const int seconds = static_cast<int>(m.Missiontime);
  switch (m.Currentmissintype) {
    case Missiontype::DestroyBasic:
      return fmt::format("DESTROY {} RIDERS", m.EnemyBasicTargetValue);
    case Missiontype::DestoryMain:
      return m.EnemyMainTargetValue == 1
                 ? std::string("DESTROY THE TARGET")
                 : fmt::format("DESTROY {} TARGETS", m.EnemyMainTargetValue);
    case Missiontype::Survive:
      return fmt::format("SURVIVE {} S", seconds);
    case Missiontype::BasicInTime:
      return fmt::format("{} RIDERS IN {} S", m.EnemyBasicTargetValue, seconds);
  }
  return {};
}

}  // namespace

std::vector<std::string> MissionTitles() {
  std::vector<std::string> titles;
  for (const Missiondata& m : Allmissions()) titles.push_back(Title(m));
  return titles;
}

}  // namespace ts::content
