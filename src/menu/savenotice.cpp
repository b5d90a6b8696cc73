// SPDX-License-Identifier: MIT
#include "menu/savenotice.h"

#include <fmt/format.h>

#include "platform/render.h"
#include "platform/store.h"
#include "platform/time.h"

namespace ts {

// Polls each frame and mirrors what it finds into panels: the store's failure state into a notice
// that stays as long as the state does, and the screen's pending message into a toast that a
// real-time deadline hides.
void Savenotice::Update() {
  const int failed = PlayerPrefs::FailedWrites();
  std::string problem = PlayerPrefs::SaveProblem();
  std::string notice = PlayerPrefs::StoreNotice();
  // shown_failed_ starts at -1, so with a count of 0 the first frame still gets past this and sets
  // the panel's state.
  if (failed == shown_failed_ && problem == shown_problem_ && notice == shown_notice_) return;
  shown_failed_ = failed;
  shown_problem_ = std::move(problem);
  shown_notice_ = std::move(notice);
  const std::string text = Message(shown_problem_, shown_failed_, shown_notice_);
  if (GameObject* panel = Noticepanel.Get()) panel->SetActive(!text.empty());
  if (Text* t = Noticetext.Get()) t->text = text;
}

std::string Savenotice::Message(const std::string& problem, int failed_writes,
                                const std::string& notice) {
  // A problem outranks the notice, which is left out while both are present.
  if (problem.empty())
    return notice.empty() ? std::string() : fmt::format("A new game has started: {}.", notice);
  std::string text = fmt::format("Progress cannot be saved: {}.", problem);
  if (failed_writes == 1) text += " 1 change was not saved.";
  if (failed_writes > 1) text += fmt::format(" {} changes were not saved.", failed_writes);
  return text;
}

void Screentoast::Update() {
  // A message arriving while another shows replaces it and restarts the full kSeconds.
  if (std::string message = Screen::TakeToast(); !message.empty()) {
    if (Text* t = Toasttext.Get()) t->text = std::move(message);
    if (GameObject* p = Toastpanel.Get()) p->SetActive(true);
    hide_at_ = Time::realtimeSinceStartup() + kSeconds;
  } else if (hide_at_ >= 0 && Time::realtimeSinceStartup() >= hide_at_) {
    hide_at_ = -1;
    if (GameObject* p = Toastpanel.Get()) p->SetActive(false);
  }
}

}  // namespace ts
