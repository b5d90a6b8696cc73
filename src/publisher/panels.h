// SPDX-License-Identifier: MIT
// Two small panels of the menu and results pages: the social follow panel, which offers one
// service at a time and pays coins for following the game there, and the cross-promotion panel,
// which shows one promoted game per opening, rotating between starts.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "publisher/adsettings.h"

namespace ts {

class SocialBtnsController : public Component {
 public:
  static Handle<SocialBtnsController> instance;
  // Service index: 0 Facebook, 1 YouTube, 2 Twitter, 3 Instagram.
  static constexpr std::array<const char*, 4> kUsedKeys{"FacebookUsed", "YoutubeUsed",
                                                        "TwitterUsed", "InstagramUsed"};

  // Scene settings, set by the builder ---------------------------------------------------
  GameObject* FacebookBtn = nullptr;
  GameObject* YoutubeBtn = nullptr;
  GameObject* TwitterBtn = nullptr;
  GameObject* InstagramBtn = nullptr;
  Text* FBCoinsTxt = nullptr;
  Text* YoutubeCoinsTxt = nullptr;
  Text* TwitterCoinsTxt = nullptr;
  Text* InstagramCoinsTxt = nullptr;
  int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
  // The coordinator's follow action for a service (FBLike, YoutubeSubscribe, ...): opens the
  // page, stores the flag and pays the coins.
  std::function<void(int service, int rewardCoins)> Follow;

  // Run-time state -------------------------------------------------------------------------
  int BtnType = 0;
  bool IsFoundPossibility = false;

  void Awake() override { instance = this; }
  void OnEnable() override { Open(); }
  void OnDestroy() override;

  void Open();
  void Close();
  void hideAllBtns();
  void GetBtnDisplay();
  void FacebookBtnClick() { Click(0); }
  void YoutubeBtnClick() { Click(1); }
  void TwitterBtnClick() { Click(2); }
  void InstagramBtnClick() { Click(3); }
  // The service whose button shows, or -1.
  int ShownService() const;

 private:
  std::array<GameObject*, 4> Buttons() const {
    return {FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn};
  }
  int Coins(int service) const;
  void Click(int service);
};

class LCMoreGames : public Component {
 public:
  static Handle<LCMoreGames> instance;
  static constexpr std::size_t kButtons = 10;

  // Scene settings, set by the builder ---------------------------------------------------
  std::vector<GameObject*> MGList;  // one button per promoted game
  AdSettings* Ads = nullptr;        // MgImgList and MgLinkToList; nothing shows without them
  // Gives button i its picture (the builder draws it).
  std::function<void(std::size_t i, const TexturePtr& picture)> SetPicture;

  // Run-time state -------------------------------------------------------------------------
  bool IsCreatedMGList = false;
  int MgListCount = 0;

  void Awake() override { instance = this; }
  void OnDestroy() override;

  void CreateMGList(int count);
  void Open();
  void SetMGList();
  void MGBtnClick(int index);
  void Close();
  // The button that shows, or -1.
  int ShownIndex() const;
};

}  // namespace ts
