// SPDX-License-Identifier: MIT
// The notification manager on the fake calendar: how many reminders each start posts, when they
// are sent, what is stored, and what opening one pays.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/testing/scripted_store.h"
#include "menu/upgradepage.h"
#include "platform/object.h"
#include "platform/store.h"
#include "publisher/notificationcontroller.h"
#include "publisher/services_fixture.h"

namespace ts::testing {
namespace {

const std::string kAppId = "6f1c2b9e-0a47-4d3b-9c85-2e7f41d0a6b3";

class NotificationTest : public ServicesTest {
 protected:
  // A store whose writes fail when a test says so.
  NotificationTest() : ServicesTest(std::make_unique<engine::ScriptedStore>()) {}
  // The cast holds because the constructor hands the base a ScriptedStore.
  engine::ScriptedStore& store() {
    return static_cast<engine::ScriptedStore&>(ctx_.engine().store());
  }

  // One start of the game at `now`: a fresh controller whose push service starts, then the
  // frames its answers take.
  NotificationController& Start(Date::Seconds now, int total = 1) {
    // The old controller is destroyed and a frame stepped before the push service restarts, so
    // that only the new one is there to take its answers.
    if (c_) Destroy(&c_->gameObject());
    ctx_.StepFrames(1);
    push().Restart();
    SetNow(now, offset_);
    c_ = CreateObject("NotificationController")->AddComponent<NotificationController>();
    c_->LocalNotifications = {"Ride again", "Coins are waiting"};
    // Runs parallel to LocalNotifications and RewardCoins: slot 0 is plain text and slot 1 is
    // worth 250 coins.
    c_->RewardTypeList = {NotificationController::RewardType::None,
                          NotificationController::RewardType::Coins};
    c_->RewardCoins = {0, 250};
    c_->TotalNotivationsCount = total;
    c_->CategoryAppIds.fill(kAppId);
    ctx_.StepFrames(1);
    // posted() keeps growing over the starts of a test. Its size before this start marks where the
    // requests of this start begin.
    const std::size_t before = push().posted().size();
    c_->initPushServiceLocally();
    ctx_.StepFrames(8);
    posted_ = {push().posted().begin() + static_cast<long>(before), push().posted().end()};
    return *c_;
  }
  // Reads the times from the request text itself, in posting order. Each request must hold a
  // send_after that parses, as the result is dereferenced unchecked.
  std::vector<Date::Seconds> SendTimes() const {
    std::vector<Date::Seconds> out;
    for (const auto& p : posted_)
      out.push_back(*Date::ParseUniversalFull(
          nlohmann::json::parse(p.request)["send_after"].get<std::string>()));
    return out;
  }
  // The stored text must be a readable date. A test that stores an unreadable one has to let a
  // start rewrite it before calling this.
  Date::Seconds StoredTime() const {
    return *Date::ParseIso(PlayerPrefs::GetString(NotificationController::keyy));
  }

