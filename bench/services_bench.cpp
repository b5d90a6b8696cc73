// SPDX-License-Identifier: MIT
// The publisher services at a start: the stand-ins' file opened, 100 notifications that fell due
// while the game was closed delivered into the tray, and the next one scheduled.
#include <chrono>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "bench/bench.h"
#include "content/service_tables.h"
#include "engine/services/date_clock.h"
#include "engine/services/push_standin.h"
#include "engine/services/services_file.h"
#include "engine/testing/test_context.h"
#include "platform/object.h"
#include "platform/push.h"
#include "platform/store.h"
#include "publisher/notificationcontroller.h"

namespace ts::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Times a start of the game that finds 100 overdue notifications waiting. For each of 15 samples
// Prepare writes a fresh progress file and services file, untimed, and closes them; PublisherStart
// then opens the same files with the clock 50 hours later, builds the controller and steps frames
// until something has been posted. The two halves share only the directory and kMonday, so the due
// times written by one must lie before the clock set by the other.
constexpr int kDue = 100;
constexpr Date::Seconds kMonday{std::chrono::seconds{1772445600}};

// The three lists are parallel: index i in each belongs to the same reminder, so they must be
// filled together. Without settings they stay as the component made them.
NotificationController* MakeController() {
  auto* c = CreateObject("NotificationController")->AddComponent<NotificationController>();
  if (const PublisherSettings* s = content::Services()) {
    for (const ReminderRow& r : s->reminders) {
      c->LocalNotifications.push_back(r.text);
      c->RewardTypeList.push_back(r.kind);
      c->RewardCoins.push_back(r.coins);
    }
    c->CategoryAppIds = s->pushAppIds;
  }
  return c;
}

// A progress file and a services file holding `kDue` notifications due by Wednesday.
void Prepare(const fs::path& dir) {
  // Wiped for each sample, since the sample before has already delivered what its files held.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string progress = (dir / "progress.db").string();
  // Local to this function, so the context is gone before the timed start opens the same files.
  engine::TestContext ctx(1, engine::OpenStore(progress));
  ctx.engine().state<engine::ServicesFile>().Open(progress);
  ctx.engine().state<engine::DateClock>().Set(kMonday, std::chrono::minutes{60});
  auto& push = ctx.engine().state<engine::PushStandIn>();
  nlohmann::json scheduled = nlohmann::json::array();
  // Due times are a second apart, from kMonday to kMonday + 99 s; the timed start is 180,000 s
  // after kMonday, so all are overdue.
  for (int i = 0; i < kDue; ++i)
    scheduled.push_back({{"id", fmt::format("n{}", i + 1)},
                         {"body", "Come back for coins"},
                         {"send_after", Date::UniversalFull(kMonday)},
                         {"data", {{"coins", "200"}}},
                         {"due", kMonday.time_since_epoch().count() + i}});
  ctx.engine().state<engine::ServicesFile>().SetJson("push.scheduled", scheduled);
  push.playerId();
  PlayerPrefs::SetString("firstTime", "false");
  PlayerPrefs::SetString(NotificationController::keyy, Date::LocalIso(kMonday));
}

Result PublisherStart() {
  // The process id in the name keeps benches running side by side out of each other's files.
  const fs::path base =
      fs::temp_directory_path() / fmt::format("ts-bench-publisher-{}", ::getpid());
  Result r;
  // Overwritten by each sample, so the row reports the counts of the last one.
  int delivered = 0, posted = 0;
  for (int sample = 0; sample < 15; ++sample) {
    Prepare(base);
    const std::string progress = (base / "progress.db").string();
    const auto t0 = Clock::now();
    {
      engine::TestContext ctx(1, engine::OpenStore(progress));
      ctx.engine().state<engine::ServicesFile>().Open(progress);
      ctx.engine().state<engine::DateClock>().Set(kMonday + std::chrono::hours{50},
                                                  std::chrono::minutes{60});
      NotificationController* c = MakeController();
      ctx.StepFrames(1);
      c->initPushServiceLocally();
      auto& push = ctx.engine().state<engine::PushStandIn>();
      // Waits at most 10 frames for the first post, so a start that posts nothing still ends and
      // shows posted = 0.
      for (int i = 0; i < 10 && push.posted().empty(); ++i) ctx.StepFrames(1);
      ctx.StepFrames(1);
      delivered = static_cast<int>(PushService::Tray().size());
      posted = static_cast<int>(push.posted().size());
    }
    // Read after the block closes, so tearing down the context is part of the sample.
    r.samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::error_code ec;
  // The error_code form does not throw on a file system error, so a failed clean-up does not lose
  // the measurements.
  fs::remove_all(base, ec);
  r.extra["delivered"] = delivered;
  r.extra["posted"] = posted;
  r.extra["target_median_ms"] = 20;
  return r;
}

}  // namespace

void RegisterServicesScenarios() {
  Register({"publisher-start", "ms",
            "a start's services file opened, 100 due notifications delivered, the next posted",
            PublisherStart});
}

}  // namespace ts::bench
