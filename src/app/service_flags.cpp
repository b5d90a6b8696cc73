// SPDX-License-Identifier: MIT
#include "app/service_flags.h"

#include <fmt/format.h>

#include "engine/services/date_clock.h"


namespace ts::app {

// Reads the flags that set up the calendar, the push service and the sign-in answer for a run.
// ParseServiceFlag follows the same contract as ParseRaceFlag, and ParseSharedFlag calls it for
// words that one did not claim. Each accepted value is kept as text in ServiceFlags. Nothing is
// noted in `given`, and a script's header cannot hold these flags, since LoadInputScript tries
// race flags alone.
const char* const kServiceFlagsUsage =
    R"(  --now TIME                      the calendar at run time 0, ISO 8601 with its offset
                                  (2026-03-02T10:00:00+01:00 or ...Z); it runs on with run
                                  time (default: the machine's clock in a window, else
                                  2026-01-01T10:00:00Z)
  --push registered|unregistered|failing
                                  this device and the push service (default registered)
  --signin accept|decline         how the player answers the sign-in dialog (default: the
                                  dialog waits for a press)
)";

FlagParse ParseServiceFlag(const std::vector<std::string>& args, std::size_t& i,
                           ServiceFlags& flags, std::string& error) {
  const std::string& a = args[i];
  auto value = [&](std::string& out) {
    if (i + 1 >= args.size()) return false;
    out = args[++i];
    return true;
  };
  std::string v;
  if (a == "--now") {
    // The parsed time and offset only prove that the text is valid; both are dropped and the text
    // itself is stored.
    Date::Seconds t;
    std::chrono::minutes off;
    if (!value(v) || !engine::ParseNowFlag(v, t, off)) {
      error = "--now needs a date and time like 2026-03-02T10:00:00+01:00";
      return FlagParse::Bad;
    }
    flags.now = v;
  } else if (a == "--push") {
    if (!value(v) || (v != "registered" && v != "unregistered" && v != "failing")) {
      error = "--push needs registered, unregistered or failing";
      return FlagParse::Bad;
    }
    flags.push = v;
  } else if (a == "--signin") {
    if (!value(v) || (v != "accept" && v != "decline")) {
      error = "--signin needs accept or decline";
      return FlagParse::Bad;
    }
    flags.signin = v;
  } else {
    // Reached with `i` and `error` untouched, so the caller can still try the word as a flag of
    // its own.
    return FlagParse::NotMine;
  }
  return FlagParse::Taken;
}

}  // namespace ts::app
