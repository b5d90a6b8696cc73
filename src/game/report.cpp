// SPDX-License-Identifier: MIT
#include "game/race_setup.h"
#include "game/report.h"

#include "game/version.h"

#include "game/services_report.h"

#include <fmt/format.h>

#include "bikemodel/bikemodel.h"
#include "content/bikemodel_scene.h"
#include "content/game_scenes.h"
#include "content/race_statics.h"
#include "core/tags.h"
#include "enemies/aicontrol.h"
#include "enemies/createaiplayer.h"
#include "engine/engine.h"
#include "engine/settings_store.h"
#include "hud/uicontrol.h"
#include "menu/daynightmodeselection.h"
#include "menu/menupage.h"
#include "menu/missionselectionpage.h"
#include "menu/modeselectionpage.h"
#include "menu/settingspage.h"
#include "menu/upgradepage.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "publisher/admanager.h"
#include "publisher/xmlreader.h"
#include "race/camfollow.h"
#include "race/gamecontrol.h"
#include "race/hands.h"
#include "race/loopcontrol.h"
#include "traffic/aivehilcecontrol.h"
#include "traffic/movingaicar.h"
#include "traffic/trafficsleep.h"
#include "weapons/firecontroller.h"
#include "weapons/shotpool.h"

namespace ts::game {

namespace {
// Groups the reported race statics by owner, then by name. The visit dereferences whichever
// pointer type the entry holds, so an int stays a number and a bool stays a bool in the JSON.
// Entries not marked as reported are skipped; if none is marked, the result is null rather than an
// empty object.
nlohmann::ordered_json Statics() {
  nlohmann::ordered_json s;
  for (const content::RaceStatic& v : content::RaceStatics())
    if (v.reported) std::visit([&](auto* p) { s[v.owner][v.name] = *p; }, v.field);
  return s;
}
// An empty handle counts as not shown, so the interface fields stay plain booleans even in a scene
// that lacks the object. The object's own active flag is asked, not the state of its parents.
bool Shown(const Handle<GameObject>& o) {
  return o && o->activeSelf();
}

// Null as a whole when no Gamecontrol exists. Inside the object, parts whose source is missing
// behave differently: velocity falls back to zero, steerangle to null, and the camera and track
// keys are left out.
nlohmann::ordered_json Player() {
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  if (!gc) return nullptr;
  const Vec3 p = gc->transform().position();
  nlohmann::ordered_json j;
  j["x"] = p.x;
  j["y"] = p.y;
  j["z"] = p.z;
  j["speed"] = gc->speed;
  const Rigidbody* rb = gc->_Bikerigidbody.Get();
  // Without a rigid body the velocity reports as zero, so its keys are present in every player
  // object.
  const Vec3 v = rb ? rb->velocity() : Vec3::Zero();
  // The same number as velocity.z below. Both stay because report fields may be added but not
  // renamed.
  j["velocity_z"] = v.z;
  j["velocity"] = {{"x", v.x}, {"y", v.y}, {"z", v.z}};
  j["Maxspeed"] = gc->Maxspeed;
  j["PlayerHealth"] = gc->PlayerHealth;
  j["Boostercount"] = gc->Boostercount;
  j["IsBooster"] = gc->IsBooster;
  j["IsCrashed"] = gc->IsCrashed;
  j["Dontcrashnow"] = gc->Dontcrashnow;
  j["Crashdirection"] = gc->Crashdirection;
  j["crashes"] = gc->crashes;
  j["coins"] = Gamecontrol::Collectedcoins;
  j["overtakes"] = gc->overtakes;
  j["damage_taken"] = gc->damage_taken;
  // The key is absent without a camera, so a reader has to test for it instead of expecting null.
  if (const Camfollow* cam = Camfollow::Obj.Get()) j["Camviewvalue"] = cam->Camviewvalue;
  // The handlebar angle of the rider's hands, which run only in the first-person view.
  const GameObject* arms = gc->Handsobj.Get();
  // The arms must be active through their whole parent chain; an arms object that is switched off
  // gives null below, not the last angle it held.
  const hands* h = arms && arms->activeInHierarchy() ? arms->GetComponent<hands>() : nullptr;
  j["steerangle"] = h ? nlohmann::ordered_json(h->steerangle) : nlohmann::ordered_json(nullptr);
  if (const Loopcontrol* track = Loopcontrol::Obj.Get()) {
    j["Currenttracknumber"] = track->Currenttracknumber;
    j["Trackpos_z"] = track->Trackpos.z;
  }
  return j;
}

// Null when the scene has no UIcontrol. Otherwise each page or panel is reduced to whether it is
// shown, next to the kill counters the UI keeps.
nlohmann::ordered_json Interface() {
  UIcontrol* ui = UIcontrol::Obj.Get();
  if (!ui) return nullptr;
  nlohmann::ordered_json j;
  j["results_shown"] = Shown(ui->Levelcompleteset);
  j["Challengefailed"] = ui->Challengefailed;
  j["resume_offer_shown"] = Shown(ui->Resumpageset);
  j["help_shown"] = Shown(ui->HelpObj);
  j["paused"] = Shown(ui->Pauseset);
  j["controls_shown"] = Shown(ui->Ingamecontrols);
  j["time_scale"] = Time::timeScale();
  j["TotalBasicEnemiesKilled"] = ui->TotalBasicEnemiesKilled;
  j["TotalMainEnemiesKilled"] = ui->TotalMainEnemiesKilled;
  j["TotalTrafficKilledCount"] = ui->TotalTrafficKilledCount;
  j["results_pay_outs"] = ui->results_pay_outs;
  return j;
}

std::string Text(const Handle<Text>& t) {
  return t ? t->text : std::string();
}

// The mission's objective and how far it got; null outside mission races.
nlohmann::ordered_json MissionState() {
  UIcontrol* ui = UIcontrol::Obj.Get();
  if (!ui || !Menupage::Missionmode) return nullptr;
  static constexpr const char* kKinds[] = {"DestroyBasic", "DestoryMain", "Survive", "BasicInTime"};
  nlohmann::ordered_json j;
  // Guards the index into kKinds: a Missiontype outside 0 to 3 reports a null kind instead of
  // reading past the four names. A new mission type needs a name there, a wider range here and a
  // case in the switch below.
  const bool set_up = ui->Missiontype >= 0 && ui->Missiontype <= 3;
  j["kind"] = set_up ? nlohmann::ordered_json(kKinds[ui->Missiontype]) : nullptr;
  // The kill target and its counter; a survival mission has only its timer.
  switch (ui->Missiontype) {
    // Types 0 and 3 both count basic enemies, so type 3 reports "BasicInTime" with the basic
    // target and kills; its time limit shows only in Missiontimervalue.
    case 0:
    case 3:
      j["target"] = ui->BasicEnemyKillTarget;
      j["kills"] = ui->TotalBasicEnemiesKilled;
      break;
    case 1:
      j["target"] = ui->MainEnemyKillTarget;
      j["kills"] = ui->TotalMainEnemiesKilled;
      break;
    // Reached by type 2, the survival mission, and by a type outside the known range. The keys are
    // still written, as null, so the object keeps its shape.
    default:
      j["target"] = nullptr;
      j["kills"] = nullptr;
  }
  j["Missiontimervalue"] = ui->Missiontimervalue;
  j["completed"] = ui->mission_completed;
  // Coins of the mission reward that went into the balance with the race's coins.
  j["reward_paid"] = ui->results_pay_outs > 0 ? ui->mission_reward : 0;
  j["MissionText"] = Text(ui->MissionText);
  return j;
}

// The head-to-head race's draws and its result; null outside head-to-head races.
nlohmann::ordered_json Versus() {
  UIcontrol* ui = UIcontrol::Obj.Get();
  if (!ui || !Menupage::IsMultiplayer) return nullptr;
  nlohmann::ordered_json j;
  j["Multiplayertargetdistance"] = ui->Multiplayertargetdistance;
  j["Multiplayerrewardvalue"] = ui->Multiplayerrewardvalue;
  j["Playerpostion"] = ui->Playerpostion;
  // Settled once, by the first end: the finish, or the results page opening without one.
  j["result"] = ui->outcome() == Raceoutcome::Open  ? nlohmann::ordered_json(nullptr)
                : ui->outcome() == Raceoutcome::Lost ? nlohmann::ordered_json("lost")
                                                     : nlohmann::ordered_json("won");
  return j;
}

nlohmann::ordered_json Weapons() {
  const PlayerFireController* f = PlayerFireController::instance.Get();
  // Needs both the player's gun and the shot pool; with either missing the whole section is null,
  // even though the counters themselves are static.
  if (!f || !ShotPool::instance) return nullptr;
  const WeaponStats& s = ShotPool::stats;
  nlohmann::ordered_json j;
  j["kind"] = std::string(WeaponKindName(f->DefaultFXType));
  // Starts as an explicit object so that a race without a shot reports {} here; a default-made
  // JSON value would print as null.
  nlohmann::ordered_json by_kind = nlohmann::ordered_json::object();
  int taken = 0;
  for (int i = 0; i < kWeaponKindCount; ++i) {
    const int n = s.shots[static_cast<std::size_t>(i)];
    // The total covers each kind, while by_kind lists only those that fired: counts of 3, 0 and 5
    // give a total of 8 and two entries.
    taken += n;
    if (n) by_kind[std::string(WeaponKindName(static_cast<WeaponKind>(i)))] = n;
  }
  j["shots"] = {{"taken", taken}, {"by_kind", by_kind}};
  j["pool_misses"] = s.pool_misses;
  j["hits"] = {{"traffic", s.hits_traffic},
               {"enemy", s.hits_enemy},
               {"helicopter", s.hits_helicopter},
               {"player", s.hits_player}};
  j["sounds_played"] = s.sounds_played;
  j["sounds_skipped"] = s.sounds_skipped;
  return j;
}

// What the publisher layer did; null when the loader never ran (a race opened directly).
nlohmann::ordered_json Publisher() {
  const AdManager* m = AdManager::instance.Get();
  if (!m) return nullptr;
  nlohmann::ordered_json p;
  const XMLReader* reader = m->gameObject().GetComponent<XMLReader>();
  // A missing reader reports the same state as a config that has not been settled yet, so Pending
  // alone does not prove that a reader exists.
  p["config"] = {{"common", ConfigStateName(reader ? reader->commonState : ConfigState::Pending)},
                 {"menu_ad", ConfigStateName(reader ? reader->menuAdState : ConfigState::Pending)}};
  const PublisherTally& t = m->tally;
  // The position in the tally array is the meaning: slot 0 counts the empty slot and 1 to 3 the
  // networks. Reordering the array would silently relabel these counts.
  p["interstitials"] = {{"empty_slot", t.interstitials[0]},
                        {"network1", t.interstitials[1]},
                        {"network2", t.interstitials[2]},
                        {"network3", t.interstitials[3]}};
  p["videos"] = {{"shown", t.videos_shown}, {"rewarded", t.videos_rewarded}};
  p["prompts"] = t.prompts;
  p["toasts"] = t.toasts;
  p["links_opened"] = t.links_opened;
  return p;
}

// The menu page on screen (the one shown and not on its way out), or null outside the menu.
nlohmann::ordered_json Menu() {
  nlohmann::ordered_json j;
  // Set before the search so that the key exists, and comes first, when no page is on screen. The
  // function returns an object in that case too; only the page is null.
  j["page"] = nullptr;
  const std::pair<const char*, Menupanel*> pages[] = {
      {"Menupage", Menupage::Obj.Get()},
      {"Modeselectionpage", Modeselectionpage::Obj.Get()},
      {"Missionselectionpage", Missionselectionpage::Obj.Get()},
      {"Daynightmodeselection", Daynightmodeselection::Obj.Get()},
      {"Settingspage", Settingspage::Obj.Get()},
      {"Upgradepage", Upgradepage::Obj.Get()},
  };
  for (const auto& [name, page] : pages) {
    // The first page in the order of the table wins, so at most one name is reported even if two
    // pages claim to be on screen.
    if (!page || !page->Onscreen()) continue;
    j["page"] = name;
    break;
  }
  // Counted from 0, while the report's "bike" field counts from 1: PrepareRace turns bike 3 into
  // index 2.
  j["Bikeindexvalue"] = Upgradepage::Bikeindexvalue;
  return j;
}

}  // namespace

// Reads the live scene through the singletons, so it must run while the scene it describes is
// still loaded. The options are echoed first, then each section follows in a fixed order, which
// ordered_json keeps in the output. A section whose part of the game is absent is null instead of
// missing.
nlohmann::ordered_json BuildReport(engine::Engine& game, const RaceOptions& opt, std::int64_t frames,
                                   double sim_seconds, double wall_seconds,
                                   const std::vector<SceneLoad>* scenes) {
  using json = nlohmann::ordered_json;
  json r;
  r["seed"] = opt.seed;
  r["mode"] = opt.mode;
  r["mission"] = opt.mission;
  r["bike"] = opt.bike;
  r["night"] = opt.night;
  r["two_way"] = opt.two_way;
  r["frames"] = frames;
  r["sim_seconds"] = sim_seconds;
  r["game_seconds"] = game.clock().time;
  r["physics_steps"] = game.clock().physics_steps;
  r["wall_seconds"] = wall_seconds;
  // Written as 16 hex digits of text, because many JSON readers hold numbers as doubles and would
  // round a 64-bit value above 2^53.
  r["state_hash"] = fmt::format("{:016x}", game.StateHash());
  r["statics"] = Statics();
  r["player"] = Player();
  r["ui"] = Interface();
  r["mission_state"] = MissionState();
  r["versus"] = Versus();
  // Puts the key in its place before the check; the later assignment replaces the value without
  // moving it. Enemies and bikemodel below follow the same pattern.
  r["traffic"] = nullptr;
  if (AIvehilcecontrol* ai = AIvehilcecontrol::Obj.Get()) {
    json t;
    t["vehicles_created"] = ai->vehicles_created;
    t["vehicles_active"] = ai->ActiveVehicleCount();
    t["pool"] = ai->Poolvehicles.size();
    t["sleeping"] = ai->sleep().sleeping();
    t["awake"] = ai->sleep().awake();
    t["obstacles"] = ai->obstacles_created;
    t["obstacles_live"] = ai->sleep().liveObstacles();
    t["coin_rows"] = ai->Coinsets.size();
    t["boosters"] = ai->Boosters.size();
    t["spawn_z"] = ai->offsetvalue;
    // Sums over the vehicles still in the scene. The car component sits on the first child of each
    // root, so dead roots, roots without children and children without a MovingAICar are passed
    // over. Health counts down from 100: a car at 60 adds 40 to the loss.
    int crashed = 0, lost = 0;
    for (auto& root : ai->Allvehilces)
      if (root && root->transform().childCount() > 0)
        if (auto* car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>()) {
          crashed += car->IsCrashed;
          lost += 100 - car->PlayerHealth;
        }
    // The sleep side keeps a loss figure of its own, which has to be added or the total would
    // cover only the cars visited above.
    lost += ai->sleep().healthLost();
    t["vehicles_crashed"] = crashed;
    t["vehicle_health_lost"] = lost;
    r["traffic"] = t;
  }
  r["enemies"] = nullptr;
  if (CreateAIplayer* spawner = CreateAIplayer::Instance.Get()) {
    json e;
    e["created"] = spawner->created;
    e["alive"] = spawner->Alive();
    e["crashed"] = AIcontrol::Crashedcount;
    e["skipped_at_cap"] = spawner->skipped_at_cap;
    e["retired_behind"] = spawner->retired;
    json by_name = json::object();
    for (const auto& [name, n] : spawner->by_name) by_name[name] = n;
    e["by_name"] = by_name;
    r["enemies"] = e;
  }
  r["weapons"] = Weapons();
  r["bikemodel"] = nullptr;
  if (const AIControl* m = content::SceneBikemodel()) {
    json b;
    b["speed"] = m->speed;
    b["currentGear"] = m->currentGear;
    b["NeutralGear"] = m->NeutralGear;
    b["motorRPM"] = m->motorRPM;
    b["powerShift"] = m->powerShift;
    b["Wheelie"] = m->Wheelie;
    b["grounded"] = m->grounded;
    const Vec3 p = m->transform().position();
    b["x"] = p.x;
    b["z"] = p.z;
    r["bikemodel"] = b;
  }
  // Always an array: a caller that passes no scene list gets an empty one, not null.
  json loads = json::array();
  if (scenes)
    for (const SceneLoad& l : *scenes)
      loads.push_back({{"name", l.name}, {"number", l.number}, {"run_time", l.run_time}});
  r["scenes"] = loads;
  r["menu"] = Menu();
  // Null without the publisher layer (a race opened directly).
  json publisher = Publisher();
  // Services are added inside the publisher object, so this must run before the copy into the
  // report and is skipped when that object is null.
  if (publisher.is_object()) AddServicesReport(game, publisher);
  r["publisher"] = publisher;
  json store = json::object();
  for (auto& [key, value] : game.store().Entries()) {
    // A stored value is an int or a string. Each keeps its type in the JSON, and a further type in
    // the store would make the std::get below throw.
    if (const int* n = std::get_if<int>(&value))
      store[key] = *n;
    else
      store[key] = std::get<std::string>(value);
  }
  // Beside the stored keys (none of which has this name): writes the store could not keep.
  store["failed_writes"] = game.store().failedWrites();
  r["store"] = store;
  // Which build ran the race, for a report attached to a bug.
  r["version"] = Version();
  // Tests the first character, so an empty commit text becomes null; GitCommit must therefore
  // never return a null pointer.
  r["commit"] = *GitCommit() ? json(GitCommit()) : json(nullptr);
  return r;
}

}  // namespace ts::game
