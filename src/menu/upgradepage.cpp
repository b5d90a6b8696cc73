// SPDX-License-Identifier: MIT
#include "menu/upgradepage.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "menu/daynightmodeselection.h"
#include "menu/menupage.h"
#include "menu/missionselectionpage.h"
#include "menu/modeselectionpage.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/time.h"
#include "publisher/admanager.h"
#include "weapons/weaponkind.h"

namespace ts {

// Runs the bike shop and starts the race. Ownership is stored as a text with one '0' or '1' per
// bike, beside an integer coin balance, and static methods read and change both without needing a
// page. Bikeindexvalue is the bike on show: the arrow buttons move it, CheckBikes redraws the page
// for it, and LateUpdate slides the row of bikes after it. A purchase goes from Askpurchase
// through the popup to Purchasebikenow. Playbuttonclicked hides the page and schedules Gotoscene,
// whose load Raceload hands out.
int Upgradepage::Bikeindexvalue = 0;
std::string Upgradepage::Bikesunlocked = "Carsunlocked";
std::string Upgradepage::Totalcash = "CarsTotalcash";
std::string Upgradepage::Totalchallengesunlocked = "CarsTotalchallengesunlocked";
std::string Upgradepage::Selecteduserpicindex = "CarsSelecteduserpicindex";
std::string Upgradepage::Username = "CarsUsername";
Handle<Upgradepage> Upgradepage::Obj;

namespace {

// Empty until Gotoscene starts a load and emptied again by Awake, so a load found here was begun
// since the page last woke.
std::shared_ptr<AsyncLoad> race_load;

// Coin sums are kept inside the stored 32-bit range instead of wrapping round to a negative
// (or huge) balance.
int SaturatingAdd(int a, long long b) {
  // The sum is taken in 64 bits because int overflow is undefined: 2147483647 + 1 becomes
  // 2147483648, is seen to pass the limit and is cut back to 2147483647.
  long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) {
    Log::Warning("------- coin balance would pass {}; kept at the limit", INT_MAX);
    return INT_MAX;
  }
  if (sum < INT_MIN) {
    Log::Warning("------- coin balance would pass {}; kept at the limit", INT_MIN);
    return INT_MIN;
  }
  return static_cast<int>(sum);
}

// The stored unlock text with bike `index` unlocked, padded with locked bikes up to it.
std::string Unlockedtext(int index) {
  std::string unlocked = PlayerPrefs::GetString(Upgradepage::Bikesunlocked);
  // Both callers rule out a negative index first, as this cast would turn it into a huge position.
  const auto i = static_cast<std::size_t>(index);
  // With "100" stored and index 4, the text grows to "10000" and then becomes "10001". A text that
  // is already long enough keeps its length.
  if (unlocked.size() <= i) unlocked.resize(i + 1, '0');
  unlocked[i] = '1';
  return unlocked;
}

void Show(const Handle<GameObject>& o, bool on) {
  if (GameObject* g = o.Get()) g->SetActive(on);
}

}  // namespace

// Each default is written only where its key is missing, so running this again leaves existing
// progress alone. The first bike starts unlocked.
void Upgradepage::Initializedata() {
  if (!PlayerPrefs::HasKey(Bikesunlocked)) PlayerPrefs::SetString(Bikesunlocked, "100000000000000");
  if (!PlayerPrefs::HasKey(Totalcash)) PlayerPrefs::SetInt(Totalcash, 0);
  if (!PlayerPrefs::HasKey(Totalchallengesunlocked))
    PlayerPrefs::SetInt(Totalchallengesunlocked, 1);
  if (!PlayerPrefs::HasKey(Selecteduserpicindex)) PlayerPrefs::SetInt(Selecteduserpicindex, 0);
}

int Upgradepage::CheckCash() {
  return PlayerPrefs::GetInt(Totalcash);
}

void Upgradepage::Addcash(int Cashvalue) {
  PlayerPrefs::SetInt(Totalcash, SaturatingAdd(CheckCash(), Cashvalue));
}

