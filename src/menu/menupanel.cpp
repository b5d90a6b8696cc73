#include "menu/menupanel.h"

#include "menu/menupage.h"
#include "platform/input.h"

namespace ts {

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

void Menupanel::Update() {
  if (!Input::BackPressed()) return;
  // Only the page on screen answers: one leaving or still sliding in lets it pass.
  const PageAnimator* a = Setanim.Get();
  if (a && a->state() != PageAnimator::State::Shown) return;
  Backkey();
}

}  // namespace ts
