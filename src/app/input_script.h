// The sim input script: one event per line, "<run time in seconds> <handler> [argument]".
// A handler is a race-interface button handler by name, "tilt X" (the sideways acceleration,
// held until the next tilt) or "key NAME" (a key-down). '#' starts a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace ts::app {

struct ScriptEvent {
  enum class Kind { Handler, Tilt, Key };
  double time = 0;  // run time: frames x frame time, whatever the time scale
  Kind kind = Kind::Handler;
  std::string handler;  // Handler: its name
  double tilt = 0;      // Tilt: the reading
  Key key = Key::None;  // Key
  int line = 0;
};

// The race interface's button handlers a script may press.
const std::vector<std::string_view>& ScriptHandlers();

// Parses `text` (from `file`, for messages). On the first bad line returns false and sets
// `error` to "file:line: reason".
bool ParseInputScript(std::string_view file, std::string_view text, std::vector<ScriptEvent>& out,
                      std::string& error);

// Presses a handler on whichever active component of the running scene declares it; false when
// none does.
bool PressScriptHandler(const std::string& name);

}  // namespace ts::app