// Puts the write into the caller's batch, so the coins land together with whatever else it holds.
// The new balance is worked out at this call, not at the commit.
PlayerPrefs::Batch& Upgradepage::Addcash(int Cashvalue, PlayerPrefs::Batch& with) {
  return with.SetInt(Totalcash, SaturatingAdd(CheckCash(), Cashvalue));
}

void Upgradepage::Deductcash(int Cashvalue) {
  // Widened before the sign is turned, because the negative of INT_MIN does not fit in an int.
  PlayerPrefs::SetInt(Totalcash, SaturatingAdd(CheckCash(), -static_cast<long long>(Cashvalue)));
}

void Upgradepage::Unlockbikenow(int indexvalue) {
  if (indexvalue < 0) {
    Log::Error("------- Unlockbikenow: there is no bike {}; nothing changed", indexvalue);
    return;
  }
  PlayerPrefs::SetString(Bikesunlocked, Unlockedtext(indexvalue));
}

// The range is tested before the character is read. An index past the end of the text counts as
// locked, so the stored text need not cover every bike.
bool Upgradepage::Isunlocked(int indexvalue) {
  const std::string unlocked = PlayerPrefs::GetString(Bikesunlocked);
  return indexvalue >= 0 && static_cast<std::size_t>(indexvalue) < unlocked.size() &&
         unlocked[static_cast<std::size_t>(indexvalue)] == '1';
}

const std::shared_ptr<AsyncLoad>& Upgradepage::Raceload() {
  return race_load;
}

// The names given to Invoke and CancelInvoke further down, such as Gotoscene and ShuffleAIpics,
// are bound here, so a rename has to be made in both places.
Upgradepage::Upgradepage() {
  BindPage("Upgradeup", &Upgradepage::Upgradeup, "UpgradeDown", &Upgradepage::UpgradeDown);
  Bind("CheckBikes", &Upgradepage::CheckBikes);
  Bind("CheckCashfunc", &Upgradepage::CheckCashfunc);
  Bind("Nextbuttonclicked", &Upgradepage::Nextbuttonclicked);
  Bind("Prevbuttonclicked", &Upgradepage::Prevbuttonclicked);
  Bind("Purchasebikenow", &Upgradepage::Purchasebikenow);
  Bind("Askpurchase", &Upgradepage::Askpurchase);
  Bind("Confirmpurchase", &Upgradepage::Confirmpurchase);
  Bind("Cancelpurchase", &Upgradepage::Cancelpurchase);
  Bind("Playbuttonclicked", &Upgradepage::Playbuttonclicked);
  Bind("ShuffleAIpics", &Upgradepage::ShuffleAIpics);
  Bind("Gotoscene", &Upgradepage::Gotoscene);
  Bind("Backbuttonclicked", &Upgradepage::Backbuttonclicked);
  Bind("ShowMenunow", &Upgradepage::ShowMenunow);
  Bind("StopAllUpgradeGunsFire", &Upgradepage::StopAllUpgradeGunsFire);
}

void Upgradepage::Awake() {
  // Controllers and fire types are matched by position; a controller without a type at its index
  // keeps its own.
  for (std::size_t i = 0; i < UpgradeFireControllerList.size(); ++i)
    if (UpgradeFireController* f = UpgradeFireControllerList[i].Get())
      if (i < UpgradeVehicleFireType.size()) f->DefaultFXType = UpgradeVehicleFireType[i];
  Obj = this;
  race_load.reset();
  gameObject().SetActive(false);
  Show(Upgradecam, false);
}

void Upgradepage::LateUpdate() {
  if (GameObject* row = Allbikesobj.Get()) {
    Vec3 p = row->transform().position();
    // Each index shifts the row by 10 units: index 0 rests at x = -10 and index 3 at -40.
    const double target = -10.0 - 10.0 * Bikeindexvalue;
    // Covers a share of the remaining distance, a tenth of it for a frame of 0.02 s, so the row
    // slows as it arrives. The clamp keeps a frame longer than 0.2 s from overshooting.
    p.x += (target - p.x) * std::clamp(Time::deltaTime() * 5.0, 0.0, 1.0);
    row->transform().SetPosition(p);
  }
  if (GameObject* cam = Camobj.Get())
    if (GameObject* look = Camlookobj.Get()) cam->transform().LookAt(look->transform().position());
}

