// SPDX-License-Identifier: MIT
// The mission list's titles, in mission order, from the mission table.
#pragma once

#include <string>
#include <vector>

namespace ts::content {

// The race banner's objective of each mission; empty when the tables cannot be loaded.
std::vector<std::string> MissionTitles();

}  // namespace ts::content
