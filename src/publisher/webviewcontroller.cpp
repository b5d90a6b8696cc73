// SPDX-License-Identifier: MIT
#include "publisher/webviewcontroller.h"

#include <cctype>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/web.h"
#include "platform/webview.h"

namespace ts {

// Exchanges named calls with the native web view, answers the back key and makes the first-start
// switch to full screen. WebViewController sends requests out and, from Start on, routes replies
// to its methods by name. Its two flags record which native page is open; ExitPopUp reads them on
// a back press to choose between that page and the local popup.
Handle<WebViewController> WebViewController::instance;
Handle<ExitPopUp> ExitPopUp::instance;

// Native bridge ------------------------------------------------------------------------------

void WebViewController::Awake() {
  instance = this;
}

void WebViewController::OnDestroy() {
  // Clears the handle only if it still points here, so a newer controller that has registered
  // itself stays reachable.
  if (instance == this) instance.Reset();
  WebView::SetReceiver(nullptr);
}

void WebViewController::Start() {
  WebView::CallStatic("SetToastObj");
  Handle<WebViewController> self(this);
  // The receiver is stored outside this object, so it captures a handle and drops a message that
  // arrives after the controller is gone.
  WebView::SetReceiver([self](const std::string& method, const std::string& arg) {
    WebViewController* c = self.Get();
    if (!c) return;
    if (method == "OpenLink")
      c->OpenLink(arg);
    else if (method == "ExitApp")
      c->ExitApp(arg);
    else if (method == "onNativeHideWebView")
      c->onNativeHideWebView(arg);
    else
      Log::Warning("------- web view: no callback '{}'", method);
  });
}

void WebViewController::LoadDummyUrls() {
  WebView::CallStatic("LoadDummyExitView", {Link(&AdSettings::ExitLink)});
  WebView::CallStatic("LoadDummyMoreGamesView", {Link(&AdSettings::MgLink)});
}

void WebViewController::ShowMoreGames() {
  WebView::CallStatic("showMoreGamesView", {Link(&AdSettings::MgLink), ApplicationIdentifier});
  showWebView = true;
}

void WebViewController::ShowToastMsg(const std::string& msg) {
  WebView::CallStatic("ShowToastMessage", {msg});
}

// Closes one page per press, the more-games page before the exit page, and opens the exit page
// only when neither flag is set.
void WebViewController::BackPressedAction() {
  if (showWebView) {
    WebView::CallStatic("hideWebView");
    showWebView = false;
  } else if (showExitView) {
    WebView::CallStatic("hideWebView");
    showExitView = false;
  } else {
    WebView::CallStatic("showExitView", {Link(&AdSettings::ExitLink), ApplicationIdentifier});
    showExitView = true;
  }
}

void WebViewController::FacebookShare(const std::string& link) {
  WebView::CallStatic("FBShare", {link});
}

void WebViewController::ShareIt(const std::string& description) {
  WebView::CallStatic("shareIt", {description});
}

bool WebViewController::LooksLikeApplicationId(const std::string& str) {
  if (str.empty()) return false;
  // unsigned char matters: isalnum is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes. "org.demo_2" passes, while "a/b" fails at the slash.
  for (unsigned char ch : str)
    if (!std::isalnum(ch) && ch != '.' && ch != '_') return false;
  return true;
}

// The argument comes from the native page, so it is only ever used as an identifier appended to
// StorePagePrefix, not as an address of its own.
void WebViewController::OpenLink(const std::string& str) {
  if (!LooksLikeApplicationId(str)) {
    Log::Warning("------- web view: '{}' is not an application identifier; not opened", str);
    return;
  }
  Web::OpenURL(StorePagePrefix + str);
}

void WebViewController::ExitApp(const std::string&) {
  Device::Quit();
}

// The native side has closed its page itself. Clearing both flags keeps the next back press from
// trying to hide a page that is no longer there.
void WebViewController::onNativeHideWebView(const std::string&) {
  showWebView = false;
  showExitView = false;
}

// Back key -------------------------------------------------------------------------------------

void ExitPopUp::OnDestroy() {
  if (instance == this) instance.Reset();
}

void ExitPopUp::Update() {
  if (Input::BackPressed()) BackPressed();
}

void ExitPopUp::BackPressed() {
  const bool online = Reachable ? Reachable() : Web::IsReachable();
  WebViewController* web = WebViewController::instance.Get();
  const bool native_open = web && (web->showWebView || web->showExitView);
  // Another page may own the back key, but only while nothing of ours is open; an open popup or
  // native page must still be closable.
  if (!isNativeExtiOpened && !native_open && OwnsBackKey && !OwnsBackKey()) return;
  // An open local popup is excluded, so going online while it shows does not put the native exit
  // page over it.
  if (online && !isNativeExtiOpened && Ads && !Ads->ExitLink.empty() && web) {
    web->BackPressedAction();
    return;
  }
  // The connection dropped while a native page was open. One flag is set, so BackPressedAction can
  // only hide here, not open a page.
  if (!online && web && (web->showWebView || web->showExitView)) {
    web->BackPressedAction();
    return;
  }
  if (isNativeExtiOpened)
    HidePopUp();
  else
    ShowPopUp();
}

void ExitPopUp::ShowPopUp() {
  isNativeExtiOpened = true;
  if (!PopUp) return;
  PopUp->SetActive(true);
  // The panel drops in from 1000 above, as the reward popups do.
  const Vec3 rest = PopUp->transform().localPosition();
  PopUp->transform().SetLocalPosition({rest.x, rest.y + 1000, rest.z});
  TweenOptions drop;
  drop.time = 0.4;
  drop.ease = Ease::Spring;
  drop.local = true;
  // Runs on real time, so the drop does not depend on the game's time scale.
  drop.real_time = true;
  Tween::MoveTo(*PopUp, rest, drop);
  for (GameObject* b : {YesBtn, NoBtn})
    if (b) b->transform().SetLocalScale({1, 1, 1});
}

// Clears the flag even without a popup object, so that the next back press starts from the closed
// state.
void ExitPopUp::HidePopUp() {
  isNativeExtiOpened = false;
  if (!PopUp) return;
  Tween::Stop(*PopUp);
  PopUp->SetActive(false);
}

void ExitPopUp::YesClick() {
  Device::Quit();
}

void ExitPopUp::NoClick() {
  HidePopUp();
}

// Full screen ----------------------------------------------------------------------------------

void FullScreenController::Awake() {
  Bind("SwitchOn", &FullScreenController::SwitchOn);
  // A nonzero flag means an earlier start completed the switch, so this one leaves the screen mode
  // alone.
  if (PlayerPrefs::GetInt("EnableFullScreen", 0) != 0) return;
  if (!Device::windowModeChosen()) Screen::SetFullScreen(false);
  Invoke("SwitchOn", 1);
}

// Checks the player's choice again, as it may have been made since Awake. The flag is written here
// and not in Awake, so quitting before the timer fires repeats the switch at the next start.
void FullScreenController::SwitchOn() {
  if (!Device::windowModeChosen()) Screen::SetFullScreen(true);
  PlayerPrefs::SetInt("EnableFullScreen", 1);
}

}  // namespace ts
