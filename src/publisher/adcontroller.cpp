// SPDX-License-Identifier: MIT
#include "publisher/adcontroller.h"

#include <algorithm>
#include <cmath>

#include "platform/app.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/web.h"
#include "publisher/admanager.h"

namespace ts {

// Simulates advert loading on three networks and plays house adverts over the suspended game. Each
// network has an interstitial slot and a rewarded video slot, which Update moves from Empty
// through Loading to Ready by real-time deadlines. Showing an advert empties a ready slot, then
// Present saves and mutes the volume and hands Frame to App::Suspend as the per-frame callback.
// Frame runs the countdown until End restores the volume, resumes the app, refills the slot if its
// network loads on its own, and reports a video's outcome to AdManager.
Handle<AdController> AdController::instance;

namespace {
void ShowObject(const Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}
template <class W>
void ShowWidget(const Handle<W>& w, bool on) {
  if (W* p = w.Get()) p->gameObject().SetActive(on);
}
// Shows a button, giving it the keyboard's focus as it appears.
void ShowButton(const Handle<Button>& b, bool on) {
  Button* p = b.Get();
  // Frame calls this every frame, so an unchanged state must return early or the button would take
  // the focus back each time.
  if (!p || p->gameObject().activeSelf() == on) return;
  p->gameObject().SetActive(on);
  if (on) p->Select();
}
}  // namespace

void AdController::Awake() {
  instance = this;
  ShowObject(screen.root, false);
  if (Button* b = screen.closeBtn.Get()) b->onClick.AddListener([this] { CloseClick(); });
  if (Button* b = screen.skipBtn.Get()) b->onClick.AddListener([this] { SkipClick(); });
}

void AdController::Start() {
  // The networks that load on their own start at once.
  for (int n = 1; n <= 3; ++n) {
    if (LoadsOnItsOwn(false, n)) StartLoad(inter_[Index(n)], false, n);
    if (LoadsOnItsOwn(true, n)) StartLoad(video_[Index(n)], true, n);
  }
}

void AdController::OnDestroy() {
  // Destroyed in mid-advert, End will not run, so the volume and the app are restored here.
  if (showing()) {
    AudioListener::SetVolume(saved_volume_);
    App::Resume();
  }
  // A later controller may have taken `instance` over in its Awake; only this one's own entry is
  // cleared.
  if (instance == this) instance.Reset();
}

// Draws the outcome and duration of a load up front; Tick reveals them once `ready_at` has passed.
// A slot that is loading or ready is left alone, so repeated requests do not restart it.
void AdController::StartLoad(Load& l, bool video, int network) {
  if (l.slot != Slot::Empty) return;
  if (!Web::IsReachable()) {
    // Those that load on their own try again later; the others wait to be asked again.
    if (LoadsOnItsOwn(video, network))
      l.retry_at = Time::realtimeSinceStartup() +
                   (Defaults ? Defaults->networks[Index(network)].retrySeconds : 30);
    return;
  }
  const AdNetworkRow* row = Defaults ? &Defaults->networks[Index(network)] : nullptr;
  const double fill = unfilled || !row ? 0 : row->fillRate;
  // The strict comparison keeps a rate of 0 from filling even on a draw of exactly 0.
  l.fills = Random::value() < fill;
  const double seconds = row ? Random::Range(row->loadSecondsMin, row->loadSecondsMax) : 1;
  l.slot = Slot::Loading;
  l.ready_at = Time::realtimeSinceStartup() + seconds;
  l.retry_at = -1;
}

void AdController::Tick(Load& l, bool video, int network, double now) {
  // The 1e-9 slack keeps rounding in the summed times from delaying a due load by a frame.
  if (l.slot == Slot::Loading && now + 1e-9 >= l.ready_at) {
    if (l.fills) {
      l.slot = Slot::Ready;
    } else {
      // An unfilled load is silent, as the networks' are; those that load on their own retry.
      l.slot = Slot::Empty;
      if (LoadsOnItsOwn(video, network))
        l.retry_at = now + (Defaults ? Defaults->networks[Index(network)].retrySeconds : 30);
    }
  }
  // A negative `retry_at` means no retry is scheduled: the slot stays empty until a request.
  if (l.slot == Slot::Empty && l.retry_at >= 0 && now + 1e-9 >= l.retry_at) {
    // Cleared before the call, because StartLoad sets a new retry time when the network is
    // unreachable.
    l.retry_at = -1;
    StartLoad(l, video, network);
  }
}

void AdController::Update() {
  const double now = Time::realtimeSinceStartup();
  for (int n = 1; n <= 3; ++n) {
    Tick(inter_[Index(n)], false, n, now);
    Tick(video_[Index(n)], true, n, now);
  }
}

void AdController::RequestNetwork2Interstitial() {
  StartLoad(inter_[Index(2)], false, 2);
}
void AdController::LoadNetwork1Interstitial() {
  StartLoad(inter_[Index(1)], false, 1);
}
void AdController::RequestNetwork2RewardedVideo() {
  StartLoad(video_[Index(2)], true, 2);
}

// The wanted network comes first, then the lowest number that is ready: with 2 wanted but empty
// and 1 and 3 ready, the result is 1. Network 3 also needs its enable flag, even when it is the
// one wanted. 0 means none.
int AdController::PickReady(bool video, int wanted) const {
  auto ready = [&](int n) {
    const bool allowed = n != 3 || (video ? IsEnableNetwork3Reward : IsEnableNetwork3Interstitial);
    return allowed && (video ? video_ : inter_)[Index(n)].slot == Slot::Ready;
  };
  if (ready(wanted)) return wanted;
  for (int n = 1; n <= 3; ++n)
    if (n != wanted && ready(n)) return n;
  return 0;
}

void AdController::ShowInterstitial(int network) {
  if (showing()) return;
  const int n = PickReady(false, network);
  if (n == 0) {
    Log::Info("------- no interstitial ready on any network");
    return;
  }
  // Each loaded advert is shown once; End can reload only an empty slot.
  inter_[Index(n)].slot = Slot::Empty;
  Present(Showing::Interstitial, n);
  if (AdManager* m = AdManager::instance.Get()) ++m->tally.interstitials[n];
}

void AdController::ShowRewardedVideo(int network) {
  // A request during another advert is treated as nothing ready, so it gets the toast too.
  const int n = showing() ? 0 : PickReady(true, network);
  if (n == 0) {
    if (AdManager* m = AdManager::instance.Get()) m->ShowToast("Video not ready to display");
    return;
  }
  video_[Index(n)].slot = Slot::Empty;
  Present(Showing::Video, n);
  if (AdManager* m = AdManager::instance.Get()) ++m->tally.videos_shown;
}

void AdController::Present(Showing what, int network) {
  showing_ = what;
  showing_network_ = network;
  shown_for_ = 0;
  const bool video = what == Showing::Video;
  const HouseAdvertRow* house = nullptr;
  if (Defaults && !Defaults->houseAdverts.empty())
    house = &Defaults->houseAdverts[next_house_++ % Defaults->houseAdverts.size()];
  if (Image* b = screen.backdrop.Get())
    b->color = house ? house->colour : Color{0.1f, 0.1f, 0.2f, 1};
  if (Text* t = screen.title.Get()) t->text = house ? house->title : "Throttlestorm";
  if (Text* t = screen.body.Get()) t->text = house ? house->body : "";
  if (Text* t = screen.badge.Get())
    t->text = (video ? "Rewarded video - " : "Advert - ") +
              (Defaults ? Defaults->networks[Index(network)].name : std::string("house"));
  ShowObject(screen.clip, video);
  // Both buttons start hidden so that ShowButton sees a change when one falls due and gives it the
  // focus.
  ShowWidget(screen.closeBtn, false);
  ShowWidget(screen.skipBtn, false);
  ShowObject(screen.root, true);
  if (Selectable* f = screen.focus.Get()) f->Select();
  // The game is silent behind the advert, as an app is behind another's screen.
  saved_volume_ = AudioListener::volume();
  AudioListener::SetVolume(0);
  // Sets the countdown and progress for time zero, replacing what the previous advert left there.
  Frame(0);
  // The callback holds a handle, not `this`: if the controller is gone, it resumes the app instead
  // of leaving it suspended.
  Handle<AdController> self(this);
  App::Suspend([self](double dt) {
    if (AdController* c = self.Get())
      c->Frame(dt);
    else
      App::Resume();
  });
}

void AdController::Frame(double real_dt) {
  shown_for_ += real_dt;
  const double close_after = Defaults ? Defaults->InterstitialCloseSeconds : 3;
  const double clip = Defaults ? Defaults->VideoSeconds : 15;
  const double skip_after = Defaults ? Defaults->VideoSkipSeconds : 5;
  constexpr double kDue = 1e-9;
  if (showing_ == Showing::Interstitial) {
    const bool may_close = shown_for_ + kDue >= close_after;
    // Rounded up to whole seconds: with a 3 s wait, 0.5 s shown gives "3" and 2 s gives "1".
    if (Text* t = screen.countdown.Get())
      t->text = may_close
                    ? ""
                    : std::to_string(static_cast<int>(std::ceil(close_after - shown_for_ - kDue)));
    ShowButton(screen.closeBtn, may_close);
    if (may_close && viewer != AdViewer::Player) End(false);
    return;
  }
  if (showing_ != Showing::Video) return;
  const double left = std::max(0.0, clip - shown_for_);
  if (Text* t = screen.countdown.Get())
    t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left - kDue)));
  const double share = std::clamp(shown_for_ / clip, 0.0, 1.0);
  if (Image* p = screen.progress.Get()) p->fillAmount = share;
  // The rider's anchor is a fraction of its parent's width, so 3 s of a 15 s clip puts it at 0.2,
  // level with the progress fill.
  if (Image* r = screen.rider.Get())
    if (Widget* w = r->gameObject().GetComponent<Widget>()) w->SetAnchor({share, 0.5});
  const bool may_skip = shown_for_ + kDue >= skip_after;
  ShowButton(screen.skipBtn, may_skip);
  // Tested before the skip, so a frame that passes both times still earns the reward.
  if (shown_for_ + kDue >= clip) {
    End(true);
  } else if (may_skip && viewer == AdViewer::Skip) {
    End(false);
  }
}

