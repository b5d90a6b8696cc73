// SPDX-License-Identifier: MIT
#include "publisher/prompts.h"

#include <functional>

#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "publisher/admanager.h"

namespace ts {

// Opens the reward and advert popups, pays the coins they grant and plays queued toasts. Awake
// publishes a component through its static handle, and callers test that handle before use, so a
// call made before Awake does nothing. The rate, share, advert and coins popups ask AdManager for
// a turn first; if they have to wait, the same opening call runs again later. Gift and video coins
// go through CallbacksController, which credits the balance and then decides whether the coins
// popup follows. Rate and share coins are handed to AdManager to be added after a delay.
Handle<WelcomeGiftPage> WelcomeGiftPage::instance;
Handle<RatePage> RatePage::instance;
UiEvent<> RatePage::RateSuccessCallBack;
Handle<SharePage> SharePage::instance;
Handle<MenuAdPage> MenuAdPage::instance;
Handle<CoinsAddedPopUp> CoinsAddedPopUp::instance;
Handle<CallbacksController> CallbacksController::instance;
Handle<ToastView> ToastView::instance;

namespace {

// Takes the handle rather than the object, so a button that was not set up or is gone is skipped
// and callers need no check.
template <class W>
void ShowWidget(const Handle<W>& w, bool on) {
  if (W* p = w.Get()) p->gameObject().SetActive(on);
}

// Another popup is on screen: `open` runs when its turn comes, and the caller opens nothing now.
template <class P>
bool WaitTurn(P* self, std::function<void(P&)> open) {
  // Without an AdManager there is no queue, so this returns false and the popup opens at once.
  AdManager* m = AdManager::instance.Get();
  // The callback may run much later, so it holds a handle instead of the raw pointer; a popup
  // destroyed while waiting is then skipped.
  return m && m->WaitTurn(self, [h = Handle<P>(self), open = std::move(open)] {
    if (P* p = h.Get()) open(*p);
  });
}

// Adds to the coordinator's tally. Popups call it as the last step of opening, after any wait, so
// a popup still waiting for its turn is not recorded.
void Opened(const char* name) {
  if (AdManager* m = AdManager::instance.Get()) m->tally.prompts.emplace_back(name);
}

}  // namespace

void PanelDropIn(GameObject* panel) {
  if (!panel) return;
  // Ends a drop still running from an earlier opening, which would otherwise compete with the new
  // one for the panel's position.
  Tween::Stop(*panel);
  panel->transform().SetLocalPosition({0, 1000, 0});
  TweenOptions o;
  o.time = 0.4;
  o.ease = Ease::Spring;
  o.local = true;
  Tween::MoveTo(*panel, {0, 0, 0}, o);
}

void DelayedCloseButton(GameObject* button, double seconds, double delay) {
  if (!button) return;
  Tween::Stop(*button);
  // ScaleFrom is given only the starting scale, so the full size has to be in place before the
  // call. A tween stopped halfway may have left the button smaller.
  button->transform().SetLocalScale(Vec3::One());
  TweenOptions o;
  o.time = seconds;
  o.delay = delay;
  o.ease = Ease::Spring;
  Tween::ScaleFrom(*button, {0, 0, 1}, o);
}

// Returns an empty sprite for a null texture. The pixel buffer must hold at least width * height *
// 4 bytes, because the copy below does not check its size.
Sprite SpriteFromTexture(const TexturePtr& t, const std::string& name) {
  if (!t) return {};
  // Textures keep their bottom row first; sprites their top row.
  const int w = t->width(), h = t->height();
  const std::vector<std::uint8_t>& px = t->pixels();
  std::vector<std::uint8_t> rows(px.size());
  // Four bytes a pixel. With w = 2 and h = 3 the stride is 8: source row 0 goes to byte 16, row 1
  // stays at byte 8 and row 2 goes to byte 0.
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                rows.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * stride));
  return Sprite::FromPixels(name, w, h, std::move(rows));
}

// Welcome gift ----------------------------------------------------------------------------

WelcomeGiftPage::WelcomeGiftPage() {
  Bind("claimBtnClick", &WelcomeGiftPage::claimBtnClick);
  Bind("Close", &WelcomeGiftPage::Close);
}

void WelcomeGiftPage::Awake() {
  instance = this;
  if (Button* b = ClaimBtn.Get()) b->onClick.AddListener([this] { claimBtnClick(); });
  gameObject().SetActive(false);
}

bool WelcomeGiftPage::showing() const {
  return gameObject().activeSelf();
}