void Upgradepage::Upgradeup() {
  Show(Allbikesobj, true);
  Openpage();
  Show(Upgradecam, true);
  CheckBikes();
  CheckCashfunc();
  Showbackground(false);
  if (Menupage::IsMultiplayer) Show(Loginscreen, true);
  if (AdManager* ads = AdManager::instance.Get()) ads->RunActions(PageType::Upgrade, 1, 0);
}

void Upgradepage::UpgradeDown() {
  Show(Allbikesobj, false);
  if (PageAnimator* a = Setanim.Get()) a->SetTrigger("Setout");
  Closepopup();
  Show(Loginscreen, false);
}

// The page stays active until Disablenow runs after a delay, which leaves room for the fade and
// the Setout animation.
void Upgradepage::Closepopup() {
  Menupage::Showfadeobj();
  Invoke("Disablenow", 1);
}

void Upgradepage::Disablenow() {
  Show(Upgradecam, false);
  gameObject().SetActive(false);
  Showbackground(true);
}

// The background belongs to the menu page, so it is reached through that page's handle. Upgradeup
// hides it and Disablenow brings it back.
void Upgradepage::Showbackground(bool on) {
  if (Menupage* m = Menupage::Obj.Get())
    if (Image* bg = m->Bgimage.Get()) bg->gameObject().SetActive(on);
}

std::string Upgradepage::Ratingtext(double rating) {
  // Cut down as the decimal the designer wrote, not as its binary neighbour: 0.58 * 100 is
  // 57.999999999999993 in doubles and must still read 58, while 0.999 reads 99.
  const double percent = rating * 100;
  const double nearest = std::round(percent);
  // The tolerance is relative above 1 and fixed below it. The error in 0.58 * 100 is about 7e-15,
  // far inside it, while 99.9 is 0.1 from its nearest whole number and is cut down.
  const bool whole = std::abs(percent - nearest) <= 1e-9 * std::max(1.0, std::abs(percent));
  return std::to_string(static_cast<int>(whole ? nearest : std::trunc(percent))) + " %";
}

void Upgradepage::CheckBikes() {
  const int i = Bikeindexvalue;
  // A negative index reads the lists at 0, while i keeps its sign for Isunlocked, which then
  // answers locked.
  const auto at = static_cast<std::size_t>(std::max(i, 0));
  // A stop still pending from the bike shown before would cut the new bike's burst short, so it is
  // cancelled before the next one is scheduled.
  CancelInvoke("StopAllUpgradeGunsFire");
  StopAllUpgradeGunsFire();
  if (at < UpgradeFireControllerList.size())
    if (UpgradeFireController* f = UpgradeFireControllerList[at].Get()) f->Fire();
  Invoke("StopAllUpgradeGunsFire", 2);

  // Buy and play take turns in one place, and the purchase popup closes over them.
  const bool focused = Hasfocus(Buytbutton.Get()) || Hasfocus(Playbutton.Get()) ||
                       Hasfocus(Confirmpopup.Get());
  // All three are hidden before the right button is shown, which is why the focus had to be looked
  // up first.
  Show(Buytbutton, false);
  Show(Playbutton, false);
  Show(Confirmpopup, false);
  if (Text* t = Shortfalltext.Get()) t->gameObject().SetActive(false);
  if (Isunlocked(i)) {
    Show(Playbutton, true);
    if (Text* t = _Pricetext.Get()) t->text = "OWNED";
  } else {
    Show(Buytbutton, true);
    if (Text* t = _Pricetext.Get())
      t->text = at < Bikescosts.size() ? std::to_string(Bikescosts[at]) : "";
  }
  if (Text* t = Bikenametext.Get()) t->text = at < Bikenames.size() ? Bikenames[at] : "";
  if (Text* t = Bikenumbertext.Get())
    t->text = std::to_string(i + 1) + " / " + std::to_string(Bikescosts.size());
  // The focus moves only if one of the hidden controls had it, so paging with the arrows does not
  // pull it away from them.
  if (focused) Givefocus(Isunlocked(i) ? Playbutton.Get() : Buytbutton.Get());
  if (Text* t = Guntext.Get())
    t->text = at < UpgradeVehicleFireType.size()
                  ? std::string(WeaponDisplayName(UpgradeVehicleFireType[at]))
                  : "";

  // Each tuple ties a bar and its text to one rating, so the two agree: 0.58 sets the fill to 0.58
  // and the text to 58 %.
  if (at < Upgradevehicles.size()) {
    const Vehicles& v = Upgradevehicles[at];
    for (auto [bar, text, rating] :
         {std::tuple{&Assignsuspension, &AssignsuspensionTxt, v.Suspension},
          std::tuple{&Assignspeed, &AssignspeedTxt, v.Speed},
          std::tuple{&AssignPower, &AssignPowerTxt, v.Powerr}}) {
      if (Image* b = bar->Get()) b->fillAmount = rating;
      if (Text* t = text->Get()) t->text = Ratingtext(rating);
    }
  }

  Image* prev = Previousbutton.Get();
  Image* next = Nextbutton.Get();
  if (prev) {
    // One copy of the colour serves both arrows. They are first made opaque in the previous
    // arrow's colour, then the half-transparent version goes to an arrow at its end. Without a
    // previous arrow neither is touched.
    Color c = prev->color;
    c.a = 1;
    prev->color = c;
    if (next) next->color = c;
    c.a = 0.5f;
    if (i <= 0) prev->color = c;
    // Dimmed from index 19 on, not at the last bike: with fewer bikes it stays lit.
    if (i >= 19 && next) next->color = c;
  }
}

