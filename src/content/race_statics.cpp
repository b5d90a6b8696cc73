#include "content/race_statics.h"

#include "enemies/aicontrol.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "race/gamecontrol.h"
#include "traffic/aivehilcecontrol.h"

namespace ts::content {

void HashRaceStatics(StateHasher& h) {
  h.Add(Gamecontrol::Steerinput);
  for (bool b : {Gamecontrol::Leftlean, Gamecontrol::Rightlean, Gamecontrol::Accel,
                 Gamecontrol::Deaccel, Gamecontrol::Boosterclicked, Gamecontrol::Magnetpower,
                 Gamecontrol::Gamestopnow, Gamecontrol::Intronow})
    h.Add(b);
  h.Add(Gamecontrol::Collectedcoins);
  h.Add(Gamecontrol::Travelleddistance);
  h.Add(UIcontrol::Missionnumber);
  h.Add(UIcontrol::IsTilt);
  h.Add(UIcontrol::Nooftimesintogame);
  for (bool b :
       {Menupage::Isstarted, Menupage::Missionmode, Menupage::Nightmode, Menupage::Checkistwoway,
        Menupage::IsMultiplayer, Menupage::IsFromChallengespage, Menupage::IsFromDayNightmodepage,
        Menupage::IsFromModeSelectionPage, Settingspage::IsMute})
    h.Add(b);
  for (bool b : {AIcontrol::Leftlean, AIcontrol::Rightlean, AIcontrol::Accel, AIcontrol::Deaccel,
                 AIcontrol::Boosterclicked, AIcontrol::Intronow})
    h.Add(b);
  h.Add(AIcontrol::Collectedcoins);
  h.Add(AIcontrol::Travelleddistance);
  h.Add(Upgradepage::Bikeindexvalue);
  h.Add(AIvehilcecontrol::Istwoway);
}

}  // namespace ts::content
