// SPDX-License-Identifier: MIT
// What every menu page shares: its entrance and exit by "Setin" and "Setout", the fade over the
// change, hiding itself a second after it closes, and handing over to the next page half a
// second after a press.
#pragma once

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace ts {

class Menupanel : public Component {
 public:
  // Scene settings, set by the builder.
  Handle<PageAnimator> Setanim;
  Handle<Selectable> Firstfocus;  // given keyboard and gamepad focus when the page opens

  void Update() override;
  // Shown, taking presses and not on its way out.
  bool Onscreen() const;

 protected:
  // Open: activate the page and send "Setin".
  void Openpage();
  // Close: "Setout", then Closepopup.
  void Closepage();
  // Close step 2: the main menu's fade, and Disablenow after 1 s.
  virtual void Closepopup();
  // Hide: deactivate the page.
  virtual void Disablenow();
  // Closes this page with `close` and runs `opener` on `next` 0.5 s later (nothing opens when
  // `next` is not live).
  template <class Self>
  void Goto(void (Self::*close)(), Component* next, const char* opener) {
    (static_cast<Self*>(this)->*close)();
    if (next) next->Invoke(opener, 0.5);
  }
  // Whether the keyboard and gamepad focus is on `o` or on a control inside it (shown or not).
  static bool Hasfocus(const GameObject* o);
  // Gives the focus to the control on `o`. A page that hides the focused control to show
  // another in its place (buy or play, sound on or off) hands the focus on with it: a hidden
  // control drops the focus, and a keyboard player would be left with none.
  static void Givefocus(GameObject* o);
  // The platform back key on this page, while it is shown and no other page is entering.
  virtual void Backkey() {}
  // Binds the four page operations under their page-specific names.
  template <class Self>
  void BindPage(const char* open, void (Self::*up)(), const char* close, void (Self::*down)()) {
    Bind(open, up);
    Bind(close, down);
    Bind("Closepopup", [this] { Closepopup(); });
    Bind("Disablenow", [this] { Disablenow(); });
  }
};

}  // namespace ts
