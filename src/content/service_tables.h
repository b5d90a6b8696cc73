// SPDX-License-Identifier: MIT
// Loads the publisher layer's tables from data/publisher/ (data/README.md lists the fields).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "publisher/publishersettings.h"

namespace ts::content {

bool LoadServiceTables(const std::filesystem::path& dir, PublisherSettings& out,
                       std::vector<std::string>& errors);
// Loads them from the data directory for the rest of the run.
bool UseServiceTables(std::vector<std::string>& errors);
// The loaded values; loaded on first use (errors logged), nullptr when they cannot be.
const PublisherSettings* Services();

}  // namespace ts::content
