// SPDX-License-Identifier: MIT
// Opening a coin notification writes two files: the coins into the progress file, the cleared
// tray into the services file. The process is killed at each write of that start in turn, and
// the next start must leave the balance paid exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "common/logged_test.h"
#include "common/scratch_dir.h"
#include "engine/services/date_clock.h"
#include "engine/services/services_file.h"
#include "engine/settings_store.h"
#include "engine/testing/test_context.h"
#include "menu/upgradepage.h"
#include "platform/object.h"
#include "platform/push.h"
#include "platform/store.h"
#include "publisher/notificationcontroller.h"
#include "publisher/services_fixture.h"

namespace ts::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = "6f1c2b9e-0a47-4d3b-9c85-2e7f41d0a6b3";

struct AfterStart {
  int coins = 0;
  std::size_t tray = 0;
};

// One start of the game on the files at `path` with the calendar at `now`: the push service
// starts and tops the set up, and the player opens the tray's first entry if there is one.
AfterStart Start(const std::string& path, Date::Seconds now) {
  engine::TestContext ctx(1, engine::OpenStore(path));
  ctx.engine().state<engine::DateClock>().Set(now, std::chrono::minutes{0});
  ctx.engine().state<engine::ServicesFile>().Open(path);
  Upgradepage::Initializedata();
  auto* c = CreateObject("NotificationController")->AddComponent<NotificationController>();
  c->LocalNotifications = {"Coins are waiting"};
  c->RewardTypeList = {NotificationController::RewardType::Coins};
  c->RewardCoins = {200};
  c->CategoryAppIds.fill(kAppId);
  ctx.StepFrames(1);
  c->initPushServiceLocally();
  ctx.StepFrames(8);
  if (!PushService::Tray().empty()) {
    PushService::OpenFromTray(0);
    ctx.StepFrames(4);
  }
  return {Upgradepage::CheckCash(), PushService::Tray().size()};
}

void CopyFiles(const std::string& from, const std::string& to) {
  fs::copy_file(from, to);
  fs::copy_file(engine::ServicesFile::PathFor(from), engine::ServicesFile::PathFor(to));
}

class NotificationKillTest : public LoggedTest {
 protected:
  ~NotificationKillTest() override { engine::SetStoreWriteHook(nullptr); }
  std::string File(const std::string& name) const { return (scratch_.path() / name).string(); }
  ScratchDir scratch_{"ts-notification-kill"};
};

TEST_F(NotificationKillTest, AKillAtAnyWriteOfTheStartThatOpensItPaysTheCoinsOnce) {
  // Monday: the first start posts the coin gift for Wednesday 10:00.
  const std::string base = File("base.db");
  ASSERT_EQ(Start(base, kMonday10).coins, 0);
  const Date::Seconds wednesday = At(kMonday10, 50), later = At(kMonday10, 51);

  // Wednesday, undisturbed: how many writes the start makes, and what it pays.
  int writes = 0;
  engine::SetStoreWriteHook([&](const std::string&) { ++writes; });
  CopyFiles(base, File("whole.db"));
  const AfterStart whole = Start(File("whole.db"), wednesday);
  engine::SetStoreWriteHook(nullptr);
  ASSERT_EQ(whole.coins, 200);
  ASSERT_EQ(whole.tray, 0u);
  ASSERT_GE(writes, 4) << "the tray, the new notification, the pay-out and the cleared tray";

  for (int kill_at = 1; kill_at <= writes; ++kill_at) {
    const std::string path = File("kill" + std::to_string(kill_at) + ".db");
    CopyFiles(base, path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int seen = 0;
      engine::SetStoreWriteHook([&](const std::string&) {
        if (++seen == kill_at) std::raise(SIGKILL);
      });
      Start(path, wednesday);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "killed before write " << kill_at;
    // The next start finds the files as the kill left them.
    const AfterStart next = Start(path, later);
    EXPECT_EQ(next.coins, 200) << "killed before write " << kill_at << " of " << writes;
    EXPECT_EQ(next.tray, 0u) << "killed before write " << kill_at;
  }
}

}  // namespace
}  // namespace ts::testing