// Unlike the other popups here, this one does not wait for a turn: it shows at once.
void WelcomeGiftPage::Open() {
  gameObject().SetActive(true);
  // The claim is the page's one answer: Return or a pad's A gives it at once.
  if (Button* b = ClaimBtn.Get()) {
    // claimBtnClick switches the button off, so each opening has to switch it on again before it
    // can be selected and pressed.
    b->interactable = true;
    b->Select();
  }
  PanelDropIn(PopUp.Get());
  Opened("WelcomeGiftPage");
}

// Pays the gift and closes the page. The WelcomeGift reward type keeps CallbacksController from
// opening the coins popup on top.
void WelcomeGiftPage::claimBtnClick() {
  if (Button* b = ClaimBtn.Get()) {
    // The switched-off button doubles as the "already claimed" mark: a second call, by click or by
    // bound name, returns here and pays nothing until Open resets it.
    if (!b->interactable) return;
    b->interactable = false;
  }
  const AdManager* m = AdManager::instance.Get();
  if (CallbacksController* cb = CallbacksController::instance.Get())
    cb->AddCoins(m ? m->WelcomeGiftReward : 0, static_cast<int>(RewardDescType::WelcomeGift),
                 static_cast<int>(RewardType::WelcomeGift));
  // Comes after the payment because Close also starts loading the first scene.
  Close();
}

// Leaving this page is what moves the game on, so hiding its object by other means would skip the
// scene load.
void WelcomeGiftPage::Close() {
  gameObject().SetActive(false);
  if (AdManager* m = AdManager::instance.Get()) m->LoadFirstScene();
}

// Rate prompt ---------------------------------------------------------------------------

RatePage::RatePage() {
  Bind("ThankYouClick", &RatePage::ThankYouClick);
  Bind("RateClick", &RatePage::RateClick);
  Bind("Close", &RatePage::Close);
  // Binds StarClick1 to StarClick5, each with its own copy of n, so the star widgets can reach one
  // method by name.
  for (int n = 1; n <= 5; ++n) Bind("StarClick" + std::to_string(n), [this, n] { StarClick(n); });
}

void RatePage::Awake() {
  instance = this;
  if (Button* b = RateBtn.Get()) b->onClick.AddListener([this] { RateClick(); });
  if (Button* b = ThankYouBtn.Get()) b->onClick.AddListener([this] { ThankYouClick(); });
  gameObject().SetActive(false);
}

void RatePage::Open() {
  // When the turn comes, Open runs again from the top, so nothing may be changed before this line.
  if (WaitTurn<RatePage>(this, [](RatePage& p) { p.Open(); })) return;
  gameObject().SetActive(true);
  for (auto& s : FillStars)
    if (GameObject* o = s.Get()) o->SetActive(false);
  // Neither button shows until a star is picked; StarClick then chooses which one appears.
  ShowWidget(RateBtn, false);
  ShowWidget(ThankYouBtn, false);
  // An empty description leaves the text already on the label.
  if (const AdManager* m = AdManager::instance.Get(); m && !m->Ads.RateDesc.empty())
    if (Text* d = Desc.Get()) d->text = m->Ads.RateDesc;
  PanelDropIn(PopUp.Get());
  Opened("RatePage");
}

void RatePage::StarClick(int StarCount) {
  ShowWidget(RateBtn, false);
  ShowWidget(ThankYouBtn, false);
  // Star n is stored at index n - 1, so StarClick(3) lights indexes 0 to 2. The size check keeps a
  // larger count inside the array.
  for (int i = 0; i < StarCount && i < static_cast<int>(FillStars.size()); ++i)
    if (GameObject* o = FillStars[static_cast<std::size_t>(i)].Get()) o->SetActive(true);
  // Three stars or fewer lead to the plain thank-you; four or five lead to the button that opens
  // the store page.
  if (StarCount < 4)
    ShowWidget(ThankYouBtn, true);
  else
    ShowWidget(RateBtn, true);
}

// Records the player as rated, as RateClick does, but opens no link and grants no coins. Close
// alone leaves the record untouched.
void RatePage::ThankYouClick() {
  PlayerPrefs::SetString("IsRated", "true");
  if (RateSuccessCallBack.listenerCount() > 0) RateSuccessCallBack.Invoke();
  Close();
}

void RatePage::RateClick() {
  PlayerPrefs::SetString("IsRated", "true");
  if (AdManager* m = AdManager::instance.Get()) {
    if (m->Defaults) m->OpenLink(m->Defaults->StoreLink + m->Defaults->ApplicationIdentifier);
    // A reward of zero or less schedules nothing, so no coins popup is requested for it.
    if (m->Ads.RateCoins > 0)
      m->AddCoinsWithDelay(2, m->Ads.RateCoins, static_cast<int>(RewardDescType::Rating));
  }
  if (RateSuccessCallBack.listenerCount() > 0) RateSuccessCallBack.Invoke();
  Close();
}

void RatePage::Close() {
  gameObject().SetActive(false);
}

