// SPDX-License-Identifier: MIT
// The player's settings behind platform/playersettings.h: held by the running game, read from and
// saved to settings.json, and applied to the mixer, the window and the input bindings.
#pragma once

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/input/input_bindings.h"
#include "platform/playersettings.h"

namespace ts::engine {

class SettingsState : public GameState {
 public:
  PlayerSettings::Values values;
  // Where the values and the bindings are saved; empty: kept for the run only.
  std::string settings_path, bindings_path;
  // The bindings when no input system runs (a headless run), read from bindings_path.
  std::optional<InputBindings> bindings;
};

// $XDG_CONFIG_HOME/throttlestorm/settings.json, beside input.json.
std::string DefaultSettingsPath();

// Reads `path` into `out`. A missing file gives the defaults; a damaged one gives the defaults
// and one warning naming it, and is moved aside (to PATH.damaged, or .damaged-2, ...) so the next
// save does not overwrite what the player may want back. False only for a damaged file.
bool LoadSettingsFile(const std::string& path, PlayerSettings::Values& out);
std::string SettingsToJson(const PlayerSettings::Values& v);

// Makes `settings_path` and `bindings_path` the run's files, reads the settings and applies them.
void UsePlayerSettings(Engine& engine, const std::string& settings_path,
                       const std::string& bindings_path);

}  // namespace ts::engine
