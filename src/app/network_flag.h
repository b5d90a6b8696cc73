// `--network on|off` of sim and play, and the web service each of them plugs in.
#pragma once

#include <string_view>

#include "content/publisher_data.h"
#include "engine/web/web_system.h"

namespace ts::app {

inline bool ParseNetworkFlag(std::string_view v, engine::NetworkMode& out) {
  if (v == "on")
    out = engine::NetworkMode::On;
  else if (v == "off")
    out = engine::NetworkMode::Off;
  else
    return false;
  return true;
}

// The web service with file links confined to the bundled publisher documents; a window run
// opens links in the browser, a headless one records them.
inline engine::WebSystem& AddGameWebSystem(engine::Engine& game, bool open_links,
                                           engine::NetworkMode mode) {
  engine::WebSystem& web = engine::AddWebSystem(game, open_links, mode);
  web.SetLocalRoot(content::BundledPublisherDir());
  return web;
}

}  // namespace ts::app
