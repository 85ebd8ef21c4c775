#include "game/flow/BH_BodySections.h"

int32_t BH_BodySection_CopyDefaultVisibility(uint8_t* switches, int32_t capacity) {
  if (switches == nullptr || capacity < kBHBodySectionCount) return 0;
  // Sections 2k+1 are the stumps of set k, 2k+2 its parts.
  for (int32_t section = 0; section < kBHBodySectionCount; ++section) switches[section] = section % 2 == 0 ? 1 : 0;
  return kBHBodySectionCount;
}
