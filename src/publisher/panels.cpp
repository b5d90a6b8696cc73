// SPDX-License-Identifier: MIT
#include "publisher/panels.h"

#include <climits>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/stored_number.h"
#include "platform/web.h"

namespace ts {

// Runs two panels that each show one button at a time and remember in PlayerPrefs where their
// rotation stands. The social panel looks for the next service whose used flag is not set, both on
// opening and after each click. The promotion panel steps to the next entry on each opening;
// CreateMGList has to run first, since it supplies the count at which the rotation wraps and hands
// the pictures to the buttons.
Handle<SocialBtnsController> SocialBtnsController::instance;
Handle<LCMoreGames> LCMoreGames::instance;

namespace {
constexpr const char* kSocialType = "ScocialBtnType";
constexpr const char* kLastShown = "LastShownMGIndex";

int StoredSocialType() {
  return PlayerPrefs::GetIntInRange(kSocialType, 0, 4, 0);
}

bool Unused(int service) {
  // A missing flag reads as "false", so a service counts as unused until something else is stored
  // under its key.
  return PlayerPrefs::GetString(SocialBtnsController::kUsedKeys[static_cast<std::size_t>(service)],
                                "false") == "false";
}
}  // namespace

// Social follow panel ----------------------------------------------------------------------

void SocialBtnsController::OnDestroy() {
  if (instance == this) instance.Reset();
}

int SocialBtnsController::Coins(int service) const {
  // The order must match kUsedKeys and Buttons(), since one service index is used for all three.
  const std::array<int, 4> coins{FBRewardCoins, YoutubeRewardCoins, TwitterRewardCoins,
                                 InstagramRewardCoins};
  return coins[static_cast<std::size_t>(service)];
}

void SocialBtnsController::Open() {
  gameObject().SetActive(true);
  const std::array<Text*, 4> texts{FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt};
  for (int s = 0; s < 4; ++s)
    if (Text* t = texts[static_cast<std::size_t>(s)]) t->text = std::to_string(Coins(s));
  BtnType = StoredSocialType();
  hideAllBtns();
  GetBtnDisplay();
}

void SocialBtnsController::Close() {
  gameObject().SetActive(false);
}

void SocialBtnsController::hideAllBtns() {
  for (GameObject* b : Buttons())
    if (b) b->SetActive(false);
}

// Shows the next unused service and stores the position after it. With 2 stored and Twitter
// already used, the first pass stores 3; the second shows Instagram if that is unused and stores
// 4. The next call turns 4 into 0 and goes on from Facebook. When all four are used, no button
// shows and IsFoundPossibility stays false.
void SocialBtnsController::GetBtnDisplay() {
  hideAllBtns();
  IsFoundPossibility = false;
  // The stored index is read inside 0..4 (4 is what showing service 3 leaves), so every pass
  // either shows a button or moves one step round the four; the bound is only a guard.
  for (int guard = 0; guard < 8; ++guard) {
    if (!Unused(0) && !Unused(1) && !Unused(2) && !Unused(3)) return;
    BtnType = StoredSocialType();
    if (BtnType >= 0 && BtnType <= 3 && Unused(BtnType)) {
      if (GameObject* b = Buttons()[static_cast<std::size_t>(BtnType)]) b->SetActive(true);
      IsFoundPossibility = true;
      PlayerPrefs::SetInt(kSocialType, BtnType + 1);
      return;
    }
    BtnType = BtnType + 1 > 3 ? 0 : BtnType + 1;
    PlayerPrefs::SetInt(kSocialType, BtnType);
    hideAllBtns();
  }
}

int SocialBtnsController::ShownService() const {
  const auto b = Buttons();
  for (int s = 0; s < 4; ++s)
    if (b[static_cast<std::size_t>(s)] && b[static_cast<std::size_t>(s)]->activeSelf()) return s;
  return -1;
}

void SocialBtnsController::Click(int service) {
  if (Follow)
    Follow(service, Coins(service));
  else
    Log::Warning("------- social button {}: no follow action", service);
  // The stored position is already past the clicked service, so another unused one comes up; the
  // same one returns only if its flag is still unset and no other is left.
  GetBtnDisplay();
}

// Cross-promotion panel ----------------------------------------------------------------------

void LCMoreGames::OnDestroy() {
  if (instance == this) instance.Reset();
}

void LCMoreGames::CreateMGList(int count) {
  // The count is kept even when the pictures cannot be handed out below, because SetMGList needs
  // it to wrap.
  MgListCount = count;
  IsCreatedMGList = true;
  if (!Ads || !SetPicture) return;
  for (std::size_t i = 0; i < Ads->MgImgList.size() && i < MGList.size(); ++i)
    SetPicture(i, Ads->MgImgList[i]);
}

void LCMoreGames::Open() {
  if (!Ads || Ads->MgImgList.empty()) return;
  gameObject().SetActive(true);
  for (GameObject* b : MGList)
    if (b) b->SetActive(false);
  SetMGList();
}

void LCMoreGames::SetMGList() {
  if (MGList.empty()) return;
  // Only an index this panel could have stored counts; anything else is "none shown yet" (and
  // can no longer overflow in the step to the next one).
  const int highest = MgListCount > 0 ? MgListCount - 1 : INT_MAX - 1;
  const int last = PlayerPrefs::GetIntInRange(kLastShown, -1, highest, -1);
  // With three entries, a stored 2 wraps to 0, and -1 (none shown yet) also gives 0. A count of 0
  // gives 0 as well.
  const int next = last + 1 < MgListCount ? last + 1 : 0;
  if (next < static_cast<int>(MGList.size()) && MGList[static_cast<std::size_t>(next)])
    MGList[static_cast<std::size_t>(next)]->SetActive(true);
  PlayerPrefs::SetInt(kLastShown, next);
}

void LCMoreGames::MGBtnClick(int index) {
  // The target list is separate from the pictures and may be shorter or hold empty links, so the
  // index is checked against it before use.
  if (!Ads || index < 0 || index >= static_cast<int>(Ads->MgLinkToList.size()) ||
      Ads->MgLinkToList[static_cast<std::size_t>(index)].empty()) {
    Log::Info("------- promoted entry {} has no target", index);
    return;
  }
  Web::OpenURL(Ads->MgLinkToList[static_cast<std::size_t>(index)]);
}

void LCMoreGames::Close() {
  gameObject().SetActive(false);
}

int LCMoreGames::ShownIndex() const {
  for (std::size_t i = 0; i < MGList.size(); ++i)
    if (MGList[i] && MGList[i]->activeSelf()) return static_cast<int>(i);
  return -1;
}

}  // namespace ts
