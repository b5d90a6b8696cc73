// The web service `play` and `sim` plug in, as `--network on|off` asks.
#pragma once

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

}  // namespace ts::app
