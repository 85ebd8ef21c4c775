#pragma once
// The renderer's material tables as the collision code sees them: face flag bits that
// materials raise, and the conversion of level-local material indices to global ids.
// The renderer installs its tables; with none installed no bits are raised and every
// level index converts to -1 (no material).

#include <cstdint>

// Face flag bits that materials raise.
inline constexpr uint16_t kKovanFaceFlagMaterialBit1 = 1u << 1;
inline constexpr uint16_t kKovanFaceFlagNoPhysics = 1u << 2;
inline constexpr uint16_t kKovanFaceFlagNoRays = 1u << 3;

class Kovan_Physics_MaterialSource {
 public:
  virtual ~Kovan_Physics_MaterialSource() = default;
  // The face bits raised by the render material of a name hash (looked up with
  // remapping; unknown names give the default render material).
  virtual uint16_t GetRenderMaterialFaceBits(uint32_t surfaceHash) const = 0;
  // The face bits raised by a material id's flag word; 0 when the id names no material.
  virtual uint16_t GetMaterialFaceBits(int32_t materialId) const = 0;
  // The global id (1000 to 1999) of a level-local index; -1 out of range.
  virtual int16_t IdFromLevelIndex(int32_t levelIndex) const = 0;
};

// Property-flag bits 19, 21 and 22 as face bits 1, 2 and 3.
uint16_t Kovan_Physics_FaceBitsFromMaterialFlags(uint32_t materialFlags);
// The render material's rule: mode word 2 also raises bit 1.
uint16_t Kovan_Physics_FaceBitsFromRenderMaterial(uint32_t modeWord, uint32_t propertyFlags);

// Null removes the installed source.
void Kovan_Physics_SetMaterialSource(const Kovan_Physics_MaterialSource* source);
const Kovan_Physics_MaterialSource* Kovan_Physics_GetMaterialSource();

// Through the installed source, with the defaults above when there is none.
uint16_t Kovan_Physics_RenderMaterialFaceBits(uint32_t surfaceHash);
uint16_t Kovan_Physics_MaterialFaceBits(int32_t materialId);
int16_t Kovan_Physics_MaterialIdFromLevelIndex(int32_t levelIndex);
