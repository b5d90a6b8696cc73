// The class-level race values in one place, for state hashes and reports.
#pragma once

#include "platform/state_hash.h"

namespace ts::content {

void HashRaceStatics(StateHasher& h);

}  // namespace ts::content
