// SPDX-License-Identifier: MIT
// Template helpers of object.h that need the list of live objects.
#pragma once

namespace ts {

// Every live object of every loaded scene, in creation order.
std::vector<GameObject*> AllObjects();

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  for (GameObject* o : AllObjects())
    if (o->activeInHierarchy())
      for (T* t : o->GetComponents<T>())
        if (t->enabled()) out.push_back(t);
  return out;
}

}  // namespace ts
