/*
 * Sorts lights and projectors into the deferred frame's runs by their shadow flags, and tests
 * boxes and lights against the current views.
 */
#include "engine/render/deferred/Kovan_DeferredRuns.h"

#include "engine/render/Kovan_Visibility.h"
#include "engine/render/lighting/Kovan_Light.h"

// Flags 0x06 pass only in the first run and 0x02 only in the second. 0x11 stays out of the second
// because averaged and environment together bar it, while 0x03 passes in both.
bool Kovan_Deferred_IsInRun(uint32_t shadowFlags, bool first, bool second, bool plain) {
  const bool masked = (shadowFlags & (kKovanShadowIndividual | kKovanShadowEnvironment)) != 0;
  const bool darkening = (shadowFlags & kKovanShadowDarkening) != 0;
  const bool averaged = (shadowFlags & kKovanShadowAveraged) != 0;
  const bool averagedWithMap = averaged && (shadowFlags & kKovanShadowEnvironment) != 0;
  if (first && ((masked && darkening) || averaged)) return true;
  if (second && masked && !darkening && !averagedWithMap) return true;
  return plain &&
         (shadowFlags & (kKovanShadowAveraged | kKovanShadowIndividual | kKovanShadowEnvironment)) == 0;
}

bool Kovan_Deferred_IsBoxInView(const Kovan_Bounds& b, uint32_t* cell) {
  const float box[6] = {b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ};
  return Kovan_Visibility_IsBoxVisibleInCurrentViews(box, cell);
}

bool Kovan_Deferred_IsLightVisible(Kovan_Light& light) {
  // The negated comparison also turns away a NaN radius.
  if ((light.m_uFlags & kKovanLightOn) == 0 || !(light.m_fRadius > 0.0f)) return false;
  uint32_t cell = static_cast<uint32_t>(light.m_iVisibilityCell);
  const bool visible = Kovan_Deferred_IsBoxInView(light.SphereBox(), &cell);
  // The cell is stored back even when the light is not visible, so the next test starts from it.
  light.m_iVisibilityCell = static_cast<int32_t>(cell);
  return visible;
}
