// SPDX-License-Identifier: MIT
#include "app/service_flags.h"

#include <fmt/format.h>

#include "content/publisher_layer.h"
#include "content/service_tables.h"
#include "engine/services/date_clock.h"
#include "engine/services/playgames_standin.h"
#include "engine/services/push_standin.h"
#include "engine/services/services_file.h"

namespace ts::app {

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
    return FlagParse::NotMine;
  }
  return FlagParse::Taken;
}

void PlugServiceStandIns(engine::Engine& game, const ServiceFlags& flags,
                         const std::optional<std::string>& progress_path, bool window) {
  auto& clock = game.state<engine::DateClock>();
  Date::Seconds t;
  std::chrono::minutes off;
  if (flags.now && engine::ParseNowFlag(*flags.now, t, off))
    clock.Set(t, off);
  else if (window)
    clock.SetFromMachine();
  // Only the publisher layer talks to the push and play-games stand-ins.
  if (!content::PublisherLayerBuilt()) return;
  if (progress_path) game.state<engine::ServicesFile>().Open(*progress_path);
  game.state<engine::PushStandIn>().SetMode(
      flags.push == "unregistered" ? engine::PushMode::Unregistered
      : flags.push == "failing"    ? engine::PushMode::Failing
                                   : engine::PushMode::Registered);
  game.state<engine::PlayGamesStandIn>().SetSignInAnswer(
      flags.signin == "accept"    ? engine::SignInAnswer::Accept
      : flags.signin == "decline" ? engine::SignInAnswer::Decline
                                  : engine::SignInAnswer::Ask);
  if (const PublisherSettings* s = content::Services())
    game.state<engine::PlayGamesStandIn>().SetCatalogue(
        {s->achievements.begin(), s->achievements.end()}, s->leaderboard);
}

}  // namespace ts::app
