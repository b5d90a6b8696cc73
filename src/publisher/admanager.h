// SPDX-License-Identifier: MIT
// What scenes ask of the advert and prompt coordinator. `AdManager` is made in the loader scene
// and lives across scene loads; every page reaches it through `AdManager::instance` and tests the
// handle first, so a menu or race opened without the loader (a `sim` run, a test) runs without
// adverts, prompts or scores. It runs the start-up flow (welcome gift, menu scene, menu advert),
// decides per page whether and when an interstitial shows, rotates interstitials and rewarded
// videos over the three networks of the ad adapter, and opens the rate and share prompts.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "publisher/adsettings.h"
#include "publisher/coordinator_defaults.h"
#include "publisher/services.h"
#include "publisher/xmlreader.h"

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
  Following = 6,  // a follow on a social service (its popup must not thank for sharing)
};

// Receives true when the video played to its end and earned its reward.
using RewardVideoCallback = std::function<void(bool rewarded)>;

// A video callback that runs only while `owner` lives: a page gone by the time its video closes
// (the race scene left while a video that never became ready was waited for) is dropped with a
// log line instead of being called on a dead object.
template <class T>
RewardVideoCallback LiveCallback(T* owner, void (T::*fn)(bool)) {
  Handle<T> h(owner);
  return [h, fn](bool rewarded) {
    if (T* live = h.Get())
      (live->*fn)(rewarded);
    else
      Log::Info("------- video result dropped: the page that asked for it is gone");
  };
}

// What the layer did in this run, for the sim report.
struct PublisherTally {
  std::array<int, 4> interstitials{};  // shown, by network code (0: an empty slot)
  int videos_shown = 0, videos_rewarded = 0;
  std::vector<std::string> prompts;  // popups opened, by class name, in order
  std::vector<std::string> toasts;   // their texts, in order
  std::vector<std::string> links_opened;
};

class AdManager : public Component, public XMLReaderHost {
 public:
  // The live coordinator, or not live when the loader scene never ran.
  static Handle<AdManager> instance;

  // Scene settings, set by the builder ---------------------------------------------------
  const CoordinatorDefaults* Defaults = nullptr;  // the built-in values; required
  Handle<GameObject> Loading;                     // the loader's loading overlay
  GameCategory Game_Category = GameCategory::Racing;
  float menuAdDelay = 1;      // seconds before the menu advert popup shows
  float PopUpDelayTime = 1;   // seconds between a race result and its prompt
  float MenuWaitSeconds = 8;  // seconds the loader waits for the menu advert picture
  int WelcomeGiftReward = 0;
  int RewardToWatchAnotherVideo = 0;
  AdSettings Ads;  // the values the remote configuration tunes

  // Run-time state -------------------------------------------------------------------------
  bool IsMenuAdOpened = false;
  int SessionCount = 0;  // app starts before this one
  int AdIndexAtRAdsList = -1, AdIndexAtVideoRAdsList = -1;
  int RotationAdCheckCount = 0, RotationVideoAdCheckCount = 0;
  int VideoRewardCoins = 0, VideoRewardType = 0;
  bool IsMenuLoaded = false;
  RewardVideoCallback RewardSuccessEvent;
  PublisherTally tally;

  // The rest of the publisher layer, plugged in as it is made.
  ServiceLink<PlayGamesLink> playGames;
  ServiceLink<PanelsLink> panels;
  ServiceLink<NotificationsLink> notifications;

  AdManager();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Start-up.
  void LoadFirstScene();
  void OpenMenuScene(float waitTime, bool IsFromXml) override;

  // A page event: menu start (Menu, 1, 0), mission list (LvlSelection, mission, 0), garage
  // (Upgrade, 1, 0), race start (InGame, races this process, 0), race result (LC, races this
  // process, distance rounded up), resume offer (PreLF, 1, 0).
  virtual void RunActions(PageType CurrentPage, int LvlNo, int score);
  // A rewarded video whose result goes to the callback. A callback whose page has gone by the
  // time the video closes must not run: pass one that checks its own object (LiveCallback).
  virtual void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
  // A rewarded video paying `coins` of RewardType `type` through the reward popups.
  virtual void ShowRewardVideo(int coins, int type);
  // The ad adapter's report when a rewarded video closes.
  void VideoWatchedSuccessfully(bool isRewarded);

  // Leaderboard and achievements (the play-games service).
  virtual void ShowLeaderBoards();
  virtual void ShowAchievements();
  virtual void SubmitScore(int score);
  virtual void UnlockAchievements(int LvlNo);

  // Cross-promotion, social and toasts.
  virtual void ShowMoreGames();
  virtual void ShowToast(const std::string& msg);
  virtual void ShowSocialBtns();
  virtual void HideSocialBtns();
  virtual void ShowLCMoreGames();
  virtual void HideLCMoreGames();
  // Follow the game's page on a service: the page opens, the service's "...Used" key is
  // stored, and rewardCoins > 0 are paid 2 s later.
  void FBLike(int rewardCoins);
  void YoutubeSubscribe(int rewardCoins);
  void TwitterFollow(int rewardCoins);
  void InstagramFollow(int rewardCoins);
  // The native bridge shares `ShareUrl`; rewardCoins > 0 are paid 2 s later.
  void FacebookShare(int rewardCoins);
  void ShareIT();

  // Prompts and delayed payments.
  virtual void ShowRatePopUp();
  virtual void ShowSharePopUp();
  virtual void AddCoinsWithDelay(float waitTime, int coins, int TypeofDesc);
  // The prompt rule of a race result; true when a prompt was scheduled.
  bool CheckAndDisplayPopUp(int LvlNo);

  // Interstitials and the rotations.
  void RequestAd();
  void RequestAdWithDelay();
  void ShowAd();
  void RequestRewardVideo();
  void SetInitialAdIndex() override;
  void setNextInterstitialAdIndex();
  void setNextVideoAdIndex();
  // The code in a rotation slot; a position outside the list is an empty slot.
  static int Slot(const std::vector<int>& list, int index);

  // Opens a link (store page, menu advert, social page) and counts it.
  void OpenLink(const std::string& url);

  // One popup at a time: a popup (prompt, menu advert, coins added) that would open over
  // another one on screen (those, an advert, the play-games dialog or a web page) waits here and
  // opens once the screen is free, in the order they came.
  bool PopupShowing(const Component* except = nullptr) const;
  // True when `open` was queued because another popup shows; the caller then opens nothing now.
  bool WaitTurn(const Component* self, std::function<void()> open);
  std::size_t queuedPopups() const { return popup_queue_.size(); }
  void Update() override;

  // What the configuration reader asks of the coordinator and the panels.
  bool IsWelcomeGiftShowing() const override;
  void SetMenuAdTexture(const TexturePtr& picture) override;
  void LoadDummyUrls() override;
  bool IsMGListCreated() const override;
  void CreateMGList(int count) override;
  void SetPushIdentifiers(const std::string& appId, const std::string& senderId) override;
  void initPushServiceLocally() override;

 private:
  void Follow(const std::string& link, const char* key, int rewardCoins);
  // Shows the video of the network in the video rotation's current slot and advances it.
  void ShowVideoOfCurrentSlot();
  Routine OpenMenuSceneAfter(float waitTime);
  Routine PayAfter(float waitTime, int coins, int TypeofDesc);
  void SceneLoaded(int number);
  static void Advance(const std::vector<int>& list, int& index, int& checks);

  int scene_loaded_token_ = 0;
  std::vector<RoutineId> menu_waits_;
  std::deque<std::function<void()>> popup_queue_;
};

}  // namespace ts