void Upgradepage::CheckCashfunc() {
  if (Text* t = Availablecahtext.Get()) t->text = std::to_string(CheckCash());
}

void Upgradepage::Nextbuttonclicked() {
  // The size becomes an int before 1 is taken off, so an empty price list gives -1 and the index
  // stays put instead of being compared with a huge unsigned number.
  if (Bikeindexvalue < static_cast<int>(Bikescosts.size()) - 1) ++Bikeindexvalue;
  CheckBikes();
}

void Upgradepage::Prevbuttonclicked() {
  if (Bikeindexvalue > 0) --Bikeindexvalue;
  CheckBikes();
}

void Upgradepage::Purchasebikenow() {
  const int i = Bikeindexvalue;
  if (i >= 0 && static_cast<std::size_t>(i) < Bikescosts.size()) {
    const int cost = Bikescosts[static_cast<std::size_t>(i)];
    const int balance = CheckCash();
    // An exact balance is enough and leaves 0. The check is repeated here after Askpurchase
    // because this method is also bound by name and can run without the popup.
    if (balance >= cost) {
      // The bike and its price land together: a process killed in between must neither give
      // the bike away nor take the coins for nothing.
      PlayerPrefs::Batch()
          .SetString(Bikesunlocked, Unlockedtext(i))
          .SetInt(Totalcash, SaturatingAdd(balance, -static_cast<long long>(cost)))
          .Commit();
    }
  }
  CheckBikes();
  CheckCashfunc();
}

void Upgradepage::Askpurchase() {
  const auto i = static_cast<std::size_t>(std::max(Bikeindexvalue, 0));
  // There is nothing to ask about a bike without a price or one already owned.
  if (i >= Bikescosts.size() || Isunlocked(Bikeindexvalue)) return;
  const int cost = Bikescosts[i];
  // Widened so that subtracting a negative balance cannot overflow. A cost of 500 against 380
  // coins leaves 120 missing and shows the shortfall; against 500 it leaves 0 and the popup opens.
  const long long missing = static_cast<long long>(cost) - CheckCash();
  if (missing > 0) {
    if (Text* t = Shortfalltext.Get()) {
      t->text = "Not enough coins: " + std::to_string(missing) + " more needed";
      t->gameObject().SetActive(true);
    }
    return;
  }
  if (Text* t = Confirmtext.Get())
    t->text = "Buy " + (i < Bikenames.size() ? Bikenames[i] : std::string("this bike")) + " for " +
              std::to_string(cost) + " coins?";
  Show(Confirmpopup, true);
}

