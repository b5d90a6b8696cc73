// SPDX-License-Identifier: MIT
// The bridge to the native web-view pages (exit page, more-games page, toasts, sharing) and what
// sits on the menu scene beside it: the back key's exit handling and the first-start switch to
// full screen.
#pragma once

#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/object.h"
#include "publisher/adsettings.h"

namespace ts {

class WebViewController : public Component {
 public:
  static Handle<WebViewController> instance;

  // Scene settings, set by the builder ---------------------------------------------------
  AdSettings* Ads = nullptr;  // ExitLink and MgLink
  std::string ApplicationIdentifier = "org.throttlestorm.game";
  // The platform store's page of an application, this followed by its identifier.
  std::string StorePagePrefix;

  // Run-time state -------------------------------------------------------------------------
  bool showWebView = false;   // the more-games page is open
  bool showExitView = false;  // the exit page is open

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadDummyUrls();
  void ShowMoreGames();
  void ShowToastMsg(const std::string& msg);
  void BackPressedAction();
  void FacebookShare(const std::string& link);
  void ShareIt(const std::string& description);

  // Callbacks from the native side, by method name.
  void OpenLink(const std::string& str);
  void ExitApp(const std::string& str);
  void onNativeHideWebView(const std::string& str);

  // An application identifier: letters, digits, dots and underscores.
  static bool LooksLikeApplicationId(const std::string& str);

 private:
  std::string Link(std::string AdSettings::*field) const { return Ads ? Ads->*field : ""; }
};

// The back key in the menu scene: the native exit page while online, else the local quit popup.
class ExitPopUp : public Component {
 public:
  static Handle<ExitPopUp> instance;

  // Scene settings, set by the builder ---------------------------------------------------
  GameObject* PopUp = nullptr;
  GameObject* YesBtn = nullptr;
  GameObject* NoBtn = nullptr;
  AdSettings* Ads = nullptr;  // ExitLink
  // The network is reachable (the coordinator's check); unset: the web service's.
  std::function<bool()> Reachable;
  // The back key is this one's to answer (the main page shows; another page's back key goes
  // back to the page before). Unset: always. An open popup or native page always answers.
  std::function<bool()> OwnsBackKey;

  // Run-time state -------------------------------------------------------------------------
  bool isNativeExtiOpened = false;  // the local popup is open

  void Awake() override { instance = this; }
  void OnDestroy() override;
  void Update() override;

  // The back key's rules, as if it went down this frame.
  void BackPressed();
  void YesClick();
  void NoClick();

 private:
  void ShowPopUp();
  void HidePopUp();
};

// At the first start the game switches to full screen a second after it began, once; a window
// mode the player chose wins, and the stored flag is written either way.
class FullScreenController : public Component {
 public:
  void Awake() override;
  void SwitchOn();
};

}  // namespace ts
