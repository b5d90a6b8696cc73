// SPDX-License-Identifier: MIT
// What the stand-in services show on screen, over every scene: the notification tray (on the
// menu), the sign-in dialog, the achievements and leaderboard screens, the web-view pages (exit,
// more games, share) and the toast line. Each panel follows its service's state every frame;
// its buttons answer the service as the real one's would.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/ui.h"

namespace ts::content {

// One entry of the more-games page: a promoted application and its picture's colour.
struct MoreGamesEntry {
  std::string title;
  std::string applicationId;
};

class ServicesOverlay : public Component {
 public:
  static Handle<ServicesOverlay> instance;

  // Scene settings, set by the builder ---------------------------------------------------
  GameObject* Tray = nullptr;
  std::vector<Text*> TrayTexts;
  std::vector<GameObject*> TrayButtons;
  GameObject* SignIn = nullptr;
  GameObject* Achievements = nullptr;
  Text* AchievementsText = nullptr;    // the names
  Text* AchievementsStates = nullptr;  // locked, or when unlocked
  GameObject* Leaderboard = nullptr;
  Text* LeaderboardText = nullptr;
  GameObject* ExitPage = nullptr;
  GameObject* MoreGamesPage = nullptr;
  GameObject* SharePage = nullptr;
  Text* ShareText = nullptr;
  GameObject* Toast = nullptr;
  Text* ToastText = nullptr;
  std::vector<std::string> AchievementNames;  // by achievement position
  // The more-games page's entries, asked each time the page opens (the configuration may
  // name them after the overlay was built).
  std::function<std::vector<MoreGamesEntry>()> MoreGamesEntries;
  // The tray shows only in this scene (the menu).
  std::string TrayScene;

  void Awake() override { instance = this; }
  void Update() override { Sync(); }
  // Every panel as its service now stands.
  void Sync();

 private:
  void ShowMoreGames();
  std::string shown_achievements_, shown_scores_;
  std::vector<GameObject*> more_games_;
};

// Builds the overlay (kept across scene loads) unless one exists.
ServicesOverlay* BuildServicesOverlay(std::function<std::vector<MoreGamesEntry>()> moreGames);

}  // namespace ts::content
