// SPDX-License-Identifier: MIT
#include "content/checkpoint.h"

#include "content/build_util.h"
#include "core/tags.h"
#include "platform/physics.h"
#include "platform/resources.h"

namespace ts::content {

namespace {

// Builds the finish gate as a switched-off template and registers its builder under a resource
// name. The visible posts, banner and road line are separate parts, while one more child carries
// the tag and the trigger volume a rider crosses. kHalfSpan places the posts and sizes the banner,
// line and trigger, so one change keeps them aligned.
constexpr double kHalfSpan = 6.5;  // posts stand beside the rideable band
constexpr double kHeight = 6;

GameObject* BuildCheckpoint() {
  GameObject* root = CreateObject("MultiplayerCheckpoint");
  Transform* t = &root->transform();
  const auto box = Mesh::Box();
  const auto post = Flat(Color(0.85f, 0.86f, 0.9f));
  const auto dark = Flat(Color(0.06f, 0.06f, 0.08f));
  const auto white = Glow(Color(0.95f, 0.95f, 0.95f), 0.35f);
  for (double x : {-kHalfSpan, kHalfSpan})
    Part("Post", t, box, post, {x, kHeight / 2, 0}, {}, {0.5, kHeight, 0.5});
  // A chequered banner across the top: the finish line reads at a glance.
  constexpr int kSquares = 13;
  // 2 * 6.5 / 13 makes each square 1 wide, with centres from x = -6 to 6, so the row ends exactly
  // at the posts' centres.
  const double square = 2 * kHalfSpan / kSquares;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kSquares; ++i)
      Part("Chequer", t, box, (i + row) % 2 ? dark : white,
           {-kHalfSpan + square * (i + 0.5), kHeight - 0.35 - row * square, 0}, {},
           {square, square, 0.2});
  // The line on the road.
  Part("Line", t, box, white, {0, 0.03, 0}, {}, {2 * kHalfSpan, 0.04, 1.2});

  GameObject* line = Holder("Finishline", t);
  line->SetTag(Tags::Multiplayercheckpoint);
  auto* trigger = line->AddComponent<BoxCollider>();
  trigger->SetIsTrigger(true);
  trigger->SetSize({2 * kHalfSpan, 4, 2});
  // Half the height of 4, so the volume stands on the road from y = 0 to 4.
  trigger->SetCenter({0, 2, 0});
  root->SetActive(false);
  return root;
}

}  // namespace

void RegisterCheckpoint() {
  Resources::Register("MultiplayerCheckpoint", BuildCheckpoint);
}

}  // namespace ts::content
