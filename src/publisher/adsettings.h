// SPDX-License-Identifier: MIT
// The coordinator's values that the remote configuration tunes, with the values they have before
// any document arrives, and where the two documents are found. The coordinator holds one; the
// configuration reader writes into it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/texture.h"

namespace ts {

enum class GameCategory {
  Driving = 0,
  Simulation = 1,
  Action = 2,
  Racing = 3,
  Casual = 4,
  Tapping = 5,
  Match3 = 6,
  Other = 7,
};

// The folder of both documents under the base location.
inline constexpr std::string_view kPublisherFolder = "ads2018/";

// The menu-advert document's file name for a category ("Driving.xml", ..., "Innovative.xml").
std::string_view MenuAdFileName(GameCategory c);

struct AdSettings {
  // Locations --------------------------------------------------------------------------
  std::string AllCommonUrl;  // the common document
  std::string MenuAdUrl;     // the menu-advert document of the game's category
  // Both locations under `base` (a folder link ending in "/").
  void SetLocations(std::string_view base, GameCategory category);

  // From the common document -----------------------------------------------------------
  std::vector<int> RatingPopInLevels;         // level numbers after which the rate prompt may open
  std::vector<int> SharingPopInLevels;        // level numbers after which the share prompt may open
  int RateCoins = 0;                          // coins for rating (the loader scene sets its own)
  int ShareCoins = 0;                         // coins for sharing (the loader scene sets its own)
  std::vector<int> RotationAdsList{1, 2, 3};  // interstitial rotation, network codes 0..3
  std::vector<int> RotationVideoAdsList{1, 2, 3};  // rewarded-video rotation, network codes
  std::string RateDesc, ShareDesc;                 // prompt body texts
  float LcAdDelay = 0;                             // seconds from a race result to its interstitial
  float LfAdDelay = 0;                             // seconds from a failed race to its interstitial
  float PreLfAdDelay = 0;       // seconds from the resume offer to its interstitial
  float LsAdDelay = 0;          // seconds from the mission list to its interstitial
  float UpgradeAdDelay = 0;     // seconds from the garage to its interstitial
  int AdDelay = 90;             // least seconds between two interstitials
  float LastAdShownTime = -90;  // game-clock seconds of the last interstitial
  std::string ShareUrl;         // the link handed to the share action
  // Page switches: slot k is on when it holds k + 1.
  std::array<int, 6> AdInPages{1, 0, 0, 4, 0, 6};
  std::vector<std::string> MgImgLinkList;  // cross-promotion picture links
  std::vector<std::string> MgLinkToList;   // cross-promotion targets
  std::vector<TexturePtr> MgImgList;       // one per picture link; nullptr until fetched

  // From the menu-advert document ------------------------------------------------------
  std::string MenuAdImgLink;  // the menu advert picture
  std::string MenuAdLinkTo;   // where a tap on the menu advert leads
  std::string MgLink;         // the more-games page
  std::string ExitLink;       // the exit page shown on the back key
  TexturePtr menuAdImg;       // the menu advert picture once fetched

  // The most pixels each remote picture is kept at (across, up), set by whoever builds the
  // places they are shown; 0: as fetched. A larger picture is scaled down as it is decoded.
  int MenuAdPictureWidth = 0, MenuAdPictureHeight = 0;
  int MgPictureWidth = 0, MgPictureHeight = 0;
};

}  // namespace ts
