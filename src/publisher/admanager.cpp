// SPDX-License-Identifier: MIT
#include "publisher/admanager.h"

#include <algorithm>
#include <climits>

#include "platform/playgames.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "platform/stored_number.h"
#include "platform/time.h"
#include "platform/web.h"
#include "platform/webview.h"
#include "publisher/adcontroller.h"
#include "publisher/prompts.h"
#include "publisher/webviewcontroller.h"

namespace ts {

// Carries the game from the loader scene to the menu, then turns page events into timed adverts,
// videos and prompts. Awake copies the settings that Start and everything later rely on; Start
// opens the way to the menu and places both rotations. RunActions schedules work by method name,
// and the shared rotation positions decide which network AdController is asked for. A video's
// result comes back through VideoWatchedSuccessfully. The time stamped by ShowAd spaces the
// interstitials and also tells RequestAd when to load. Popups that find the screen taken wait in a
// queue drained by Update.
Handle<AdManager> AdManager::instance;

namespace {
// Used both to load the menu and to recognise it in SceneLoaded, so it has to match the menu's
// place in the scene list.
constexpr int kMenuSceneNumber = 1;

bool Contains(const std::vector<int>& list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// A forwarded call found nothing plugged in: logged, and nothing else happens.
void Skipped(const char* what) {
  Log::Info("------- {}: that part of the publisher layer is not plugged in; skipped", what);
}
}  // namespace

// Invoke and CancelInvoke find methods by these strings, so a renamed method needs the same change
// here and at each place that schedules it.
AdManager::AdManager() {
  Bind("ShowAd", &AdManager::ShowAd);
  Bind("RequestAdWithDelay", &AdManager::RequestAdWithDelay);
  Bind("ShowRatePopUp", &AdManager::ShowRatePopUp);
  Bind("ShowSharePopUp", &AdManager::ShowSharePopUp);
}

void AdManager::Awake() {
  instance = this;
  if (Defaults) {
    const CoordinatorDefaults& d = *Defaults;
    ApplyDefaults(d, Ads);
    Game_Category = d.Game_Category;
    menuAdDelay = d.menuAdDelay;
    PopUpDelayTime = d.PopUpDelayTime;
    MenuWaitSeconds = d.MenuWaitSeconds;
    WelcomeGiftReward = d.WelcomeGiftReward;
    RewardToWatchAnotherVideo = d.RewardToWatchAnotherVideo;
  }
  // Makes the first due time zero: with an AdDelay of 60, -60 + 60 = 0, so the first interstitial
  // does not have to wait out the spacing.
  Ads.LastAdShownTime = static_cast<float>(-Ads.AdDelay);
  // The hook holds a Handle rather than a bare pointer, so a scene load after this object has died
  // does nothing. OnDestroy needs the token to remove the hook.
  scene_loaded_token_ =
      SceneManager::AddSceneLoaded([h = Handle<AdManager>(this)](const std::string&, int number) {
        if (AdManager* m = h.Get()) m->SceneLoaded(number);
      });
}

void AdManager::OnDestroy() {
  SceneManager::RemoveSceneLoaded(scene_loaded_token_);
  // Another coordinator may have taken over the static handle by now; clearing it then would cut
  // the pages off from the live one.
  if (instance == this) instance.Reset();
}

void AdManager::Start() {
  if (GameObject* l = Loading.Get()) l->SetActive(true);
  LoadFirstScene();
  // A count, never negative; at the top of the stored range it stays there instead of wrapping.
  SessionCount = PlayerPrefs::GetIntInRange("SessionCount", 0, INT_MAX, 0);
  // SessionCount keeps the number of earlier starts while the stored value already includes this
  // one: a stored 4 leaves SessionCount at 4 and writes 5.
  PlayerPrefs::SetInt("SessionCount", SessionCount < INT_MAX ? SessionCount + 1 : SessionCount);
  gameObject().SetName("AdManager");
  SetInitialAdIndex();
}

// Start-up -------------------------------------------------------------------------------

void AdManager::LoadFirstScene() {
  if (GameObject* l = Loading.Get()) l->SetActive(false);
  if (PlayerPrefs::HasKey("IsGotWelcomeGift")) {
    if (IsMenuLoaded) return;
    if (GameObject* l = Loading.Get()) l->SetActive(true);
    // A picture that is already there leaves nothing to wait for. Otherwise the loader stays up
    // for MenuWaitSeconds, unless another call opens the menu sooner.
    OpenMenuScene(Ads.menuAdImg ? 0.0f : MenuWaitSeconds, false);
    return;
  }
  // Written when the gift is offered: a start that ends before the claim never offers it again.
  PlayerPrefs::SetString("IsGotWelcomeGift", "true");
  // An open gift page holds the start-up here, with no menu scheduled by this call. Without a page
  // the method calls itself once: the key was just written, so the second pass takes the branch
  // above and cannot recurse again.
  if (WelcomeGiftPage* g = WelcomeGiftPage::instance.Get())
    g->Open();
  else
    LoadFirstScene();
}

// Several calls may be pending at once, and the first to finish wins. If an 8 s wait is running
// and a call with 0 arrives after 3 s, the menu opens at 3 s and the remaining 5 s are cancelled.
// Only timed waits are recorded, since a zero wait has nothing to cancel.
void AdManager::OpenMenuScene(float waitTime, bool /*IsFromXml*/) {
  if (waitTime <= 0) {
    StartCoroutine(OpenMenuSceneAfter(0));
    return;
  }
  menu_waits_.push_back(StartCoroutine(OpenMenuSceneAfter(waitTime)));
}

Routine AdManager::OpenMenuSceneAfter(float waitTime) {
  if (waitTime > 0) co_await WaitSeconds(waitTime);
  if (IsMenuLoaded) co_return;
  // Whichever comes first opens the menu; the other wait is cancelled.
  for (RoutineId id : menu_waits_) StopCoroutine(id);
  menu_waits_.clear();
  // Set before the load is asked for, so a routine that still gets to run stops at the check above
  // instead of loading the menu twice.
  IsMenuLoaded = true;
  SceneManager::LoadScene(kMenuSceneNumber);
}

void AdManager::SceneLoaded(int number) {
  if (number != kMenuSceneNumber) return;
  if (GameObject* l = Loading.Get()) l->SetActive(false);
  // The flag is set even when no page exists to open, so the menu advert gets one chance per run
  // and later returns to the menu skip it.
  if (Ads.AdInPages[0] == 1 && Ads.menuAdImg && !IsMenuAdOpened) {
    if (MenuAdPage* p = MenuAdPage::instance.Get()) p->Open();
    IsMenuAdOpened = true;
  }
}

// Page events ----------------------------------------------------------------------------

void AdManager::RunActions(PageType CurrentPage, int LvlNo, int score) {
  // A page is switched on when entry i holds i + 1: pages[3] == 4 enables the race result,
  // pages[4] == 5 the resume offer, pages[5] == 6 the failed race. Entries up to index 5 are read,
  // so the list needs at least six.
  const auto& pages = Ads.AdInPages;
  switch (CurrentPage) {
    case PageType::Menu:
      if (PlayGamesLink* p = playGames.Get())
        p->SignInOnce();
      else
        Skipped("play-games sign-in");
      // Loads ahead for the mission list and the garage, which show an interstitial but do not
      // request one themselves.
      if (pages[1] == 2 || pages[2] == 3) RequestAd();
      RequestRewardVideo();
      break;
    case PageType::LvlSelection:
      RequestRewardVideo();
      if (pages[1] == 2) Invoke("ShowAd", Ads.LsAdDelay);
      break;
    case PageType::Upgrade:
      RequestRewardVideo();
      if (pages[2] == 3) Invoke("ShowAd", Ads.LsAdDelay);
      break;
    case PageType::InGame:
      RequestRewardVideo();
      // The race gives the advert time to load; any one of the three ways it can end is reason
      // enough to ask.
      if (pages[3] == 4 || pages[4] == 5 || pages[5] == 6) RequestAd();
      break;
    case PageType::LC:
      CheckAndDisplayPopUp(LvlNo);
      if (pages[3] == 4) Invoke("ShowAd", Ads.LcAdDelay);
      UnlockAchievements(LvlNo);
      if (score > 0) SubmitScore(score);
      break;
    case PageType::LF:
      if (pages[5] == 6) Invoke("ShowAd", Ads.LfAdDelay);
      break;
    case PageType::PreLF:
      if (pages[4] == 5) Invoke("ShowAd", Ads.PreLfAdDelay);
      break;
  }
}

// At most one prompt per result, with rating ahead of sharing. If level 5 is in both lists, the
// rate prompt is scheduled until IsRated stops being "false", and from then on the share prompt. A
// missing key reads as "false", and being offline schedules neither.
bool AdManager::CheckAndDisplayPopUp(int LvlNo) {
  if (!isWifi_OR_Data_Availble()) return false;
  if (Contains(Ads.RatingPopInLevels, LvlNo) &&
      PlayerPrefs::GetString("IsRated", "false") == "false") {
    Invoke("ShowRatePopUp", PopUpDelayTime);
    return true;
  }
  if (Contains(Ads.SharingPopInLevels, LvlNo) &&
      PlayerPrefs::GetString("IsFBShared", "false") == "false") {
    Invoke("ShowSharePopUp", PopUpDelayTime);
    return true;
  }
  return false;
}

// Rotations and interstitials ------------------------------------------------------------

int AdManager::Slot(const std::vector<int>& list, int index) {
  // Code 0 is also what an empty slot holds, so callers need no separate test for a bad position.
  if (index < 0 || index >= static_cast<int>(list.size())) return 0;
  return list[static_cast<std::size_t>(index)];
}

// Moves at least one step, then on past empty slots until checks reaches 3. In {1, 0, 3} from
// index 0 it passes index 1 and stops at 2. If all slots are empty it gives up there and may rest
// on an empty one. The count carries over between calls, so callers zero it first; left at 3, it
// would allow a single step whatever that slot holds.
void AdManager::Advance(const std::vector<int>& list, int& index, int& checks) {
  // A position left outside a list the configuration shortened wraps like the end does.
  const int size = static_cast<int>(list.size());
  do {
    ++checks;
    ++index;
    if (index >= size) index = 0;
  } while (Slot(list, index) == 0 && checks < 3);
}

void AdManager::setNextInterstitialAdIndex() {
  Advance(Ads.RotationAdsList, AdIndexAtRAdsList, RotationAdCheckCount);
}

void AdManager::setNextVideoAdIndex() {
  Advance(Ads.RotationVideoAdsList, AdIndexAtVideoRAdsList, RotationVideoAdCheckCount);
}

void AdManager::SetInitialAdIndex() {
  // Starting before the list lets the first step land on index 0; {0, 2, 1} then skips the empty
  // first slot and begins at index 1.
  AdIndexAtRAdsList = AdIndexAtVideoRAdsList = -1;
  RotationAdCheckCount = RotationVideoAdCheckCount = 0;
  setNextInterstitialAdIndex();
  setNextVideoAdIndex();
}

// Loading starts halfway through the time left, so the advert has the other half to get ready.
// With the last one at 100, AdDelay 60 and the time now 120, it is due at 160 and loads at 140.
// Cancelling first keeps a single request pending however many pages ask.
void AdManager::RequestAd() {
  if (!isWifi_OR_Data_Availble()) return;
  CancelInvoke("RequestAdWithDelay");
  const double due = Ads.LastAdShownTime + Ads.AdDelay;
  if (Time::time() < due)
    Invoke("RequestAdWithDelay", (due - Time::time()) / 2);
  else
    RequestAdWithDelay();
}

void AdManager::RequestAdWithDelay() {
  AdController* ad = AdController::instance.Get();
  if (!ad) return;
  const std::vector<int>& list = Ads.RotationAdsList;
  // Networks 1 and 2 are asked only when the current slot carries their code. Network 3 loads by
  // itself in the adapter, so it gets a flag as soon as it appears anywhere in the list.
  const int current = Slot(list, AdIndexAtRAdsList);
  if (list.size() >= 2 && list[1] != 0 && current == 2) ad->RequestNetwork2Interstitial();
  if (!list.empty() && list[0] != 0 && current == 1) ad->LoadNetwork1Interstitial();
  if (Contains(list, 3)) ad->IsEnableNetwork3Interstitial = true;
}

void AdManager::ShowAd() {
  const std::vector<int>& list = Ads.RotationAdsList;
  if (AdIndexAtRAdsList < 0 || list.empty()) return;
  // The small tolerance lets through a call that lands exactly on the due time but falls a
  // rounding error short.
  if (Time::time() + 1e-9 < Ads.LastAdShownTime + Ads.AdDelay) return;  // dropped, not queued
  const int code = Slot(list, AdIndexAtRAdsList);
  if (AdController* ad = AdController::instance.Get()) {
    if (code == 1) ad->ShowNetwork1Interstitial();
    if (code == 2) ad->ShowNetwork2Interstitial();
    if (code == 3) ad->ShowNetwork3Interstitial();
  }
  if (code < 1 || code > 3) ++tally.interstitials[0];  // an empty slot counts as shown
  // Stamped whether or not the adapter had anything to show, so each accepted call restarts the
  // full AdDelay. The rotation moves on afterwards, which makes the next RequestAd load for the
  // network that will be shown next.
  Ads.LastAdShownTime = static_cast<float>(Time::time());
  RotationAdCheckCount = 0;
  setNextInterstitialAdIndex();
}

void AdManager::RequestRewardVideo() {
  AdController* ad = AdController::instance.Get();
  if (!ad) return;
  for (int code : Ads.RotationVideoAdsList)
    if (code == 2) ad->RequestNetwork2RewardedVideo();
  if (Contains(Ads.RotationVideoAdsList, 3)) ad->IsEnableNetwork3Reward = true;
}

// Rewarded videos ------------------------------------------------------------------------

void AdManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
  // There is one callback slot: a second request made before the first video reports replaces the
  // earlier callback.
  RewardSuccessEvent = std::move(SuccessCallback);
  ShowVideoOfCurrentSlot();
}

void AdManager::ShowRewardVideo(int coins, int type) {
  VideoRewardCoins = coins;
  VideoRewardType = type;
  // Drops a callback left from an earlier request; otherwise it would receive this video's result
  // and CallbacksController would not hear of it.
  RewardSuccessEvent = nullptr;
  ShowVideoOfCurrentSlot();
}

void AdManager::ShowVideoOfCurrentSlot() {
  const std::vector<int>& list = Ads.RotationVideoAdsList;
  if (AdIndexAtVideoRAdsList < 0 || list.empty()) return;
  const int code = Slot(list, AdIndexAtVideoRAdsList);
  RotationVideoAdCheckCount = 0;
  // The code was read before this step, so {1, 2, 3} at index 0 still shows network 1 and leaves
  // the position at 1. Moving on before the adapter is called means a request made from inside
  // that call already finds the next slot.
  setNextVideoAdIndex();
  if (AdController* ad = AdController::instance.Get()) {
    if (code == 1) ad->ShowNetwork1RewardedVideo();
    if (code == 2) ad->ShowNetwork2RewardedVideo();
    if (code == 3) ad->ShowNetwork3RewardedVideo();
  }
}

void AdManager::VideoWatchedSuccessfully(bool isRewarded) {
  if (isRewarded) ++tally.videos_rewarded;
  if (RewardSuccessEvent) {
    // Taken out and cleared before it runs, because the callback may ask for another video and
    // store a new one; clearing afterwards would wipe that. It also keeps one callback from
    // receiving two results.
    RewardVideoCallback cb = std::move(RewardSuccessEvent);
    RewardSuccessEvent = nullptr;
    cb(isRewarded);
    return;
  }
  if (CallbacksController* c = CallbacksController::instance.Get())
    c->VideoRewardCallback(isRewarded);
}

// Prompts and payments -------------------------------------------------------------------

void AdManager::ShowRatePopUp() {
  if (RatePage* p = RatePage::instance.Get()) p->Open();
}

void AdManager::ShowSharePopUp() {
  if (SharePage* p = SharePage::instance.Get()) p->Open();
}

void AdManager::AddCoinsWithDelay(float waitTime, int coins, int TypeofDesc) {
  StartCoroutine(PayAfter(waitTime, coins, TypeofDesc));
}

Routine AdManager::PayAfter(float waitTime, int coins, int TypeofDesc) {
  co_await WaitSeconds(waitTime);
  // Looked up after the wait, as the scene may have changed meanwhile; the payment goes to
  // whichever controller is live then, and lapses if there is none.
  if (CallbacksController* c = CallbacksController::instance.Get())
    c->AddCoins(coins, TypeofDesc, static_cast<int>(RewardType::Coins));
}

void AdManager::ShowToast(const std::string& msg) {
  tally.toasts.push_back(msg);
  Log::Info("------- toast: {}", msg);
  if (ToastView* t = ToastView::instance.Get()) t->Show(msg);
}

void AdManager::OpenLink(const std::string& url) {
  if (Web::OpenURL(url)) tally.links_opened.push_back(url);
}

// Forwarded to the rest of the publisher layer -------------------------------------------

void AdManager::ShowLeaderBoards() {
  if (PlayGamesLink* p = playGames.Get())
    p->ShowLeaderBoards();
  else
    Skipped("leaderboard");
}
void AdManager::ShowAchievements() {
  if (PlayGamesLink* p = playGames.Get())
    p->ShowAchievements();
  else
    Skipped("achievements");
}
void AdManager::SubmitScore(int score) {
  if (PlayGamesLink* p = playGames.Get())
    p->SubmitScore(score);
  else
    Skipped("score");
}
void AdManager::UnlockAchievements(int LvlNo) {
  if (PlayGamesLink* p = playGames.Get())
    p->UnlockAchievements(LvlNo);
  else
    Skipped("achievements");
}
void AdManager::ShowMoreGames() {
  if (PanelsLink* p = panels.Get())
    p->ShowMoreGames();
  else
    Skipped("more games");
}
void AdManager::ShowSocialBtns() {
  if (PanelsLink* p = panels.Get())
    p->ShowSocialBtns();
  else
    Skipped("social buttons");
}
void AdManager::HideSocialBtns() {
  // Silent without a panel, unlike the show call: there is nothing on screen to hide.
  if (PanelsLink* p = panels.Get()) p->HideSocialBtns();
}
void AdManager::ShowLCMoreGames() {
  if (PanelsLink* p = panels.Get())
    p->ShowLCMoreGames();
  else
    Skipped("cross-promotion panel");
}
void AdManager::HideLCMoreGames() {
  if (PanelsLink* p = panels.Get()) p->HideLCMoreGames();
}
// Writes the key but does not test it, so each call pays again; a caller that wants one payment
// per service has to check the key beforehand.
void AdManager::Follow(const std::string& link, const char* key, int rewardCoins) {
  OpenLink(link);
  PlayerPrefs::SetString(key, "true");
  if (rewardCoins > 0)
    AddCoinsWithDelay(2, rewardCoins, static_cast<int>(RewardDescType::Following));
}
void AdManager::FBLike(int rewardCoins) {
  Follow(Defaults ? Defaults->FacebookLink : "", "FacebookUsed", rewardCoins);
}
void AdManager::YoutubeSubscribe(int rewardCoins) {
  Follow(Defaults ? Defaults->YoutubeLink : "", "YoutubeUsed", rewardCoins);
}
void AdManager::TwitterFollow(int rewardCoins) {
  Follow(Defaults ? Defaults->TwitterLink : "", "TwitterUsed", rewardCoins);
}
void AdManager::InstagramFollow(int rewardCoins) {
  Follow(Defaults ? Defaults->InstagramLink : "", "InstagramUsed", rewardCoins);
}
void AdManager::FacebookShare(int rewardCoins) {
  if (PanelsLink* p = panels.Get())
    p->ShareLink(Ads.ShareUrl);
  else
    Skipped("share");
  if (rewardCoins > 0) AddCoinsWithDelay(2, rewardCoins, static_cast<int>(RewardDescType::Sharing));
}
void AdManager::ShareIT() {
  if (PanelsLink* p = panels.Get())
    p->ShareIT(static_cast<int>(RewardDescType::Sharing));
  else
    Skipped("share sheet");
}

// `except` lets a popup ask about the others without counting itself. It applies to the popup
// pages alone; an advert, the exit dialog, a play-games screen or a web page blocks regardless.
bool AdManager::PopupShowing(const Component* except) const {
  auto on = [except](const Component* c) {
    return c && c != except && c->gameObject().activeInHierarchy();
  };
  if (on(WelcomeGiftPage::instance.Get()) || on(RatePage::instance.Get()) ||
      on(SharePage::instance.Get()) || on(MenuAdPage::instance.Get()) ||
      on(CoinsAddedPopUp::instance.Get()))
    return true;
  if (const AdController* a = AdController::instance.Get(); a && a->showing()) return true;
  if (const ExitPopUp* e = ExitPopUp::instance.Get(); e && e->isNativeExtiOpened) return true;
  return PlayGames::ShownScreen() != PlayGames::Screen::None ||
         WebView::ShownPage() != WebView::Page::None;
}

bool AdManager::WaitTurn(const Component* self, std::function<void()> open) {
  if (!PopupShowing(self)) return false;
  // Runs in some later frame, so whatever the function captures must still be valid then or be
  // checked by the function itself.
  popup_queue_.push_back(std::move(open));
  return true;
}

void AdManager::Update() {
  // One a frame: the popup opened here counts as showing for the next in line.
  if (popup_queue_.empty() || PopupShowing()) return;
  // Removed from the queue before it runs, so a popup that calls WaitTurn while opening joins at
  // the back without disturbing the entry in hand.
  std::function<void()> open = std::move(popup_queue_.front());
  popup_queue_.pop_front();
  if (open) open();
}

bool AdManager::IsWelcomeGiftShowing() const {
  const WelcomeGiftPage* g = WelcomeGiftPage::instance.Get();
  return g && g->showing();
}
void AdManager::SetMenuAdTexture(const TexturePtr&) {
  if (MenuAdPage* p = MenuAdPage::instance.Get()) p->SetMenuAdTexture();
}
void AdManager::LoadDummyUrls() {
  if (PanelsLink* p = panels.Get()) p->LoadDummyUrls();
}
bool AdManager::IsMGListCreated() const {
  const PanelsLink* p = panels.Get();
  return p && p->IsMGListCreated();
}
void AdManager::CreateMGList(int count) {
  if (PanelsLink* p = panels.Get())
    p->CreateMGList(count);
  else
    Skipped("cross-promotion list");
}
void AdManager::SetPushIdentifiers(const std::string& appId, const std::string& senderId) {
  if (NotificationsLink* n = notifications.Get()) n->SetPushIdentifiers(appId, senderId);
}
void AdManager::initPushServiceLocally() {
  if (NotificationsLink* n = notifications.Get())
    n->initPushServiceLocally();
  else
    Skipped("push service");
}

}  // namespace ts