void AdController::CloseClick() {
  if (showing_ != Showing::Interstitial) return;
  const double close_after = Defaults ? Defaults->InterstitialCloseSeconds : 3;
  // The wait is checked here as well, so closing early does not depend on the button being hidden.
  if (shown_for_ + 1e-9 >= close_after) End(false);
}

void AdController::SkipClick() {
  if (showing_ != Showing::Video) return;
  const double skip_after = Defaults ? Defaults->VideoSkipSeconds : 5;
  // Skipping ends the video without the reward, but the outcome is still reported.
  if (shown_for_ + 1e-9 >= skip_after) End(false);
}

void AdController::End(bool rewarded) {
  // Copied first, since the fields are reset before the reload and the report need them.
  const bool video = showing_ == Showing::Video;
  const int network = showing_network_;
  showing_ = Showing::None;
  showing_network_ = 0;
  ShowObject(screen.root, false);
  AudioListener::SetVolume(saved_volume_);
  App::Resume();
  // The shown network loads its next advert when it loads on its own.
  if (LoadsOnItsOwn(video, network))
    StartLoad((video ? video_ : inter_)[Index(network)], video, network);
  if (!video) return;
  // Reported last, when the screen is down and the app resumed, so the handler finds no advert
  // showing.
  if (AdManager* m = AdManager::instance.Get()) m->VideoWatchedSuccessfully(rewarded);
}

}  // namespace ts
