// SPDX-License-Identifier: MIT
// Keeps a rolling set of reminder notifications scheduled `duration` hours apart on the push
// service, some carrying a coin gift, and pays the coins of one the player opens. Scheduling
// runs once per start, when the remote configuration has started the push service.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/date.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/push.h"
#include "publisher/admanager.h"
#include "publisher/adsettings.h"
#include "publisher/services.h"

namespace ts {

class NotificationController : public Component, public NotificationsLink {
 public:
  static Handle<NotificationController> instance;
  static constexpr const char* keyy = "NotificationTime";
  static Date::Seconds lasttime;     // when the last notification scheduled so far arrives
  static Date::Seconds currentTime;  // when this start's scheduling began

  enum class RewardType { None = 0, Coins = 1 };

  // Scene settings, set by the builder ---------------------------------------------------
  std::vector<std::string> LocalNotifications;  // message text of each slot
  std::vector<RewardType> RewardTypeList;       // gift kind of each slot
  std::vector<int> RewardCoins;                 // coins of each slot (kind Coins)
  int duration = 48;                            // hours between two notifications
  int TotalNotivationsCount = 1;                // size of the rolling set
  GameCategory Game_Category = GameCategory::Racing;
  // The built-in push application id of each category (36 characters), by category value.
  std::array<std::string, 8> CategoryAppIds;
  // Shows the coins-added popup for an opened notification's coins, once they are paid; unset,
  // they are paid without it.
  std::function<void(int coins, RewardDescType desc, ts::RewardType type)> CoinsAdded;
  // The stored key of the notifications paid whose tray entry may still be there: one mark
  // (id and send time) a line.
  static constexpr const char* kPaidKey = "PaidNotifications";

  // Run-time state -------------------------------------------------------------------------
  std::string PushAppID;  // from the remote configuration; empty: the category's own
  std::string PushSenderID;
  int NotificationIndex = 0;
  Date::Seconds nextTime;
  int NoOfNotificationsToSet = 0;

  void Awake() override;
  void OnDestroy() override;

  // The remote configuration's push identifiers (application id, sender project id).
  void SetPushIdentifiers(const std::string& appId, const std::string& senderId) override;
  void initPushServiceLocally() override;
  void initPushServiceWithId(const std::string& appID);
  void GetTimeNSetNotification();
  void SetNotification(int NotificationsCount);
  void GoToNextNotification();
  void HandleNotificationOpened(const PushNotification& result);
  void HandleNotificationReceived(const PushNotification& notification);

  // The create-notification request of `slot`, sent `hours` after universal now.
  std::string BuildRequest(int slot, const std::string& playerId, Date::Seconds sendAt) const;

 private:
  // The stored "NotificationTime", or nothing (logged) when absent or unreadable.
  std::optional<Date::Seconds> StoredTime() const;
  void StoreTime() const;
  // Pays `coins` for `n` unless it was paid already; false when the pay-out was not saved.
  bool PayOnce(const PushNotification& n, int coins);
};

}  // namespace ts