// Share prompt --------------------------------------------------------------------------

SharePage::SharePage() {
  Bind("ShareClick", &SharePage::ShareClick);
  Bind("Close", &SharePage::Close);
}

void SharePage::Awake() {
  instance = this;
  if (Button* b = CloseBtn.Get()) b->onClick.AddListener([this] { Close(); });
  gameObject().SetActive(false);
}

void SharePage::Open() {
  if (WaitTurn<SharePage>(this, [](SharePage& p) { p.Open(); })) return;
  gameObject().SetActive(true);
  if (const AdManager* m = AdManager::instance.Get(); m && !m->Ads.ShareDesc.empty())
    if (Text* d = Desc.Get()) d->text = m->Ads.ShareDesc;
  PanelDropIn(PopUp.Get());
  // The button starts growing after 2.5 and takes 0.5, so it reaches full size about 3 seconds
  // after opening.
  if (Button* b = CloseBtn.Get()) DelayedCloseButton(&b->gameObject(), 0.5, 2.5);
  Opened("SharePage");
}

// The stored mark and the coin reward follow from the click itself; no result of the share call is
// read here.
void SharePage::ShareClick() {
  PlayerPrefs::SetString("IsFBShared", "true");
  if (AdManager* m = AdManager::instance.Get()) {
    m->FacebookShare(0);
    if (m->Ads.ShareCoins > 0)
      m->AddCoinsWithDelay(2, m->Ads.ShareCoins, static_cast<int>(RewardDescType::Sharing));
  }
  Close();
}

void SharePage::Close() {
  gameObject().SetActive(false);
}

// Menu advert ---------------------------------------------------------------------------

MenuAdPage::MenuAdPage() {
  Bind("showMenuAd", &MenuAdPage::showMenuAd);
  Bind("MenuAdClick", &MenuAdPage::MenuAdClick);
  Bind("Close", &MenuAdPage::Close);
}

void MenuAdPage::Awake() {
  instance = this;
  if (Button* b = CloseBtn.Get()) b->onClick.AddListener([this] { Close(); });
  gameObject().SetActive(false);
}

// Only starts the timer, by the name bound in the constructor; renaming one without the other
// breaks the link. The delay is 1 when there is no AdManager.
void MenuAdPage::Open() {
  const AdManager* m = AdManager::instance.Get();
  Invoke("showMenuAd", m ? m->menuAdDelay : 1);
}

void MenuAdPage::showMenuAd() {
  // The turn is asked for when the advert is due, not when Open was called. The retry goes
  // straight to showMenuAd, so the delay is not served twice.
  if (WaitTurn<MenuAdPage>(this, [](MenuAdPage& p) { p.showMenuAd(); })) return;
  gameObject().SetActive(true);
  if (Image* img = MenuAdImg.Get()) {
    // The fade needs a clear picture to start from, since an earlier showing left it opaque. It
    // runs on real time, independent of the game's time scale.
    img->color.a = 0;
    img->FadeTo(1, 1, TimeBase::Real);
  }
  if (Button* b = CloseBtn.Get()) DelayedCloseButton(&b->gameObject(), 0.4, 2.5);
  Opened("MenuAdPage");
}

void MenuAdPage::MenuAdClick() {
  if (AdManager* m = AdManager::instance.Get()) m->OpenLink(m->Ads.MenuAdLinkTo);
  Close();
}

// Only swaps the picture and does not open the page. If no advert texture is loaded, the image
// gets an empty sprite.
void MenuAdPage::SetMenuAdTexture() {
  const AdManager* m = AdManager::instance.Get();
  if (!m) return;
  if (Image* img = MenuAdImg.Get()) img->sprite = SpriteFromTexture(m->Ads.menuAdImg, "menuAdImg");
}

void MenuAdPage::Close() {
  gameObject().SetActive(false);
}

// Coins added ---------------------------------------------------------------------------

CoinsAddedPopUp::CoinsAddedPopUp() {
  Bind("WatchVideoClick", &CoinsAddedPopUp::WatchVideoClick);
  Bind("Close", &CoinsAddedPopUp::Close);
}

void CoinsAddedPopUp::Awake() {
  instance = this;
  if (Button* b = CloseBtn.Get()) b->onClick.AddListener([this] { Close(); });
  gameObject().SetActive(false);
}

