// SPDX-License-Identifier: MIT
// The report's view of the publisher services: what was posted to the push service and what
// its tray holds and was opened, the play-games account, and what the panels show.
#pragma once

#include <nlohmann/json.hpp>

namespace ts::engine {
class Engine;
}

namespace ts::game {

// Adds "notifications", "playgames" and "panels" to `publisher`.
void AddServicesReport(engine::Engine& game, nlohmann::ordered_json& publisher);

}  // namespace ts::game