void Upgradepage::Confirmpurchase() {
  // The popup closes in CheckBikes, which hands its focus on to the bike's play button.
  Purchasebikenow();
}

void Upgradepage::Cancelpurchase() {
  // Read before the popup is hidden; the buy button gets the focus back only if the popup held it.
  const bool focused = Hasfocus(Confirmpopup.Get());
  Show(Confirmpopup, false);
  if (focused) Givefocus(Buytbutton.Get());
}

// Both calls below are scheduled after the page's own object is switched off, so this relies on
// Invoke still running for an inactive object.
void Upgradepage::Playbuttonclicked() {
  Show(Upgradecam, false);
  gameObject().SetActive(false);
  if (Menupage::IsMultiplayer) {
    Show(Multiplayerloadingset, true);
    if (Image* img = Playerimg.Get(); img && !Alluserimgs.empty()) {
      // The stored index is clamped to the list, so 12 with 8 pictures uses the last one, 7, and a
      // negative one uses 0.
      const int pic = PlayerPrefs::GetInt(Selecteduserpicindex);
      img->sprite = Alluserimgs[static_cast<std::size_t>(
          std::clamp(pic, 0, static_cast<int>(Alluserimgs.size()) - 1))];
    }
    if (Text* t = Playername.Get()) t->text = PlayerPrefs::GetString(Username);
    const double wait = Random::Range(3.0, 5.0);
    Invoke("Gotoscene", wait);
    ShuffleAIpics();
  } else {
    Show(Loadingset, true);
    Invoke("Gotoscene", 0.15);
  }
}

// Queues itself again at the end, so a single call keeps changing the opponent's picture and name
// during the wait. The list size is passed as the upper bound, which relies on the integer Range
// leaving that bound out.
void Upgradepage::ShuffleAIpics() {
  if (Image* img = AIplayerimg.Get(); img && !Alluserimgs.empty())
    img->sprite = Alluserimgs[static_cast<std::size_t>(
        Random::Range(0, static_cast<int>(Alluserimgs.size())))];
  if (Text* t = AIplayername.Get(); t && !Alluernames.empty())
    t->text = Alluernames[static_cast<std::size_t>(
        Random::Range(0, static_cast<int>(Alluernames.size())))];
  Invoke("ShuffleAIpics", 0.1);
}

void Upgradepage::Gotoscene() {
  race_load = SceneManager::LoadSceneAsync("Ingame");
}

void Upgradepage::Backbuttonclicked() {
  if (Menupage::IsFromChallengespage)
    Goto(&Upgradepage::UpgradeDown, Missionselectionpage::Obj.Get(), "Missionselectionup");
  if (Menupage::IsFromDayNightmodepage)
    Goto(&Upgradepage::UpgradeDown, Daynightmodeselection::Obj.Get(), "Daynightpopup");
  if (Menupage::IsFromModeSelectionPage)
    Goto(&Upgradepage::UpgradeDown, Modeselectionpage::Obj.Get(), "Modeselectionup");
  if (Menupage::IsMultiplayer)
    Goto(&Upgradepage::UpgradeDown, Modeselectionpage::Obj.Get(), "Modeselectionup");
}

void Upgradepage::Backkey() {
  // The question over the page goes first, as a popup's close would.
  if (GameObject* c = Confirmpopup.Get(); c && c->activeSelf()) {
    Cancelpurchase();
    return;
  }
  // The back button does nothing without a page to return to; the key still leaves the page.
  if (Menupage::IsFromChallengespage || Menupage::IsFromDayNightmodepage ||
      Menupage::IsFromModeSelectionPage || Menupage::IsMultiplayer)
    Backbuttonclicked();
  else
    ShowMenunow();
}

void Upgradepage::ShowMenunow() {
  Goto(&Upgradepage::UpgradeDown, Menupage::Obj.Get(), "Menupageup");
}

// Goes through every controller and not just the current bike's, because the index may have moved
// since the burst began.
void Upgradepage::StopAllUpgradeGunsFire() {
  for (auto& h : UpgradeFireControllerList)
    if (UpgradeFireController* f = h.Get()) f->Stop();
}

}  // namespace ts
