// SPDX-License-Identifier: MIT
#include "publisher/adschecksamplepage.h"

#include <functional>
#include <map>

#include "platform/log.h"
#include "platform/scenes.h"
#include "publisher/adcontroller.h"

namespace ts {

namespace {

using Op = void (AdController::*)();

// Maps each button name to the adapter method it runs, so Run needs no chain of comparisons. The
// map sorts its keys, which is why Operations keeps the page order in a list of its own. A new
// operation has to be added to both under the same spelling.
const std::map<std::string, Op>& Table() {
  static const std::map<std::string, Op> ops = {
      {"RequestNetwork2Interstitial", &AdController::RequestNetwork2Interstitial},
      {"LoadNetwork1Interstitial", &AdController::LoadNetwork1Interstitial},
      {"ShowNetwork1Interstitial", &AdController::ShowNetwork1Interstitial},
      {"ShowNetwork2Interstitial", &AdController::ShowNetwork2Interstitial},
      {"ShowNetwork3Interstitial", &AdController::ShowNetwork3Interstitial},
      {"RequestNetwork2RewardedVideo", &AdController::RequestNetwork2RewardedVideo},
      {"ShowNetwork1RewardedVideo", &AdController::ShowNetwork1RewardedVideo},
      {"ShowNetwork2RewardedVideo", &AdController::ShowNetwork2RewardedVideo},
      {"ShowNetwork3RewardedVideo", &AdController::ShowNetwork3RewardedVideo},
  };
  return ops;
}

}  // namespace

const std::vector<std::string>& AdsCheckSamplePage::Operations() {
  static const std::vector<std::string> names = {
      "RequestNetwork2Interstitial", "LoadNetwork1Interstitial",  "ShowNetwork1Interstitial",
      "ShowNetwork2Interstitial",    "ShowNetwork3Interstitial",  "RequestNetwork2RewardedVideo",
      "ShowNetwork1RewardedVideo",   "ShowNetwork2RewardedVideo", "ShowNetwork3RewardedVideo",
  };
  return names;
}

AdsCheckSamplePage::AdsCheckSamplePage() {
  // The lambda copies the name, as it runs long after the loop variable is gone. A name without a
  // Table entry would still bind, but pressing it would just report an unknown operation.
  for (const std::string& name : Operations()) Bind(name, [this, name] { Run(name); });
  Bind("BackClick", &AdsCheckSamplePage::BackClick);
}

bool AdsCheckSamplePage::Run(const std::string& name) {
  auto it = Table().find(name);
  AdController* ads = AdController::instance.Get();
  std::string status;
  // The name is tested before the adapter, so a misspelt operation is reported as such even when
  // no adapter is live.
  if (it == Table().end())
    status = "no adapter operation " + name;
  else if (!ads)
    status = "no ad adapter: the publisher layer is not built";
  else
    (ads->*it->second)(), status = name;
  Log::Info("------- ads check: {}", status);
  if (Status) Status->text = status;
  // True means the operation was called, not that an advert loaded or appeared.
  return it != Table().end() && ads;
}

void AdsCheckSamplePage::BackClick() {
  SceneManager::LoadScene("Menu");
}

}  // namespace ts
