// SPDX-License-Identifier: MIT
// The garage page: a row of bikes stepped through with arrows, each with its ratings, its gun's
// demonstration burst, and a price or a play button. Its class-level operations are the only way
// the game touches the progress keys (coins, unlocked bikes, missions).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menu/menupanel.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/sprite.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "weapons/firecontroller.h"
#include "weapons/weaponkind.h"

namespace ts {

class Upgradepage : public Menupanel {
 public:
  static int Bikeindexvalue;  // index from 0 of the bike ridden; template number is this + 1

  // Stored key names.
  static std::string Bikesunlocked;            // "Carsunlocked"
  static std::string Totalcash;                // "CarsTotalcash"
  static std::string Totalchallengesunlocked;  // "CarsTotalchallengesunlocked"
  static std::string Selecteduserpicindex;     // "CarsSelecteduserpicindex"
  static std::string Username;                 // "CarsUsername"

  // First-run values for the progress keys that are absent; never overwrites.
  static void Initializedata();
  // The stored coin balance, read afresh every time.
  static int CheckCash();
  static void Addcash(int Cashvalue);
  // The same, as one write of `with`, so that it lands with the caller's other writes or not at
  // all (the caller commits).
  static PlayerPrefs::Batch& Addcash(int Cashvalue, PlayerPrefs::Batch& with);
  // Callers check the balance first; this does not.
  static void Deductcash(int Cashvalue);
  // Marks bike `indexvalue` (from 0) unlocked, leaving every other bike as it was; a stored
  // text too short for it (an older or damaged store) is padded with locked bikes first.
  static void Unlockbikenow(int indexvalue);
  // Whether bike `indexvalue` is unlocked: a character missing from the stored text is locked.
  static bool Isunlocked(int indexvalue);

  static Handle<Upgradepage> Obj;

  // The three ratings of a bike, each a fraction from 0 to 1.
  struct Vehicles {
    double Suspension = 0, Speed = 0, Powerr = 0;
  };

  // Scene settings, set by the builder.
  Handle<GameObject> Upgradecam;
  Handle<GameObject> Buytbutton, Playbutton;
  Handle<GameObject> Loadingset, Multiplayerloadingset;
  std::vector<int> Bikescosts;  // coins; its length is the number of bikes
  Handle<Text> _Pricetext, Availablecahtext;
  Handle<GameObject> Allbikesobj;
  Handle<GameObject> Camobj, Camlookobj;
  std::vector<Sprite> Alluserimgs;
  std::vector<std::string> Alluernames;
  Handle<Image> Playerimg, AIplayerimg;
  Handle<Text> Playername, AIplayername;
  Handle<GameObject> Loginscreen;
  Handle<Image> Assignspeed, Assignsuspension, AssignPower;
  Handle<Text> AssignspeedTxt, AssignsuspensionTxt, AssignPowerTxt;
  Handle<Image> Nextbutton, Previousbutton;
  std::vector<Handle<UpgradeFireController>> UpgradeFireControllerList;
  std::vector<WeaponKind> UpgradeVehicleFireType;
  std::vector<Vehicles> Upgradevehicles;
  // What the player reads of the selected bike: its name, its place in the row ("2 / 15"), its
  // gun, its price or "OWNED"; how many coins a purchase lacks; the one question before a buy.
  std::vector<std::string> Bikenames;
  Handle<Text> Bikenametext, Bikenumbertext, Guntext, Shortfalltext;
  Handle<GameObject> Confirmpopup;
  Handle<Text> Confirmtext;

  Upgradepage();
  void Awake() override;
  void LateUpdate() override;

  void Upgradeup();
  void UpgradeDown();
  void CheckBikes();
  void CheckCashfunc();
  void Nextbuttonclicked();
  void Prevbuttonclicked();
  void Purchasebikenow();
  // The buy button: says how many coins are missing, or asks once before Purchasebikenow.
  void Askpurchase();
  void Confirmpurchase();
  void Cancelpurchase();
  void Playbuttonclicked();
  void ShuffleAIpics();
  void Gotoscene();
  void Backbuttonclicked();
  void ShowMenunow();
  void StopAllUpgradeGunsFire();

  // A rating as its text: truncated to a whole percentage (0.999 reads "99 %").
  static std::string Ratingtext(double rating);
  // The race scene's background load once the play button has started it, else null.
  static const std::shared_ptr<AsyncLoad>& Raceload();

 protected:
  void Backkey() override;
  void Closepopup() override;
  void Disablenow() override;

 private:
  void Showbackground(bool on);
};

}  // namespace ts