  // The controller of the latest Start, null until the first one.
  NotificationController* c_ = nullptr;
  // Takes effect at the next Start, which passes it to SetNow.
  std::chrono::minutes offset_{0};
  // Requests of the latest Start only; push().posted() has those of all starts.
  std::vector<engine::PushStandIn::Posted> posted_;
};

TEST_F(NotificationTest, FirstStartPostsOneFor48HoursLaterWithSlotZero) {
  Start(kMonday10);
  ASSERT_EQ(posted_.size(), 1u);
  const nlohmann::json r = nlohmann::json::parse(posted_[0].request);
  EXPECT_EQ(r["contents"], (nlohmann::json{{"en", "Ride again"}}));
  EXPECT_EQ(r["include_player_ids"], nlohmann::json::array({push().playerId()}));
  EXPECT_EQ(r["send_after"], "Wednesday, 04 March 2026 10:00:00");
  EXPECT_FALSE(r.contains("data")) << "slot 0 carries no gift";
  // The number names the slot to use next, not the one just used: slot 0 was posted, so 1 is
  // stored.
  EXPECT_EQ(PlayerPrefs::GetInt("LastUsedNotificationID"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("firstTime"), "false");
  EXPECT_EQ(StoredTime(), At(kMonday10, 48));
}

TEST_F(NotificationTest, TheStoredTimeIsLocalTimeWithItsOffset) {
  // With an offset of one hour the same moment, 10:00 universal time, is stored as 11:00+01:00.
  // The request still has to carry the universal time.
  offset_ = std::chrono::minutes{60};
  Start(kMonday10);
  EXPECT_EQ(PlayerPrefs::GetString(NotificationController::keyy), "2026-03-04T11:00:00+01:00");
  EXPECT_EQ(SendTimes()[0], At(kMonday10, 48)) << "sent in universal time";
}

TEST_F(NotificationTest, AStartWithTimeStillPendingPostsNothingAndOneAfterItPostsAgain) {
  Start(kMonday10);
  Start(At(kMonday10, 20));  // 28 hours still pending
  EXPECT_TRUE(posted_.empty());
  EXPECT_EQ(StoredTime(), At(kMonday10, 48));
  Start(At(kMonday10, 50));  // nothing pending
  ASSERT_EQ(posted_.size(), 1u);
  // Counted from the start at hour 50, as the stored hour 48 has passed: 50 + 48 = 98, not 48 + 48
  // = 96.
  EXPECT_EQ(SendTimes()[0], At(kMonday10, 98));
  const nlohmann::json r = nlohmann::json::parse(posted_[0].request);
  EXPECT_EQ(r["data"], (nlohmann::json{{"coins", "250"}})) << "slot 1 is the coin gift";
  EXPECT_EQ(PlayerPrefs::GetInt("LastUsedNotificationID"), 0) << "wrapped past the last slot";
}

TEST_F(NotificationTest, ThreeInTheSetWithTheLastOne94HoursAheadPostsOneAt142) {
  PlayerPrefs::SetString("firstTime", "false");
  SetNow(kMonday10);
  PlayerPrefs::SetString(NotificationController::keyy, Date::LocalIso(At(kMonday10, 94)));
  NotificationController& c = Start(kMonday10, 3);
  // A begun span of 48 hours counts as a whole one, so 94 hours stand for two notifications and
  // one of three is missing. It goes 48 hours after the last: 94 + 48 = 142.
  EXPECT_EQ(c.NoOfNotificationsToSet, 1);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(SendTimes()[0], At(kMonday10, 142));
  EXPECT_EQ(StoredTime(), At(kMonday10, 142));
}

TEST_F(NotificationTest, ACountOfZeroPostsNothingAndKeepsTheStoredTime) {
  // Set back: the stored time lies further ahead than the whole rolling set.
  PlayerPrefs::SetString("firstTime", "false");
  SetNow(kMonday10);
  const std::string far = Date::LocalIso(At(kMonday10, 200));
  PlayerPrefs::SetString(NotificationController::keyy, far);
  // A full set of three reaches 144 hours, while 200, 199 and 198 hours are pending at these
  // starts. The count has to stop at 0 and not go negative.
  for (int start = 0; start < 3; ++start) {
    NotificationController& c = Start(At(kMonday10, start), 3);
    EXPECT_EQ(c.NoOfNotificationsToSet, 0);
    EXPECT_TRUE(posted_.empty()) << "start " << start;
  }
  EXPECT_EQ(PlayerPrefs::GetString(NotificationController::keyy), far);
}

TEST_F(NotificationTest, AFullSetAddsNoDuplicateAtTheNextStart) {
  Start(kMonday10, 3);
  EXPECT_EQ(posted_.size(), 3u);
  // Each send time builds on the one before it, 48 hours apart.
  EXPECT_EQ(SendTimes(),
            (std::vector<Date::Seconds>{At(kMonday10, 48), At(kMonday10, 96), At(kMonday10, 144)}));
  Start(At(kMonday10, 1), 3);  // 143 hours pending: the set is full
  EXPECT_TRUE(posted_.empty());
}

TEST_F(NotificationTest, AnAbsentOrUnreadableTimeCountsAsNothingPending) {
  // A first start without network leaves "firstTime" to the first race and no time stored.
  PlayerPrefs::SetInt("firstTime", 1);
  Start(kMonday10);
  ASSERT_EQ(posted_.size(), 1u);
  // If this text were taken as a pending time, the start at hour 1 would post nothing. It counts
  // from now instead: 1 + 48 = 49.
  PlayerPrefs::SetString(NotificationController::keyy, "not a date");
  Start(At(kMonday10, 1));
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(SendTimes()[0], At(kMonday10, 49));
  EXPECT_EQ(StoredTime(), At(kMonday10, 49)) << "rewritten, so later starts schedule again";
}

TEST_F(NotificationTest, AnUnregisteredDeviceLeavesTheTimeUnchanged) {
  Start(kMonday10);
  push().SetMode(engine::PushMode::Unregistered);
  // Hour 48 has passed, so a notification is due and only the missing registration holds it back.
  Start(At(kMonday10, 60));
  EXPECT_TRUE(posted_.empty());
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Error Device not recognised"));
  EXPECT_EQ(StoredTime(), At(kMonday10, 48));
}

TEST_F(NotificationTest, AFailedPostIsLoggedAndTheTimeSoFarStored) {
  push().SetMode(engine::PushMode::Failing);
  Start(kMonday10, 3);
  ASSERT_EQ(push().posted().size(), 1u) << "the chain stops at the failure";
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "Notification Falied to post"));
  // No post succeeded, so the time has not moved on by 48 hours. The stored value is the start's
  // own time, which leaves nothing pending for the next start.
  EXPECT_EQ(StoredTime(), kMonday10);
  EXPECT_EQ(PlayerPrefs::GetInt("LastUsedNotificationID"), 0) << "the failed one is not counted";
}

TEST_F(NotificationTest, OpeningOneWithCoinsPaysThemThroughTheCoinsPopupAndClearsTheTray) {
  Start(kMonday10);
  Start(At(kMonday10, 50));  // posts the coin slot for 98 hours
  std::vector<std::tuple<int, RewardDescType, RewardType>> paid;
  // By hour 100 both notifications, for hours 48 and 98, have been delivered and lie in the tray.
  Start(At(kMonday10, 100));
  // Set after the last Start, because each Start makes a new controller.
  c_->CoinsAdded = [&](int coins, RewardDescType d, RewardType t) {
    paid.push_back({coins, d, t});
  };
  ASSERT_EQ(PushService::Tray().size(), 2u);
  ASSERT_TRUE(PushService::OpenFromTray(1));
  ctx_.StepFrames(1);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0], std::make_tuple(250, RewardDescType::WatchVideo, RewardType::Coins));
  EXPECT_EQ(Upgradepage::CheckCash(), 250);
  // Opening the one with coins also removes the plain one, which was never opened.
  EXPECT_TRUE(PushService::Tray().empty());
}

