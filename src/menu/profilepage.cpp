// SPDX-License-Identifier: MIT
#include "menu/profilepage.h"

#include "menu/upgradepage.h"
#include "platform/log.h"
#include "platform/store.h"

namespace ts {

// Asks for a player name and picture until a name is stored. OnEnable looks for that name first
// and hides the panel at once if it finds one. A picture press is saved immediately, while the
// name is written only when Continue accepts it.
Handle<Profilepage> Profilepage::Obj;

namespace {
// Characters, not bytes: a name of accented letters is as long as it reads.
std::size_t Characters(const std::string& s) {
  std::size_t n = 0;
  // In UTF-8 each byte after a character's first has 10 as its top bits and is skipped, so an é of
  // two bytes counts once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

Profilepage::Profilepage() {
  Bind("Continuebuttonclicked", &Profilepage::Continuebuttonclicked);
}

void Profilepage::Awake() {
  Obj = this;
}

void Profilepage::OnEnable() {
  if (PlayerPrefs::HasKey(Upgradepage::Username)) {
    gameObject().SetActive(false);
    return;
  }
  Showchosen(PlayerPrefs::GetInt(Upgradepage::Selecteduserpicindex, 0));
}

void Profilepage::Selecteduserpic(int indexvalue) {
  PlayerPrefs::SetInt(Upgradepage::Selecteduserpicindex, indexvalue);
  Showchosen(indexvalue);
}

void Profilepage::Showchosen(int indexvalue) {
  for (std::size_t i = 0; i < Userpicframes.size(); ++i)
    if (GameObject* f = Userpicframes[i].Get())
      f->SetActive(static_cast<int>(i) == indexvalue);
}

void Profilepage::Continuebuttonclicked() {
  const InputField* field = _Inputfieldref.Get();
  const std::string name = field ? field->text() : std::string();
  // A missing input field reads as an empty name and is refused here too.
  if (Characters(name) < 4) {
    if (GameObject* v = Validationtext.Get()) v->SetActive(true);
    Log::Info("Name should contain more than 3 letters");
    return;
  }
  PlayerPrefs::SetString(Upgradepage::Username, name);
  gameObject().SetActive(false);
}

}  // namespace ts
