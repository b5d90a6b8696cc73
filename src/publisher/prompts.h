// SPDX-License-Identifier: MIT
// The publisher layer's popups and the one place where its rewards become coins: the welcome
// gift, the rate and share prompts, the menu advert, the coins-added popup, the reward callbacks
// and the toasts. Each popup hides itself until it is opened; all live on the coordinator's
// overlay, across scene loads.
#pragma once

#include <array>
#include <deque>
#include <string>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ts {

// Entrances shared by the popups (spring easing): the panel drops in from a local y offset of
// 1000 over 0.4 s; a close button grows from nothing to full size after a delay.
void PanelDropIn(GameObject* panel);
void DelayedCloseButton(GameObject* button, double seconds, double delay);

class WelcomeGiftPage : public Component {
 public:
  static Handle<WelcomeGiftPage> instance;
  Handle<GameObject> PopUp;
  Handle<Button> ClaimBtn;
  Handle<Text> Desc;

  WelcomeGiftPage();
  void Awake() override;
  void Open();
  void claimBtnClick();
  void Close();
  bool showing() const;
};

class RatePage : public Component {
 public:
  static Handle<RatePage> instance;
  // Raised when the player rated or said thank you (nobody in the game listens).
  static UiEvent<> RateSuccessCallBack;
  Handle<GameObject> PopUp;
  std::array<Handle<GameObject>, 5> FillStars;
  Handle<Button> RateBtn, ThankYouBtn;
  Handle<Text> Desc;

  RatePage();
  void Awake() override;
  void Open();
  void StarClick(int StarCount);
  void ThankYouClick();
  void RateClick();
  void Close();
};

class SharePage : public Component {
 public:
  static Handle<SharePage> instance;
  Handle<GameObject> PopUp;
  Handle<Button> CloseBtn;
  Handle<Text> Desc;

  SharePage();
  void Awake() override;
  void Open();
  void ShareClick();
  void Close();
};

class MenuAdPage : public Component {
 public:
  static Handle<MenuAdPage> instance;
  Handle<Image> MenuAdImg;
  Handle<Button> CloseBtn;

  MenuAdPage();
  void Awake() override;
  void Open();
  void showMenuAd();
  void MenuAdClick();
  void SetMenuAdTexture();
  void Close();
};

class CoinsAddedPopUp : public Component {
 public:
  static Handle<CoinsAddedPopUp> instance;
  Handle<GameObject> PopUp;
  Handle<Button> CloseBtn;
  Handle<Text> Desc;        // the title
  Handle<Text> RewardDesc;  // the amount

  CoinsAddedPopUp();
  void Awake() override;
  void Open(int Coins, int rewardType);
  void WatchVideoClick();
  void Close();

 private:
  void OnAnotherVideo(bool rewarded);
};

class CallbacksController : public Component {
 public:
  static Handle<CallbacksController> instance;
  void Awake() override;
  // Pays `coins` into the stored balance; every reward but the welcome gift and another video
  // from the coins-added popup opens that popup.
  void AddCoins(int coins, int rewardDescType, int rewardType);
  // The popup alone, for coins the caller has paid itself.
  void ShowCoinsAdded(int coins, int rewardDescType, int rewardType);
  // A rewarded video with no caller of its own: pays the coordinator's coin reward.
  void VideoRewardCallback(bool isRewarded);
};

// Short messages over everything, one after another, each for a couple of seconds of real time.
class ToastView : public Component {
 public:
  static Handle<ToastView> instance;
  Handle<GameObject> Panel;  // shown while a toast is up
  Handle<Text> Label;
  double seconds = 2;

  void Awake() override;
  void Show(const std::string& msg);
  void Update() override;
  const std::string& current() const { return current_; }

 private:
  std::deque<std::string> queue_;
  std::string current_;
  double left_ = 0;
};

// A picture fetched from the web as a sprite for an image.
Sprite SpriteFromTexture(const TexturePtr& t, const std::string& name);

}  // namespace ts
