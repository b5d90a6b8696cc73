// The publisher layer's designer values (data/publisher/*.json): the reminder notifications,
// the push application ids, the social pages, the play-games ids and the bridge's store page.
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

struct SocialRow {
  int coins = 0;     // paid for following
  std::string link;  // the game's page on the service
};

struct PublisherSettings {
  std::vector<ReminderRow> reminders;
  int TotalNotivationsCount = 1;
  int duration = 48;                     // hours between two reminders
  std::array<std::string, 8> pushAppIds;  // by GameCategory value
  std::array<SocialRow, 4> social;        // Facebook, YouTube, Twitter, Instagram
  std::vector<int> UnlockAchievementsInLvls;  // at most ten
  std::array<std::string, 10> achievements;   // 18-character ids
  std::array<std::string, 10> achievementNames;
  std::string leaderboard;                    // 18-character id
  std::string ApplicationIdentifier;
  std::string StorePagePrefix;  // an application's store page is this followed by its id
};

}  // namespace ts
