// SPDX-License-Identifier: MIT
// The network `play` and `sim` run with (`--network on|off`), and where the remote
// configuration is read from (`--publisher-base URL`).
#pragma once

#include <optional>
#include <string>

#include "app/cli.h"
#include "app/race_flags.h"
#include "content/publisher_data.h"
#include "engine/web/web_system.h"

namespace ts::app {

// The network `--network on|off` asks for; without the flag, `fallback` holds.
inline engine::NetworkMode NetworkFlag(const RaceFlags& flags, engine::NetworkMode fallback) {
  return flags.network == "on"    ? engine::NetworkMode::On
         : flags.network == "off" ? engine::NetworkMode::Off
                                  : fallback;
}

// Checks and takes `--publisher-base` once the data folder is known (it bounds file locations);
// without the flag the bundled folder holds. False after a one-line usage error.
inline bool UsePublisherBaseFlag(std::string_view command, const std::optional<std::string>& base) {
  std::string error;
  if (base && !content::CheckPublisherBase(*base, error)) {
    UsageError(command, "--publisher-base: " + error);
    return false;
  }
  content::SetPublisherBase(base.value_or(""));
  return true;
}

}  // namespace ts::app
