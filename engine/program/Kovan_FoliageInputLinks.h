#pragma once
// The placed foliage affectors' and wind sources' (engine types 65 and 66) records are the
// foliage pools' own. Installed with the effect links.

#include "engine/world_types/Kovan_FoliageInputEntities.h"

const Kovan_FoliageInputLink& Kovan_FoliageInputLinks_Link();
