/*
 * Keeps two independent file-wide values: the last check's result, which makes Map pass an index
 * through or answer -1 (also before a first check), and the level's module count.
 */
#include "engine/render/Kovan_EnvModuleRemap.h"

#include <climits>

namespace {

bool g_bValid = false;
uint32_t g_uLevelModuleCount = 0;

}  // namespace

bool Kovan_EnvModuleRemap_Check(uint32_t count, uint32_t moduleCount) {
  g_bValid = count == moduleCount;
  return g_bValid;
}

int32_t Kovan_EnvModuleRemap_Map(uint32_t index) {
  if (!g_bValid || index > INT32_MAX) return -1;
  return static_cast<int32_t>(index);
}

void Kovan_EnvModuleRemap_SetLevelModuleCount(uint32_t count) { g_uLevelModuleCount = count; }
uint32_t Kovan_EnvModuleRemap_GetLevelModuleCount() { return g_uLevelModuleCount; }
