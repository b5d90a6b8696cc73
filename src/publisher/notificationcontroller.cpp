// SPDX-License-Identifier: MIT
#include "publisher/notificationcontroller.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/store.h"

namespace ts {

// Works out how many reminders are missing from the rolling set and posts them one after another,
// each from the success callback of the one before. Once the push service has started,
// GetTimeNSetNotification compares the stored time of the last reminder with now and hands a count
// to SetNotification. The statics lasttime and currentTime carry the schedule along that chain;
// the stored time and text slot carry it to the next start. An opened reminder comes back through
// HandleNotificationOpened, which settles its coins in PayOnce before it clears the tray.
Handle<NotificationController> NotificationController::instance;
Date::Seconds NotificationController::lasttime;
Date::Seconds NotificationController::currentTime;

namespace {

constexpr const char* kFirstTime = "firstTime";
constexpr const char* kLastUsedId = "LastUsedNotificationID";

std::chrono::hours Hours(int h) {
  return std::chrono::hours{h};
}

// Hours between two instants, as a real number.
double HoursBetween(Date::Seconds later, Date::Seconds earlier) {
  return static_cast<double>((later - earlier).count()) / 3600.0;
}

// A positive whole number written in decimal, nothing else.
std::optional<int> PositiveWhole(const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // The whole text has to be consumed, so "500" gives 500 while "500 ", "5x", "0" and a number too
  // large for int give nothing.
  if (ec != std::errc() || p != end || text.empty() || text[0] == '+' || v <= 0)
    return std::nullopt;
  return v;
}

}  // namespace

void NotificationController::Awake() {
  instance = this;
}

void NotificationController::OnDestroy() {
  // A newer controller may have taken over the handle in its Awake; only the current holder clears
  // it.
  if (instance == this) instance.Reset();
}

void NotificationController::SetPushIdentifiers(const std::string& appId,
                                                const std::string& senderId) {
  PushAppID = appId;
  PushSenderID = senderId;
}

void NotificationController::initPushServiceLocally() {
  std::string appID = PushAppID;
  if (appID.empty()) appID = CategoryAppIds[static_cast<std::size_t>(Game_Category)];
  initPushServiceWithId(appID);
}

void NotificationController::initPushServiceWithId(const std::string& appID) {
  // The service keeps these callbacks and may call them after this object is gone, so they hold a
  // handle and test it instead of using a bare pointer.
  Handle<NotificationController> self(this);
  const bool started = PushService::Init(
      appID,
      [self](const PushNotification& n) {
        if (self) self->HandleNotificationReceived(n);
      },
      [self](const PushNotification& n) {
        if (self) self->HandleNotificationOpened(n);
      });
  if (!started) return;
  Log::Info("------- push service started with {}", appID);
  GetTimeNSetNotification();
}

std::optional<Date::Seconds> NotificationController::StoredTime() const {
  if (!PlayerPrefs::HasKey(keyy)) {
    Log::Info("------- no \"{}\" stored: nothing pending", keyy);
    return std::nullopt;
  }
  const std::string text = PlayerPrefs::GetString(keyy);
  std::optional<Date::Seconds> t = Date::ParseIso(text);
  if (!t) Log::Warning("------- \"{}\" holds '{}', not a date: nothing pending", keyy, text);
  return t;
}

void NotificationController::StoreTime() const {
  PlayerPrefs::SetString(keyy, Date::LocalIso(lasttime));
}

void NotificationController::GetTimeNSetNotification() {
  const Date::Seconds now = Date::Now();
  if (!PlayerPrefs::HasKey(kFirstTime)) {
    PlayerPrefs::SetString(kFirstTime, "false");
    NoOfNotificationsToSet = TotalNotivationsCount;
    lasttime = currentTime = now;
    SetNotification(NoOfNotificationsToSet);
    // If the callbacks have not run yet, this stores the start time, and the end of the posting
    // chain overwrites it with the last accepted send time.
    StoreTime();
    return;
  }
  currentTime = now;
  const std::optional<Date::Seconds> stored = StoredTime();
  // An absent or unreadable time counts as nothing pending, so scheduling starts again.
  const double r = stored ? HoursBetween(*stored, now) : 0;
  if (stored) lasttime = *stored;
  if (r / duration > 1) {
    const auto R = static_cast<long long>(std::nearbyint(r));  // halves to even
    const long long m = R % duration;
    const long long extra = m != 0 ? duration - m : 0;
    // Free places in the set. With duration 48, a set of 3 and r = 60, m is 12, extra is 36 and
    // count is (144 - 60) / 48 = 1. lasttime then becomes now + 96 - 36 = 60 hours ahead, where
    // the set already ended, and the one new reminder goes 48 hours after it.
    const long long count =
        (static_cast<long long>(duration) * TotalNotivationsCount - static_cast<long long>(r)) /
        duration;
    // A stored time beyond the whole span, as after the clock was set back, makes the count
    // negative; it is held at 0, so SetNotification posts nothing and the stored time stays as it
    // was.
    NoOfNotificationsToSet =
        static_cast<int>(std::clamp<long long>(count, 0, TotalNotivationsCount));
    lasttime = now + Hours(duration * (TotalNotivationsCount - NoOfNotificationsToSet)) -
               std::chrono::hours{extra};
    SetNotification(NoOfNotificationsToSet);
  } else if (r <= 0) {
    NoOfNotificationsToSet = TotalNotivationsCount;
    lasttime = currentTime = now;
    SetNotification(NoOfNotificationsToSet);
  }
}

std::string NotificationController::BuildRequest(int slot, const std::string& playerId,
                                                 Date::Seconds sendAt) const {
  nlohmann::ordered_json j;
  j["contents"] = {{"en", LocalNotifications[static_cast<std::size_t>(slot)]}};
  j["include_player_ids"] = nlohmann::ordered_json::array({playerId});
  j["send_after"] = Date::UniversalFull(sendAt);
  const auto s = static_cast<std::size_t>(slot);
  // The gift list may be shorter than the text list; slots past its end are sent without coins.
  // The amount travels as decimal text, which HandleNotificationOpened parses back with
  // PositiveWhole.
  if (s < RewardTypeList.size() && RewardTypeList[s] == RewardType::Coins) {
    if (s < RewardCoins.size())
      j["data"] = {{"coins", std::to_string(RewardCoins[s])}};
    else
      Log::Warning("------- notification slot {} is a coin gift without coins; sent without", s);
  }
  return j.dump();
}

// Posts one reminder and, when it is accepted, calls itself with the count less one. The posts
// must not overlap, because each takes its time from lasttime and its text from the stored slot,
// and both move on only after a success.
void NotificationController::SetNotification(int NotificationsCount) {
  // A count of 0 posts nothing: the rolling set is full (or the clock went back).
  if (NotificationsCount <= 0) return;
  if (LocalNotifications.empty()) {
    Log::Warning("------- no notification texts; nothing scheduled");
    return;
  }
  Handle<NotificationController> self(this);
  PushService::IdsAvailable(
      [self, NotificationsCount](const std::string& playerId, const std::string& pushToken) {
        NotificationController* c = self.Get();
        if (!c) return;
        if (pushToken.empty()) {
          Log::Warning("Error Device not recognised");
          return;
        }
        c->nextTime = lasttime + Hours(c->duration);
        // The distance is measured from the start of scheduling and then added to the present
        // moment. For a fresh set with duration 48 the first reminder lies 48 hours ahead, the
        // second 96.
        const auto ahead = c->nextTime - currentTime;
        int slot = PlayerPrefs::GetInt(kLastUsedId, 0);
        // The stored slot may come from a start with more texts; one outside the present list
        // begins again at 0, which keeps the index in BuildRequest valid.
        if (slot < 0 || slot >= static_cast<int>(c->LocalNotifications.size())) slot = 0;
        c->NotificationIndex = slot;
        const std::string request = c->BuildRequest(slot, playerId, Date::Now() + ahead);
        PushService::PostNotification(request,
                                      [self, NotificationsCount](bool ok, const std::string& why) {
                                        NotificationController* c = self.Get();
                                        if (!c) return;
                                        if (!ok) {
                                          Log::Warning("Notification Falied to post: {}", why);
                                          // Keeps the time of the last accepted reminder, so the
                                          // next start counts from there. The slot has not moved
                                          // either, so the same text is tried again.
                                          c->StoreTime();
                                          return;
                                        }
                                        c->GoToNextNotification();
                                        lasttime = c->nextTime;
                                        const int left = NotificationsCount - 1;
                                        if (left > 0)
                                          c->SetNotification(left);
                                        else
                                          c->StoreTime();
                                      });
      });
}

void NotificationController::GoToNextNotification() {
  NotificationIndex++;
  // With three texts the slots run 0, 1, 2, 0. The stored value lets the next start carry on with
  // the following text.
  if (NotificationIndex >= static_cast<int>(LocalNotifications.size())) NotificationIndex = 0;
  PlayerPrefs::SetInt(kLastUsedId, NotificationIndex);
}

void NotificationController::HandleNotificationOpened(const PushNotification& result) {
  auto it = result.additionalData.find("coins");
  if (it != result.additionalData.end()) {
    if (std::optional<int> coins = PositiveWhole(it->second)) {
      // Leaving here skips the clearing below, which would remove a notification whose coins have
      // not been saved. One without coins, or with an unreadable amount, is still cleared.
      if (!PayOnce(result, *coins)) return;
    } else {
      Log::Warning("------- notification coins '{}' are not a positive whole number; skipped",
                   it->second);
    }
  }
  PushService::ClearNotifications();
}

// The coins go into the progress file and the tray is cleared in the services file: two files,
// two writes. A process killed between them leaves the notification in the tray, already paid.
// So the pay-out carries the notification's mark in the same write, and a marked one is not
// paid again. Marks of notifications no longer in the tray are dropped as the next one is paid.
// False when the pay-out did not reach the file: the notification stays in the tray for a later
// start to pay.
bool NotificationController::PayOnce(const PushNotification& n, int coins) {
  // The send time is part of the mark, so the same id sent at another time counts as a different
  // gift.
  const std::string mark = n.id + " " + n.sendAfter;
  std::vector<std::string> tray;
  for (const PushNotification& t : PushService::Tray()) tray.push_back(t.id + " " + t.sendAfter);
  std::string kept;
  std::istringstream paid(PlayerPrefs::GetString(kPaidKey));
  for (std::string line; std::getline(paid, line);) {
    if (line == mark) {
      Log::Warning("------- notification {} was paid already; its {} coins are not paid again",
                   n.id, coins);
      // True although nothing was paid now: the coins are already in the progress file, so the
      // caller may clear the tray.
      return true;
    }
    if (std::find(tray.begin(), tray.end(), line) != tray.end()) kept += line + "\n";
  }
  PlayerPrefs::Batch batch;
  Upgradepage::Addcash(coins, batch).SetString(kPaidKey, kept + mark + "\n");
  const bool saved = batch.Commit();
  if (!saved)
    Log::Warning("------- notification {}: its {} coins were not saved; it stays in the tray", n.id,
                 coins);
  else
    Log::Info("------- notification paid {} coins", coins);
  if (CoinsAdded) CoinsAdded(coins, RewardDescType::WatchVideo, ts::RewardType::Coins);
  return saved;
}

void NotificationController::HandleNotificationReceived(const PushNotification& notification) {
  // Arrival only leaves a log line; coins are paid when the notification is opened.
  Log::Info("------- notification received: {}", notification.body);
}

}  // namespace ts
