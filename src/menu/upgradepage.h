// The garage page. Its class-level operations are the only way the game touches the progress
// keys (coins, unlocked bikes, missions); the page itself arrives with the garage.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/object.h"

namespace ts {

class Upgradepage : public Component {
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
  // Callers check the balance first; this does not.
  static void Deductcash(int Cashvalue);
  // Marks bike `indexvalue` (from 0) unlocked, leaving every other bike as it was.
  static void Unlockbikenow(int indexvalue);

  static Handle<Upgradepage> Obj;
};

}  // namespace ts
