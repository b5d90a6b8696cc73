// What scenes ask of the advert and prompt coordinator. `AdManager` is made in the loader scene
// and lives across scene loads; every page reaches it through `AdManager::instance` and tests the
// handle first, so a menu or race opened without the loader (a `sim` run, a test) runs without
// adverts, prompts or scores. The publisher layer supplies the object; pages only see these calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

// The moments at which pages call in. `LC` is a race result, `LF` a failed race, `PreLF` the
// resume offer after a crash.
enum class PageType : std::int32_t {
  Menu = 0,
  LvlSelection = 1,
  Upgrade = 2,
  InGame = 3,
  LC = 4,
  LF = 5,
  PreLF = 6,
};

enum class RewardType : std::int32_t {
  WelcomeGift = 0,
  Coins = 1,
  DoubleCoins = 2,
  Resume = 3,
  WatchVideoAgain = 4,
};

enum class RewardDescType : std::int32_t {
  WelcomeGift = 0,
  WatchVideo = 1,
  Sharing = 2,
  Rating = 3,
  Notification = 4,
  Other = 5,
};

// Receives true when the video played to its end and earned its reward.
using RewardVideoCallback = std::function<void(bool rewarded)>;

class AdManager : public Component {
 public:
  // The live coordinator, or not live when the loader scene never ran.
  static Handle<AdManager> instance;

  // A page event: menu start (Menu, 1, 0), mission list (LvlSelection, mission, 0), garage
  // (Upgrade, 1, 0), race start (InGame, races this process, 0), race result (LC, races this
  // process, distance rounded up), resume offer (PreLF, 1, 0).
  virtual void RunActions(PageType CurrentPage, int LvlNo, int score) = 0;
  // A rewarded video whose result goes to the callback. A callback whose page has gone by the
  // time the video closes must not run: pass one that checks its own object.
  virtual void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) = 0;
  // A rewarded video paying `coins` of RewardType `type` through the reward popups.
  virtual void ShowRewardVideo(int coins, int type) = 0;

  // Leaderboard and achievements.
  virtual void ShowLeaderBoards() = 0;
  virtual void ShowAchievements() = 0;
  virtual void SubmitScore(int score) = 0;
  virtual void UnlockAchievements(int LvlNo) = 0;

  // Cross-promotion, social and toasts.
  virtual void ShowMoreGames() = 0;
  virtual void ShowToast(const std::string& msg) = 0;
  virtual void ShowSocialBtns() = 0;
  virtual void HideSocialBtns() = 0;
  virtual void ShowLCMoreGames() = 0;
  virtual void HideLCMoreGames() = 0;

  // Prompts and delayed payments.
  virtual void ShowRatePopUp() = 0;
  virtual void ShowSharePopUp() = 0;
  virtual void AddCoinsWithDelay(float waitTime, int coins, int TypeofDesc) = 0;
};

}  // namespace ts
