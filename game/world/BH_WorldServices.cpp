/*
 * Gives callers the installed services object, which stays the installer's, or a static do-nothing
 * default when none is set.
 */
#include "game/world/BH_WorldServices.h"

namespace {

BH_WorldServices g_xDefaults;
BH_WorldServices* g_pxInstalled = nullptr;

}  // namespace

void BH_WorldServices_Install(BH_WorldServices* services) { g_pxInstalled = services; }

BH_WorldServices& BH_WorldServices_Get() { return g_pxInstalled != nullptr ? *g_pxInstalled : g_xDefaults; }
