// SPDX-License-Identifier: MIT
// The run's log file: `play` keeps one in the player's state folder (the last three runs'),
// `--log FILE` writes to FILE and `--log -` to standard error alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ts::app {

// $XDG_STATE_HOME/throttlestorm/throttlestorm.log, or ~/.local/state/throttlestorm/... (an
// unset or relative XDG_STATE_HOME is ignored, as XDG asks).
std::string DefaultLogPath();

// Moves `path` to `path`.1 and `path`.1 to `path`.2, dropping the oldest, so that with the new
// file `keep` logs remain. Missing files are skipped; nothing here fails a run.
void RotateLogFiles(const std::string& path, int keep = 3);

// Checks a `--log` value while the flags are read: "-" or a file that can be written. False
// after a one-line error.
bool CheckLogFlag(std::string_view command, const std::string& value);

// Opens the run's log before anything else logs: the `--log` value when given, else the default
// file when `use_default` (rotated first). Its first line is the version. A default file that
// cannot be made is one warning; the game runs on with standard error alone.
void StartRunLog(std::string_view command, const std::optional<std::string>& flag,
                 bool use_default);

}  // namespace ts::app
