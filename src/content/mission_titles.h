// The mission list's titles, in mission order, from the mission table.
#pragma once

#include <string>
#include <vector>

namespace ts::content {

const std::vector<std::string>& MissionTitles();

}  // namespace ts::content
