// SPDX-License-Identifier: MIT
// The coordinator's and the prompts' own values before any remote document arrives, and the
// stand-in advert networks' behaviour: one row, data/publisher/coordinator.json, which
// data/README.md lists field by field with its unit.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/color.h"
#include "publisher/adsettings.h"

namespace ts {

// One of the three advert networks, all served by our own house adverts.
struct AdNetworkRow {
  std::string name;
  double fillRate = 1;        // share of loads that end with an advert, 0..1
  double loadSecondsMin = 1;  // real seconds a load takes, drawn between min and max
  double loadSecondsMax = 3;
  double retrySeconds = 30;  // real seconds before a network that loads on its own tries again
};

// A house advert: one of the game's own features, shown by the stand-in networks in turn.
struct HouseAdvertRow {
  std::string title, body;
  Color colour;  // the advert's backdrop
};

struct CoordinatorDefaults {
  GameCategory Game_Category = GameCategory::Racing;
  std::string ApplicationIdentifier = "org.throttlestorm.game";
  int WelcomeGiftReward = 1000;         // coins
  int RewardToWatchAnotherVideo = 500;  // coins
  int RateCoins = 500;                  // coins
  int ShareCoins = 300;                 // coins
  float menuAdDelay = 1;                // seconds before the menu advert popup shows
  float PopUpDelayTime = 1;             // seconds from a race result to its prompt
  float MenuWaitSeconds = 8;            // seconds the loader waits for the menu advert picture
  int AdDelay = 90;                     // least seconds between two interstitials
  float LcAdDelay = 1.5f, LfAdDelay = 1.5f, PreLfAdDelay = 0.5f;  // seconds
  float LsAdDelay = 1, UpgradeAdDelay = 1;                        // seconds
  std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
  std::vector<int> RotationAdsList{1, 2, 3};
  std::vector<int> RotationVideoAdsList{1, 2, 3};
  std::string ShareUrl = "https://throttlestorm.example/share";
  std::string RateDesc, ShareDesc, WelcomeGiftDesc;  // texts shown when no document gives one
  std::string StoreLink = "https://store.example/details?id=";  // + ApplicationIdentifier
  std::string FacebookLink, YoutubeLink, TwitterLink, InstagramLink;
  // The stand-in networks, by network code 1, 2, 3.
  std::array<AdNetworkRow, 3> networks;
  double InterstitialCloseSeconds = 3;  // real seconds before an interstitial may be closed
  double VideoSeconds = 15;             // real seconds a rewarded clip runs
  double VideoSkipSeconds = 5;          // real seconds before its skip button shows
  std::vector<HouseAdvertRow> houseAdverts;
};

// The coordinator's settings as they stand before any document: the row's values.
inline void ApplyDefaults(const CoordinatorDefaults& d, AdSettings& a) {
  a.RatingPopInLevels.clear();
  a.SharingPopInLevels.clear();
  a.RateCoins = d.RateCoins;
  a.ShareCoins = d.ShareCoins;
  a.RotationAdsList = d.RotationAdsList;
  a.RotationVideoAdsList = d.RotationVideoAdsList;
  a.RateDesc = d.RateDesc;
  a.ShareDesc = d.ShareDesc;
  a.LcAdDelay = d.LcAdDelay;
  a.LfAdDelay = d.LfAdDelay;
  a.PreLfAdDelay = d.PreLfAdDelay;
  a.LsAdDelay = d.LsAdDelay;
  a.UpgradeAdDelay = d.UpgradeAdDelay;
  a.AdDelay = d.AdDelay;
  a.LastAdShownTime = static_cast<float>(-d.AdDelay);
  a.ShareUrl = d.ShareUrl;
  a.AdInPages = d.AdInPages;
}

}  // namespace ts
