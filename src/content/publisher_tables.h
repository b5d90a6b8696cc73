// SPDX-License-Identifier: MIT
// The publisher layer's own values, data/publisher/coordinator.json: the coordinator's and the
// prompts' built-in settings and the stand-in advert networks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "publisher/coordinator_defaults.h"

namespace ts::content {

// Reads the table in `dir` (the data directory). On a problem returns false with one line per
// problem naming the file and the field; `out` is then left as it was.
bool LoadPublisherTable(const std::filesystem::path& dir, CoordinatorDefaults& out,
                        std::vector<std::string>& errors);
// The row in use (content/tables.h: loaded on first use; nullptr when the tables cannot be,
// logged once).
const CoordinatorDefaults* PublisherDefaults();

}  // namespace ts::content
