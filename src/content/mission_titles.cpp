#include "content/mission_titles.h"

namespace ts::content {

const std::vector<std::string>& MissionTitles() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace ts::content
