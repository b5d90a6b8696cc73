#include "content/enemy_prefabs.h"

#include "content/build_util.h"
#include "content/weapons_content.h"
#include "core/playerhealthhandler.h"
#include "enemies/helicoptercontroller.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "race/scene_behaviours.h"
#include "weapons/firecontroller.h"

namespace ts::content {

namespace {

GameObject* HealthBar(Transform* parent, const Vec3& at, double width) {
  const auto box = Mesh::Box();
  GameObject* health = Holder("PlayerHealth", parent, at);
  auto* handler = health->AddComponent<PlayerHealthHandler>();
  handler->PlayerHelathBackBar = Part("Back", &health->transform(), box,
                                      Flat(Color(0.1f, 0.1f, 0.1f)), {}, {}, {width, 0.15, 0.02});
  GameObject* pivot = Holder("Barpivot", &health->transform(), {-width / 2, 0, -0.02});
  Part("Fill", &pivot->transform(), box, Glow(Color(0.9f, 0.2f, 0.2f), 0.6f), {width / 2, 0, 0}, {},
       {width, 0.15, 0.02});
  handler->PlayerHealthBar = pivot;
  handler->PlayerHealthBarMain = health;
  return health;
}

GameObject* BuildHelicopter() {
  GameObject* root = CreateObject("PoliceHelicopter");
  auto* heli = root->AddComponent<HelicopterController>();
  auto* rb = root->AddComponent<Rigidbody>();
  rb->SetMass(1500);
  rb->SetUseGravity(false);  // hovers until the crash turns gravity on
  heli->HeliRigidBody = rb;
  Transform* t = &root->transform();

  GameObject* hull = Holder("Hull", t);
  auto* capsule = hull->AddComponent<CapsuleCollider>();
  capsule->SetRadius(1.2);
  capsule->SetHeight(6);
  capsule->SetDirection(2);
  const auto dark = Flat(Color(0.1f, 0.12f, 0.2f)), white = Flat(Color(0.9f, 0.9f, 0.92f));
  Part("Cabin", &hull->transform(), Mesh::Capsule(1.1, 4), dark, {}, {90, 0, 0});
  Part("Stripe", &hull->transform(), Mesh::Box(), white, {0, 0, 0.3}, {}, {2.3, 0.4, 2.5});
  Part("Tail", &hull->transform(), Mesh::Box(), dark, {0, 0.4, -3.8}, {}, {0.3, 0.4, 3.5});
  Part("Skid", &hull->transform(), Mesh::Box(), white, {0, -1.4, 0}, {}, {1.8, 0.1, 3});
  GameObject* rotor = Holder("Rotor", t, {0, 1.4, 0});
  Part("Blade", &rotor->transform(), Mesh::Box(), dark, {}, {}, {9, 0.05, 0.3});
  Part("Blade", &rotor->transform(), Mesh::Box(), dark, {}, {0, 90, 0}, {9, 0.05, 0.3});
  auto* spin = rotor->AddComponent<RotateObject>();
  spin->RoteationSpeed = 900;
  // The hover's bob; the crash switches it off with the rest of the flying.
  auto* anim = root->AddComponent<Animator>();
  anim->target = hull;
  anim->clips = {{"Hover", 2, 0.5, {0, 0.2, 0}, {0, 0, 2}}};

  GameObject* turret = BuildTurret(&hull->transform(), {0, -1.2, 1.5}, WeaponKind::Vulcan);
  heli->AIFireControlRef = turret->GetComponentInChildren<AIFireController>(true);
  heli->PlayerHealthObj = HealthBar(t, {0, 2.6, 0}, 3);
  heli->TargetAimObj = Holder("TargetAim", t, {0, 0, 0.5});
  return root;
}

}  // namespace

void RegisterEnemyPrefabs() {
  Resources::Register("NewCars/PoliceHelicopter", [] { return BuildHelicopter(); });
}

}  // namespace ts::content
