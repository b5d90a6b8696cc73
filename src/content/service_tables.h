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
// The values in use (content/tables.h: loaded on first use, errors logged), nullptr when the
// tables cannot be loaded.
const PublisherSettings* Services();

}  // namespace ts::content
