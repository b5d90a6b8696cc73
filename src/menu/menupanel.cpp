// SPDX-License-Identifier: MIT
#include "menu/menupanel.h"

#include "menu/menupage.h"
#include "platform/input.h"

namespace ts {

// Runs the life of a menu page: opening activates it, starts its entrance and moves the focus;
// closing starts the exit and leaves the hiding to a timer one second later. Update hands the back
// key to the derived page's Backkey once the entrance has finished. A page without an animator
// counts as fully shown.
void Menupanel::Openpage() {
  gameObject().SetActive(true);
  if (PageAnimator* a = Setanim.Get()) a->SetTrigger("Setin");
  if (Selectable* s = Firstfocus.Get()) s->Select();
}

void Menupanel::Closepage() {
  if (PageAnimator* a = Setanim.Get()) a->SetTrigger("Setout");
  Closepopup();
}

void Menupanel::Closepopup() {
  Menupage::Showfadeobj();
  Invoke("Disablenow", 1);
}

void Menupanel::Disablenow() {
  gameObject().SetActive(false);
}

bool Menupanel::Hasfocus(const GameObject* o) {
  if (!o) return false;
  for (const Selectable* s : o->GetComponentsInChildren<Selectable>(true))
    if (s->isSelected()) return true;
  return false;
}

void Menupanel::Givefocus(GameObject* o) {
  if (!o) return;
  if (Selectable* s = o->GetComponent<Selectable>()) s->Select();
}

bool Menupanel::Onscreen() const {
  if (!gameObject().activeInHierarchy()) return false;
  // The main menu stays active from its Awake on, so before it is opened only this test keeps it
  // from answering the back key.
  if (const auto* g = gameObject().GetComponent<CanvasGroup>(); g && !g->interactable) return false;
  const PageAnimator* a = Setanim.Get();
  return !a || a->state() == PageAnimator::State::Shown ||
         a->state() == PageAnimator::State::Entering;
}

void Menupanel::Update() {
  if (!Input::BackPressed() || !Onscreen()) return;
  // Only the page on screen answers: one leaving or still sliding in lets it pass.
  const PageAnimator* a = Setanim.Get();
  if (a && a->state() != PageAnimator::State::Shown) return;
  Backkey();
}

}  // namespace ts
