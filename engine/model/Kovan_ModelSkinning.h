#pragma once
// The skinned draw submission: which views see an instance, its pose evaluated only when
// one does (or the flags force it), bone 0 folded into the world matrix, the bone
// palette built and the draw handed to the renderer (or queued in its sorted list). The
// skinning state is one global record that every submission overwrites, so its palette
// queries answer for the instance drawn last.
//
// Main thread only.

#include <cstdint>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_Pose;
class Kovan_ShadowCasterContext;

// Draw flags read here (the instance's Update flags).
inline constexpr uint32_t kKovanDrawEvenUnseen = 0x01000000u;
inline constexpr uint32_t kKovanDrawPrepareOnly = 0x02000000u;
inline constexpr uint32_t kKovanDrawFlatAmbient = 0x04000000u;
inline constexpr uint32_t kKovanDrawWorldPose = 0x08000000u;
inline constexpr uint32_t kKovanDrawStrictVisibility = 0x10000000u;
inline constexpr uint32_t kKovanDrawSphereTest = 0x20000000u;

struct Kovan_Animation_SkinningState {
  const Kovan_Animation_Hierarchy* m_pxHierarchy = nullptr;
  int32_t m_iSlot = 0;
  const Kovan_Animation_Pose* m_pxPose = nullptr;
  Kovan_Animation_Matrix44 m_xWorld;
  Kovan_Animation_Matrix44 m_xInverseWorld;
  // The shadow draw's world matrix may carry a scale: its inverse is the full one.
  bool m_bFullInverse = false;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  bool m_bPaletteIsWorld = false;
  int32_t m_iPaletteCount = 0;
  float m_aafPalette[kKovanAnimationMaxBones][4][4] = {};
};
const Kovan_Animation_SkinningState& Kovan_Animation_GetSkinningState();

struct Kovan_Model_DrawStatistics {
  uint32_t m_uCulled = 0;
  uint32_t m_uDraws = 0;           // hierarchies without part records
  uint32_t m_uDrawsWithParts = 0;  // hierarchies with part records
  uint32_t m_uShadowDraws = 0;
};
Kovan_Model_DrawStatistics& Kovan_Model_GetDrawStatistics();
// The frame's start: every counter back to 0.
void Kovan_Model_ResetDrawStatistics();

// The GUI's switch around its own model drawing: every view sees every instance.
void Kovan_Animation_SetForceVisible(bool on);

void Kovan_Animation_SubmitInstance(Kovan_Animation_HierarchyInstance& instance,
                                    const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                    uint32_t drawFlags);
void Kovan_Animation_DrawInstance(Kovan_Animation_HierarchyInstance& instance, const Kovan_Vector3& position,
                                  const Kovan_Matrix33& orientation, uint32_t viewMask, uint32_t drawFlags,
                                  const Kovan_Vector3& sphereCentre, float radius, bool setCurrent);
void Kovan_Animation_DrawInstanceForShadow(Kovan_Animation_HierarchyInstance& instance,
                                           Kovan_ShadowCasterContext* caster, const Kovan_Vector3& position,
                                           const Kovan_Matrix33& orientation);
bool Kovan_Animation_BuildPalette();
// Palette entry n of the palette built last, in world space; false outside the palette.
bool Kovan_Animation_GetPalettePosition(Kovan_Vector3* out, int32_t bone);
bool Kovan_Animation_GetPaletteRotation(Kovan_Matrix33* out, int32_t bone);

// The sorted list's side of model draws (installed by the model layer's start-up).
void Kovan_Model_InstallSortedListFunctions();
