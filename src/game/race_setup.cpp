// SPDX-License-Identifier: MIT
#include "game/race_setup.h"

#include "content/bikemodel_scene.h"
#include "content/game_scenes.h"
#include "core/tags.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "menu/upgradepage.h"
#include "platform/physics.h"
#include "weapons/firecontroller.h"

namespace ts::game {

void PrepareRace(const RaceOptions& opt) {
  // What the menu would have done before a first race: first-run progress, then the mode. The
  // steering choice is the first menu start's, and the road gets its traffic unless asked
  // otherwise: a race run after another in one process must not inherit either from it.
  Upgradepage::Initializedata();
  UIcontrol::IsTilt = true;
  content::SetRaceTraffic(opt.traffic);
  content::SetRaceEnemies(opt.enemies);
  // A race opened directly was never chosen on a page: there is no page to return to, and the
  // menu opened after it is the process's first.
  Menupage::Isstarted = false;
  Menupage::IsFromChallengespage = false;
  Menupage::IsFromDayNightmodepage = false;
  Menupage::IsFromModeSelectionPage = false;
  Menupage::Missionmode = opt.mode == "mission";
  Menupage::IsMultiplayer = opt.mode == "versus";
  Menupage::Nightmode = opt.night;
  Menupage::Checkistwoway = opt.two_way;
  UIcontrol::Missionnumber = opt.mission;
  Upgradepage::Bikeindexvalue = opt.bike - 1;
  ChooseBikemodel(opt);
}

void ChooseBikemodel(const RaceOptions& opt) {
  content::SetBikemodelChoice(
      {opt.control == "touch" ? ControlMode::touch : ControlMode::simple, opt.automatic_gear});
}

void ChooseBeforeStart(const RaceOptions& opt) {
  if (opt.weapon < 0) return;
  if (PlayerFireController* f = PlayerFireController::instance.Get())
    f->DefaultFXType = static_cast<WeaponKind>(opt.weapon);
}

void PlaceBodies(const RaceOptions& opt) {
  for (const RaceOptions::Placed& p : opt.place) {
    GameObject* o = CreateObject("Placed " + p.tag);
    o->SetTag(p.tag);
    o->transform().SetPosition({p.x, 1, p.z});
    auto* box = o->AddComponent<BoxCollider>();
    const bool trigger = p.tag == "Coin" || p.tag == "Dummycoin" || p.tag == "Booster" ||
                         p.tag == "Magnet" || p.tag == "Scoretrigger" ||
                         p.tag == "Multiplayercheckpoint";
    box->SetIsTrigger(trigger);
    // A placed vehicle box sits on the vehicles' layer, where the player's shots look.
    if (p.tag == Tags::AI) o->SetLayer(Layers::Vehiclebody);
    box->SetSize(trigger ? Vec3{2, 2, 1} : Vec3{2.4, 2, 1});
    if (p.tag == "barrel") {
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetMass(20);
      rb->SetUseGravity(false);
    }
  }
}

}  // namespace ts::game
