// SPDX-License-Identifier: MIT
#include "content/race_scene.h"

#include <fmt/format.h>

#include "content/build_util.h"
#include "content/builder_tables.h"
#include "content/enemy_tables.h"
#include "content/game_scenes.h"
#include "content/menu_ui.h"
#include "content/race_hud.h"
#include "content/race_statics.h"
#include "content/race_tables.h"
#include "content/road.h"
#include "content/traffic_prefabs.h"
#include "content/weapons_content.h"
#include "core/gamemanager.h"
#include "core/tags.h"
#include "enemies/createaiplayer.h"
#include "hud/uicontrol.h"
#include "menu/menupage.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "race/camfollow.h"
#include "race/createplayer.h"
#include "race/loopcontrol.h"
#include "race/scene_behaviours.h"

namespace ts::content {

namespace {

// A blast, its look the effect of its own name.
GameObject* Blast(const char* name, Transform* parent) {
  GameObject* o = CreateObject(name, parent);
  auto* ps = o->AddComponent<ParticleSystem>();
  if (const EffectRow* row = EffectFor(name)) ApplyEffect(*ps, *row);
  o->SetActive(false);
  return o;
}

void Registry(Transform*) {
  GameObject* o = CreateObject("GameManager");
  auto* gm = o->AddComponent<GameManager>();
  for (int i = 0; i < 4; ++i) gm->CarBlastEffect.emplace_back(Blast("CarBlast", &o->transform()));
  gm->Blasteffect = Blast("Blast", &o->transform());
  gm->PlayerLayerMask = Layers::Mask(Layers::Playerbody);
  gm->AILayerMask = Layers::Mask(Layers::Vehiclebody);
  gm->TargetAimObj = BuildAimMarker(&o->transform());
  if (const EnemySettings* e = Enemies())
    for (WeaponKind k : e->BasicEnemyBulletTypes)
      gm->BasicEnemyBulletTypes.push_back(static_cast<int>(k));
  BuildShotPool();
}

// The enemy spawner with the enemy tables' lists.
void Spawner() {
  GameObject* o = CreateObject("CreateAIplayer");
  auto* spawner = o->AddComponent<CreateAIplayer>();
  // The spawner exists even without enemy settings; its lists then keep their defaults.
  if (const EnemySettings* e = Enemies()) {
    spawner->EnemyGenerateList = e->EnemyGenerateList;
    spawner->EnemyBasicNames = e->EnemyBasicNames;
    spawner->EnemyMainNames = e->EnemyMainNames;
    spawner->AIListLength = e->AIListLength;
  }
}

// The rig flies down from high on the right to behind the start line (view 1's place).
void CameraRig() {
  const CameraRow* row = CameraLook();
  if (!row) return;
  const CameraRow& c = *row;
  GameObject* path = CreateObject("Path");
  auto* tp = path->AddComponent<TweenPath>();
  tp->pathName = "Path";
  tp->nodes = c.path;

  GameObject* look = CreateObject("Lookobj");
  look->transform().SetPosition(c.look);

  GameObject* rig = CreateObject("Camerarig");
  rig->transform().SetPosition(tp->nodes.front());
  auto* follow = rig->AddComponent<Camfollow>();
  GameObject* shake = Holder("Shake", &rig->transform());
  auto* anim = rig->AddComponent<Animator>();
  anim->target = shake;
  anim->clips = c.shakes;
  follow->Cameranim = anim;
  GameObject* cam = Holder("Main Camera", &shake->transform());
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = c.fieldOfView;
  camera->farClipPlane = c.farClipPlane;
  cam->AddComponent<AudioListener>();
  follow->_Camobj = cam;
  follow->Lookobj = look;

  GameObject* lines = Holder("Speedlines", &cam->transform(), c.speedlinesAt, c.speedlinesEuler);
  auto* ps = lines->AddComponent<ParticleSystem>();
  if (const EffectRow* effect = EffectFor("Speedlines")) ApplyEffect(*ps, *effect);
  lines->SetActive(false);
  follow->Boostereffect = lines;
}

void Track() {
  GameObject* track = CreateObject("Track");
  auto* loop = track->AddComponent<Loopcontrol>();
  // Indices 0 to 2 pick each of the three scenery variants once. BuildRoadPiece returns its pieces
  // inactive, so none shows until it is activated.
  for (int i = 0; i < 3; ++i) loop->Alltracks.emplace_back(BuildRoadPiece(&track->transform(), i));
}

Light* Look() {
  const RaceLook& day = DayLook();
  GameObject* sun = CreateObject("Directional Light");
  sun->transform().SetEulerAngles({45, 30, 0});
  Light* light = sun->AddComponent<Light>();
  light->type = LightType::Directional;
  light->color = day.sun;
  light->intensity = day.sunIntensity;
  RenderSettings::SetSun(light);
  RenderSettings::SetAmbientLight(day.ambient);
  RenderSettings::SetSkybox(SkyMaterial::Day());
  RenderSettings::SetFogColor(day.fog);
  RenderSettings::SetFog(true);
  // The interface turns the colours to night at its start; how far one sees is the scene's.
  const RaceLook& look = Menupage::Nightmode ? NightLook() : day;
  // Only the fog distances and the sun's strength follow the mode here. At night the fog runs from
  // 30 to 320 instead of 80 to 700 and the intensity drops from 0.95 to 0.2, while the colours and
  // sky are still the day's.
  RenderSettings::SetFogDistances(look.fogStart, look.fogEnd);
  light->intensity = look.sunIntensity;
  return light;
}

}  // namespace

std::vector<SceneStep> RaceSceneSteps(std::function<bool()> traffic) {
  // Shared by the steps: the sun the look makes, which the interface turns to night.
  auto sun = std::make_shared<Handle<Light>>();
  auto ui = std::make_shared<Handle<UIcontrol>>();
  std::vector<SceneStep> steps;
  // A race starts from its own values, whatever the last race of the process left in them, and
  // never paused; the menu still on screen during a background load keeps its own.
  steps.push_back({[] {
                     ResetRaceStartStatics();
                     Time::SetTimeScale(1);
                   },
                   true});
  steps.push_back({[] { Registry(nullptr); }, false});
  steps.push_back({[sun, ui] {
                     *sun = Look();
                     if (UIcontrol* u = ui->Get()) u->Directionlightref = sun->Get();
                   },
                   true});
  steps.push_back({[] {
                     // Containers the traffic and enemy spawners fill; the bike rides inside the
                     // first.
                     GameObject* traffic = CreateObject("Traffic");
                     CreateObject("MainEnemyParent", &traffic->transform());
                     CreateObject("Enemies");
                     if (RaceEnemiesSwitch()) Spawner();
                     Track();
                     GameObject* creator = CreateObject("Createplayer");
                     creator->transform().SetPosition({0, 0, 0});
                     creator->AddComponent<Createplayer>();
                     CameraRig();
                   },
                   false});
  steps.push_back({[sun, ui] {
                     Canvas* canvas = UI::CreateCanvas("Ingame UI");
                     // The race's readouts sit in the corners: a larger interface scale may
                     // narrow the canvas until they would meet.
                     canvas->minimumWidth = 1000;
                     canvas->minimumHeight = 600;
                     menuui::FitTall(canvas);
                     auto* u = canvas->gameObject().AddComponent<UIcontrol>();
                     *ui = u;
                     const RaceLook& night = NightLook();
                     u->Nightcolor = night.ambient;
                     u->Nightfogcolor = night.fog;
                     u->Directionlightcolor = night.sun;
                     u->Nightskybox = SkyMaterial::Night();
                     u->Directionlightref = sun->Get();
                     BuildRaceHud(*u);
                   },
                   false});
  steps.push_back({[traffic] {
                     if (traffic()) BuildTrafficObjects();
                   },
                   false});
  return steps;
}

}  // namespace ts::content
