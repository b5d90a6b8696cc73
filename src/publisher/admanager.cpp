#include "publisher/admanager.h"

namespace ts {

Handle<AdManager> AdManager::instance;

}  // namespace ts