TEST_F(NotificationTest, OneAlreadyPaidIsNotPaidAgainAndOnlyMarksStillInTheTrayAreKept) {
  Upgradepage::Initializedata();
  Start(kMonday10);
  Start(At(kMonday10, 50));  // the coin slot, for 98 hours
  Start(At(kMonday10, 100));
  ASSERT_EQ(PushService::Tray().size(), 2u);
  // A copy, because the tray is emptied further down while the id and time are still needed for
  // the mark.
  const PushNotification gift = PushService::Tray()[1];
  // As a start killed after the pay-out and before the tray was cleared leaves it: paid, still
  // in the tray, beside a mark left over from an older one.
  PlayerPrefs::SetString(NotificationController::kPaidKey,
                         "n0 long gone\n" + gift.id + " " + gift.sendAfter + "\n");
  // Stands for the pay-out that was already saved. Paying again would make it 500.
  PlayerPrefs::SetInt(Upgradepage::Totalcash, 250);
  int popups = 0;
  c_->CoinsAdded = [&](int, RewardDescType, RewardType) { ++popups; };
  ASSERT_TRUE(PushService::OpenFromTray(1));
  ctx_.StepFrames(1);
  EXPECT_EQ(Upgradepage::CheckCash(), 250);
  EXPECT_EQ(popups, 0);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "was paid already"));
  EXPECT_TRUE(PushService::Tray().empty());
  // The next one pays, and its mark is the only one kept.
  c_->HandleNotificationOpened({"n9", "Coins", "later", {{"coins", "30"}}});
  EXPECT_EQ(Upgradepage::CheckCash(), 280);
  EXPECT_EQ(popups, 1);
  // A mark is the id, a space, the send time and a newline. The mark of the first gift goes
  // because that gift has left the tray.
  EXPECT_EQ(PlayerPrefs::GetString(NotificationController::kPaidKey), "n9 later\n");
}

TEST_F(NotificationTest, APayOutThatIsNotSavedLeavesTheNotificationInTheTray) {
  Upgradepage::Initializedata();
  Start(kMonday10);
  Start(At(kMonday10, 50));
  Start(At(kMonday10, 100));
  // From here the pay-out cannot be saved, so the tray entry is the only record that the coins are
  // still owed.
  store().FailWrites("the disk is full");
  ASSERT_TRUE(PushService::OpenFromTray(1));
  ctx_.StepFrames(1);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "were not saved; it stays in the tray"));
  EXPECT_EQ(PushService::Tray().size(), 2u) << "a later start pays it";
  store().Recover();
  ASSERT_TRUE(PushService::OpenFromTray(1));
  ctx_.StepFrames(1);
  // Exactly 250 after two openings also shows that the failed attempt left no coins in the
  // balance.
  EXPECT_EQ(Upgradepage::CheckCash(), 250);
  EXPECT_TRUE(PushService::Tray().empty());
}

TEST_F(NotificationTest, CoinsOf200ArePaidAndAnythingButAPositiveWholeNumberIsSkipped) {
  Upgradepage::Initializedata();
  NotificationController& c = Start(kMonday10);
  const struct {
    const char* coins;
    int paid;
  } cases[] = {{"200", 200}, {"-500", 0}, {"0", 0},          {"12abc", 0},
               {"1.5", 0},   {"", 0},     {"99999999999", 0}};
  for (const auto& k : cases) {
    // Balances are compared as a difference, since the 200 of the first case stays in the account.
    const int before = Upgradepage::CheckCash();
    c.HandleNotificationOpened({"n", "Coins", "", {{"coins", k.coins}}});
    EXPECT_EQ(Upgradepage::CheckCash() - before, k.paid) << k.coins;
  }
}

}  // namespace
}  // namespace ts::testing
