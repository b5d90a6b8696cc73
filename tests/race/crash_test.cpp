#include "race_fixture.h"
