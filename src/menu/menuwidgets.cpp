// SPDX-License-Identifier: MIT
#include "menu/menuwidgets.h"

#include <algorithm>
#include <string>

#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace ts {

// Drives the fade, the loading figures and two start-up steps from component callbacks. OnEnable
// resets the fade and the bar, so each showing starts afresh, and Update then follows elapsed real
// time or the load's progress.
void Fadeoverlay::OnEnable() {
  elapsed_ = 0;
  if (auto* g = gameObject().GetComponent<CanvasGroup>()) g->alpha = from;
}

void Fadeoverlay::Update() {
  elapsed_ += Time::unscaledDeltaTime();
  // Halfway, at 0.3 of 0.6 seconds, left is 0.5 and the opacity 0.275; the clamp stops a long
  // frame from making it negative.
  const double left = std::max(0.0, 1 - elapsed_ / seconds);
  if (auto* g = gameObject().GetComponent<CanvasGroup>()) g->alpha = from * left;
  if (left <= 0) gameObject().SetActive(false);
}

void Loadingbar::OnEnable() {
  if (Image* f = Fill.Get()) f->fillAmount = 0;
}

void Loadingbar::Update() {
  const auto& load = Upgradepage::Raceload();
  const double p = load ? load->progress() : 0;
  if (Image* f = Fill.Get()) f->fillAmount = p;
  if (Text* t = Percent.Get()) t->text = std::to_string(static_cast<int>(p * 100)) + " %";
}

void Menuframenote::LateUpdate() {
  static bool noted = false;
  if (!noted) Log::Info("------- the menu's first frame");
  noted = true;
  SetEnabled(false);
}

void Openmenu::Start() {
  SceneManager::LoadScene("Menu");
}

}  // namespace ts
