#include "menu/settingspage.h"

#include "menu/menupage.h"
#include "platform/audio.h"

namespace ts {

bool Settingspage::IsMute = false;
Handle<Settingspage> Settingspage::Obj;

Settingspage::Settingspage() {
  BindPage("Settingsup", &Settingspage::Settingsup, "SettingsDown", &Settingspage::SettingsDown);
  Bind("ShowMenunow", &Settingspage::ShowMenunow);
  Bind("Soundonfunc", &Settingspage::Soundonfunc);
  Bind("Soundofffunc", &Settingspage::Soundofffunc);
  Bind("CheckSoundStatus", &Settingspage::CheckSoundStatus);
}

void Settingspage::Awake() {
  Obj = this;
  gameObject().SetActive(false);
}

void Settingspage::Settingsup() {
  Openpage();
  CheckSoundStatus();
}

void Settingspage::SettingsDown() {
  Closepage();
}

void Settingspage::ShowMenunow() {
  Goto(&Settingspage::SettingsDown, Menupage::Obj.Get(), "Menupageup");
}

void Settingspage::Soundonfunc() {
  IsMute = false;
  CheckSoundStatus();
  AudioListener::SetVolume(1);
}

void Settingspage::Soundofffunc() {
  IsMute = true;
  AudioListener::SetVolume(0);
  CheckSoundStatus();
}

void Settingspage::CheckSoundStatus() {
  GameObject* off = Soundoff.Get();
  GameObject* on = Soundon.Get();
  if (off) off->SetActive(false);
  if (on) on->SetActive(false);
  if (IsMute) {
    if (on) on->SetActive(true);
  } else if (off) {
    off->SetActive(true);
  }
}

}  // namespace ts
