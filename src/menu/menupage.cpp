#include "menu/menupage.h"

namespace ts {

bool Menupage::Isstarted = false;
bool Menupage::Missionmode = false;
bool Menupage::Nightmode = false;
bool Menupage::Checkistwoway = false;
bool Menupage::IsMultiplayer = false;
bool Menupage::IsFromChallengespage = false;
bool Menupage::IsFromDayNightmodepage = false;
bool Menupage::IsFromModeSelectionPage = false;
Handle<Menupage> Menupage::Obj;

bool Settingspage::IsMute = false;
Handle<Settingspage> Settingspage::Obj;

}  // namespace ts
