#include "menu/upgradepage.h"

#include <climits>

#include "platform/log.h"
#include "platform/store.h"

namespace ts {

int Upgradepage::Bikeindexvalue = 0;
std::string Upgradepage::Bikesunlocked = "Carsunlocked";
std::string Upgradepage::Totalcash = "CarsTotalcash";
std::string Upgradepage::Totalchallengesunlocked = "CarsTotalchallengesunlocked";
std::string Upgradepage::Selecteduserpicindex = "CarsSelecteduserpicindex";
std::string Upgradepage::Username = "CarsUsername";
Handle<Upgradepage> Upgradepage::Obj;

namespace {

// Coin sums are kept inside the stored 32-bit range instead of wrapping round to a negative
// (or huge) balance.
int SaturatingAdd(int a, long long b) {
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

}  // namespace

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

void Upgradepage::Deductcash(int Cashvalue) {
  PlayerPrefs::SetInt(Totalcash, SaturatingAdd(CheckCash(), -static_cast<long long>(Cashvalue)));
}

void Upgradepage::Unlockbikenow(int indexvalue) {
  std::string unlocked = PlayerPrefs::GetString(Bikesunlocked);
  if (indexvalue < 0 || static_cast<std::size_t>(indexvalue) >= unlocked.size()) {
    Log::Error(
        "------- Unlockbikenow: bike {} is outside the stored list of {} bikes; nothing changed",
        indexvalue, unlocked.size());
    return;
  }
  unlocked[static_cast<std::size_t>(indexvalue)] = '1';
  PlayerPrefs::SetString(Bikesunlocked, unlocked);
}

}  // namespace ts
