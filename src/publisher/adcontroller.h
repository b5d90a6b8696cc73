// SPDX-License-Identifier: MIT
// The ad adapter: three advert networks behind the operations the coordinator calls. Ours are
// one house-advert provider configured three times (fill rate and load time per network, drawn
// from the seeded random source): an interstitial is a full-screen advert for one of the
// game's own features, closable after a countdown; a rewarded video is a clip with a countdown
// and a skip button. While either shows, the game is suspended (platform/app.h), as a phone app
// is behind an advert, so nothing of the race moves or runs out under it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "publisher/coordinator_defaults.h"

namespace ts {

// Who sits in front of an advert: a player pressing its buttons, or a stand-in that closes an
// interstitial as soon as it may and lets a video run to its end (Watch) or skips it (Skip).
enum class AdViewer { Player, Watch, Skip };

// The advert screen's widgets, made by the builder.
struct AdScreenWidgets {
  Handle<GameObject> root;  // the full-screen panel
  Handle<Image> backdrop;
  Handle<Text> title, body, countdown, badge;
  Handle<GameObject> clip;  // the clip's parts, shown for videos only
  Handle<Image> progress;   // the clip's bar, filled as it plays
  Handle<Image> rider;      // a shape that rides across the clip
  Handle<Button> closeBtn, skipBtn;
  // Takes the keyboard's focus while the advert shows, so a key cannot press a button of the
  // game behind it; the close or skip button takes it over once it shows.
  Handle<Selectable> focus;
};

class AdController : public Component {
 public:
  static Handle<AdController> instance;

  // Scene settings, set by the builder ---------------------------------------------------
  const CoordinatorDefaults* Defaults = nullptr;  // networks, countdowns, house adverts
  AdScreenWidgets screen;
  AdViewer viewer = AdViewer::Player;
  bool unfilled = false;  // every load ends without an advert

  // Flags the coordinator sets.
  bool IsEnableNetwork3Interstitial = false;
  bool IsEnableNetwork3Reward = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The adapter's operations.
  void RequestNetwork2Interstitial();
  void LoadNetwork1Interstitial();
  void ShowNetwork1Interstitial() { ShowInterstitial(1); }
  void ShowNetwork2Interstitial() { ShowInterstitial(2); }
  void ShowNetwork3Interstitial() { ShowInterstitial(3); }
  void RequestNetwork2RewardedVideo();
  void ShowNetwork1RewardedVideo() { ShowRewardedVideo(1); }
  void ShowNetwork2RewardedVideo() { ShowRewardedVideo(2); }
  void ShowNetwork3RewardedVideo() { ShowRewardedVideo(3); }

  // What a network holds for one kind of advert.
  enum class Slot { Empty, Loading, Ready };
  Slot interstitial(int network) const { return inter_[Index(network)].slot; }
  Slot video(int network) const { return video_[Index(network)].slot; }
  bool showing() const { return showing_ != Showing::None; }
  bool showingVideo() const { return showing_ == Showing::Video; }
  // The network whose advert is showing, 0 when none.
  int showingNetwork() const { return showing_network_; }
  double showingSeconds() const { return shown_for_; }  // real seconds on screen

  // The player's buttons on the advert screen.
  void CloseClick();
  void SkipClick();

 private:
  enum class Showing { None, Interstitial, Video };
  struct Load {
    Slot slot = Slot::Empty;
    double ready_at = 0;   // real time the load ends
    bool fills = false;    // drawn when the load starts
    double retry_at = -1;  // real time an own-loading network tries again; < 0: not waiting
  };
  static int Index(int network) { return network < 1 ? 0 : network > 3 ? 2 : network - 1; }
  // Networks that load without being asked: interstitials of network 3, videos of 1 and 3.
  static bool LoadsOnItsOwn(bool video, int network) { return video ? network != 2 : network == 3; }
  void StartLoad(Load& l, bool video, int network);
  void Tick(Load& l, bool video, int network, double now);
  // The network to show from: the one asked for when it has one ready, else another that has.
  int PickReady(bool video, int wanted) const;
  void ShowInterstitial(int network);
  void ShowRewardedVideo(int network);
  void Present(Showing what, int network);
  void Frame(double real_dt);
  void End(bool rewarded);

  std::array<Load, 3> inter_, video_;
  Showing showing_ = Showing::None;
  int showing_network_ = 0;
  double shown_for_ = 0;
  double saved_volume_ = 1;  // the master volume before the advert silenced the game
  std::size_t next_house_ = 0;
};

}  // namespace ts
