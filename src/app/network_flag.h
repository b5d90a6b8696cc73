// SPDX-License-Identifier: MIT
// The web service `play` and `sim` plug in, as `--network on|off` asks, and where the remote
// configuration is read from (`--publisher-base URL`).
#pragma once

#include <optional>
#include <string>

#include "app/cli.h"
#include "app/race_flags.h"
#include "content/publisher_data.h"
#include "engine/web/web_system.h"

namespace ts::app {

// File links are confined to the bundled publisher documents; a window run opens links in the
// browser and decodes pictures in the background, a headless one records links and decodes in
// the frame. Without `--network`, `fallback` holds.
inline engine::WebSystem& AddGameWebSystem(engine::Engine& game, bool open_links,
                                           const RaceFlags& flags, engine::NetworkMode fallback) {
  const engine::NetworkMode mode = flags.network == "on"    ? engine::NetworkMode::On
                                   : flags.network == "off" ? engine::NetworkMode::Off
                                                            : fallback;
  engine::WebSystem& web = engine::AddWebSystem(game, open_links, mode);
  web.SetLocalRoot(content::BundledPublisherDir());
  // Headless, a picture ends on the frame its body arrives, so runs repeat.
  web.settings().background_decode = open_links;
  return web;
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