// Despite its name, rewardType holds a RewardDescType value and picks the title only. Both
// arguments are captured for the retry, so a popup that waited still shows its own amount.
void CoinsAddedPopUp::Open(int Coins, int rewardType) {
  if (WaitTurn<CoinsAddedPopUp>(
          this, [Coins, rewardType](CoinsAddedPopUp& p) { p.Open(Coins, rewardType); }))
    return;
  gameObject().SetActive(true);
  if (Text* d = Desc.Get()) {
    switch (static_cast<RewardDescType>(rewardType)) {
      case RewardDescType::WatchVideo:
        d->text = "Thank you for Watching!";
        break;
      case RewardDescType::Sharing:
        d->text = "Thank you for Sharing!";
        break;
      case RewardDescType::Rating:
        d->text = "Thank you for Rating!";
        break;
      case RewardDescType::Following:
        d->text = "Thank you for Following!";
        break;
      case RewardDescType::Notification:
      case RewardDescType::Other:
        d->text.clear();
        break;
      // Leaves the title as it was; ShowCoinsAdded returns before opening the popup for a welcome
      // gift.
      case RewardDescType::WelcomeGift:
        break;
    }
  }
  if (Text* r = RewardDesc.Get()) r->text = "Your reward " + std::to_string(Coins) + " Coins";
  PanelDropIn(PopUp.Get());
  if (Button* b = CloseBtn.Get()) DelayedCloseButton(&b->gameObject(), 0.5, 2.5);
  Opened("CoinsAddedPopUp");
}

void CoinsAddedPopUp::WatchVideoClick() {
  if (AdManager* m = AdManager::instance.Get())
    m->ShowRewardVideoWithCallback(LiveCallback(this, &CoinsAddedPopUp::OnAnotherVideo));
}

// A video that was not rewarded leaves the popup open, so the player can try again or close it.
void CoinsAddedPopUp::OnAnotherVideo(bool rewarded) {
  if (!rewarded) return;
  AdManager* m = AdManager::instance.Get();
  const int coins = m ? m->RewardToWatchAnotherVideo : 0;
  if (CallbacksController* cb = CallbacksController::instance.Get())
    cb->AddCoins(coins, static_cast<int>(RewardDescType::WatchVideo),
                 static_cast<int>(RewardType::WatchVideoAgain));
  // Both toasts, as the popup has always shown them.
  if (m) m->ShowToast(std::to_string(coins) + " coins added successfully");
  Close();
  if (m) m->ShowToast(std::to_string(coins) + " Coins added successfully");
}

void CoinsAddedPopUp::Close() {
  gameObject().SetActive(false);
}

// Reward callbacks ----------------------------------------------------------------------

void CallbacksController::Awake() {
  instance = this;
}

// The two type arguments are plain ints and easy to swap unnoticed: the first picks the popup's
// title, the second decides whether the popup opens at all.
void CallbacksController::AddCoins(int coins, int rewardDescType, int rewardType) {
  Upgradepage::Addcash(coins);
  ShowCoinsAdded(coins, rewardDescType, rewardType);
}

void CallbacksController::ShowCoinsAdded(int coins, int rewardDescType, int rewardType) {
  const auto type = static_cast<RewardType>(rewardType);
  // The welcome page closes into a scene load, and another video is started from the coins popup
  // itself, so neither should open it again.
  if (type == RewardType::WelcomeGift || type == RewardType::WatchVideoAgain) return;
  if (CoinsAddedPopUp* p = CoinsAddedPopUp::instance.Get()) p->Open(coins, rewardDescType);
}

void CallbacksController::VideoRewardCallback(bool isRewarded) {
  if (!isRewarded) return;
  const AdManager* m = AdManager::instance.Get();
  if (!m) return;
  // Other reward types pay nothing here.
  if (static_cast<RewardType>(m->VideoRewardType) == RewardType::Coins)
    AddCoins(m->VideoRewardCoins, static_cast<int>(RewardDescType::WatchVideo),
             static_cast<int>(RewardType::Coins));
}

// Toasts --------------------------------------------------------------------------------

void ToastView::Awake() {
  instance = this;
  if (GameObject* p = Panel.Get()) p->SetActive(false);
}

// With no toast up, left_ is zero or below, and calling Update directly shows the message now
// instead of on the next frame. Otherwise it waits behind those queued earlier.
void ToastView::Show(const std::string& msg) {
  queue_.push_back(msg);
  if (left_ <= 0) Update();
}

void ToastView::Update() {
  left_ -= Time::unscaledDeltaTime();
  if (left_ > 0) return;
  if (queue_.empty()) {
    current_.clear();
    // Hides the panel and not this component's own object, whose Update drives the queue.
    if (GameObject* p = Panel.Get()) p->SetActive(false);
    return;
  }
  current_ = queue_.front();
  queue_.pop_front();
  // Set, not added to: left_ keeps falling below zero while idle, and a sum would cut the next
  // toast short. From -5 with seconds at 2, the toast still gets its full 2.
  left_ = seconds;
  if (Text* t = Label.Get()) t->text = current_;
  if (GameObject* p = Panel.Get()) p->SetActive(true);
}

}  // namespace ts
