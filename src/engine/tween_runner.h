// SPDX-License-Identifier: MIT
// Runs the tweens started through platform/tween.h, once per frame after the updates.
#pragma once

#include <vector>

#include "platform/tween.h"

namespace ts::engine {

struct Clock;

class TweenRunner {
 public:
  enum class Kind { Move, Path, Scale };
  struct Active {
    Handle<GameObject> target;
    Kind kind;
    Vec3 from, to;
    std::vector<Vec3> points;
    std::vector<double> lengths;  // cumulative along `points`
    TweenOptions opt;
    double elapsed = 0;  // including the delay
    bool reverse = false;
  };

  void Add(Active t);
  void Stop(const GameObject& obj);
  int Count(const GameObject& obj) const;
  void Update(double game_dt, double real_dt);

 private:
  static void Apply(Active& t, double eased);
  std::vector<Active> tweens_;
};

}  // namespace ts::engine
