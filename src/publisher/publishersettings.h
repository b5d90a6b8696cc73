// SPDX-License-Identifier: MIT
// The publisher layer's designer values (data/publisher/*.json): the reminder notifications,
// the push application ids, the social follow coins and the play-games ids.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "publisher/notificationcontroller.h"

namespace ts {

struct ReminderRow {
  std::string text;
  NotificationController::RewardType kind = NotificationController::RewardType::None;
  int coins = 0;  // coins of a Coins reminder
};

struct PublisherSettings {
  std::vector<ReminderRow> reminders;
  int TotalNotivationsCount = 1;
  int duration = 48;                      // hours between two reminders
  std::array<std::string, 8> pushAppIds;  // by GameCategory value
  std::array<int, 4> social{};  // coins for following: Facebook, YouTube, Twitter, Instagram
  std::vector<int> UnlockAchievementsInLvls;  // at most ten
  std::array<std::string, 10> achievements;   // 18-character ids
  std::array<std::string, 10> achievementNames;
  std::string leaderboard;  // 18-character id
};

}  // namespace ts
