/*
 * Holds the one installed material source and answers the collision code's material queries
 * through it, with fallbacks when none is installed; two helpers turn material words into face
 * flag bits.
 */
#include "engine/physics/collision/Kovan_Physics_MaterialSource.h"

namespace {

constexpr uint32_t kPropertyBit19 = 1u << 19;
constexpr uint32_t kPropertyBit21 = 1u << 21;
constexpr uint32_t kPropertyBit22 = 1u << 22;
constexpr uint32_t kRenderModeTwo = 2;

const Kovan_Physics_MaterialSource* g_pxSource = nullptr;

}  // namespace

// Bits 19 and 22 set, 0x480000, give face bits 1 and 3, that is 2 | 8 = 10; property bits other
// than the three tested are ignored.
uint16_t Kovan_Physics_FaceBitsFromMaterialFlags(uint32_t materialFlags) {
  uint16_t bits = 0;
  if ((materialFlags & kPropertyBit19) != 0) bits |= kKovanFaceFlagMaterialBit1;
  if ((materialFlags & kPropertyBit21) != 0) bits |= kKovanFaceFlagNoPhysics;
  if ((materialFlags & kPropertyBit22) != 0) bits |= kKovanFaceFlagNoRays;
  return bits;
}

uint16_t Kovan_Physics_FaceBitsFromRenderMaterial(uint32_t modeWord, uint32_t propertyFlags) {
  uint16_t bits = Kovan_Physics_FaceBitsFromMaterialFlags(propertyFlags);
  if (modeWord == kRenderModeTwo) bits |= kKovanFaceFlagMaterialBit1;
  return bits;
}

// Only the pointer is kept, so the source must outlive its installation or be removed with null
// first.
void Kovan_Physics_SetMaterialSource(const Kovan_Physics_MaterialSource* source) { g_pxSource = source; }

const Kovan_Physics_MaterialSource* Kovan_Physics_GetMaterialSource() { return g_pxSource; }

uint16_t Kovan_Physics_RenderMaterialFaceBits(uint32_t surfaceHash) {
  return g_pxSource != nullptr ? g_pxSource->GetRenderMaterialFaceBits(surfaceHash) : 0;
}

uint16_t Kovan_Physics_MaterialFaceBits(int32_t materialId) {
  return g_pxSource != nullptr ? g_pxSource->GetMaterialFaceBits(materialId) : 0;
}

int16_t Kovan_Physics_MaterialIdFromLevelIndex(int32_t levelIndex) {
  return g_pxSource != nullptr ? g_pxSource->IdFromLevelIndex(levelIndex) : -1;
}
