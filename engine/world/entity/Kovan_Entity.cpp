#include "engine/world/entity/Kovan_Entity.h"

void Kovan_Entity_TeardownAll() {}
