// SPDX-License-Identifier: MIT
// The profile panel of the garage: asked once, before the first head-to-head race, for the
// player's name and picture; it hides itself for good once a name is stored. It is built
// hidden, with its validation message hidden.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace ts {

class Profilepage : public Component {
 public:
  static Handle<Profilepage> Obj;
  // Scene settings, set by the builder.
  Handle<InputField> _Inputfieldref;
  Handle<GameObject> Validationtext;
  std::vector<Handle<GameObject>> Userpicframes;  // by picture: shown around the chosen one

  Profilepage();
  void Awake() override;
  void OnEnable() override;

  void Selecteduserpic(int indexvalue);
  void Continuebuttonclicked();

 private:
  void Showchosen(int indexvalue);
};

}  // namespace ts
