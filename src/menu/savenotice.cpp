// SPDX-License-Identifier: MIT
#include "menu/savenotice.h"

#include <fmt/format.h>

#include "platform/store.h"

namespace ts {

void Savenotice::Update() {
  const int failed = PlayerPrefs::FailedWrites();
  std::string problem = PlayerPrefs::SaveProblem();
  if (failed == shown_failed_ && problem == shown_problem_) return;
  shown_failed_ = failed;
  shown_problem_ = std::move(problem);
  if (GameObject* panel = Noticepanel.Get()) panel->SetActive(!shown_problem_.empty());
  if (Text* text = Noticetext.Get()) text->text = Message(shown_problem_, shown_failed_);
}

std::string Savenotice::Message(const std::string& problem, int failed_writes) {
  if (problem.empty()) return {};
  std::string text = fmt::format("Progress cannot be saved: {}.", problem);
  if (failed_writes == 1) text += " 1 change was not saved.";
  if (failed_writes > 1) text += fmt::format(" {} changes were not saved.", failed_writes);
  return text;
}

}  // namespace ts
