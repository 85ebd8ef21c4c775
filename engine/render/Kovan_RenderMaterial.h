#pragma once
// Render materials: the PC renderer's shading descriptions, found by name hash (the
// material "default" stands in for hash 0 and for unknown names), with ten textures, the
// shading parameters the lighting and model passes read, a row of the material lookup
// texture and a surface property set. Materials made before the permanent set is closed
// live until shutdown; later ones are level materials, freed by every engine reset.
// Remap sets substitute one material for another while a set is current.
//
// Main thread only.

#include <cstdint>

inline constexpr uint32_t kKovanRenderMaterialDefaultHash = 0x5c13d641;  // "default"
inline constexpr uint32_t kKovanRenderMaterialBuckets = 1024;
inline constexpr uint32_t kKovanRenderMaterialFlagLevel = 0x1;
inline constexpr uint32_t kKovanRenderMaterialFlagResolved = 0x2;
inline constexpr int32_t kKovanRenderMaterialTextures = 10;

struct Kovan_RenderMaterial {
  uint32_t m_uNameHash = 0;
  int32_t m_iLookupRow = 0;
  // albedo, normal, specular, transparency, self-illumination, environment, reflectivity
  // mask, parallax and two further maps
  uint32_t m_auTextureHashes[kKovanRenderMaterialTextures] = {};
  int32_t m_aiTextureSlots[kKovanRenderMaterialTextures] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  float m_fScalar = 1.0f;
  float m_afColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  float m_fScalar2 = 0.0f;
  float m_afParameters[8] = {};
  float m_fScalar3 = 0.0f;
  float m_fReflectivityScalar = 0.0f;
  float m_fScalar4 = 0.0f;
  float m_fEnvironmentScalar = 0.0f;
  float m_afEnvironmentColour[4] = {};
  float m_fEnvironmentValue = 0.0f;
  float m_fParallaxScalar = 0.04f;
  float m_afParallaxParameters[2] = {1.0f, 1.0f};
  float m_afFurtherMapParameters[4] = {4.0f, 0.25f, 4.0f, 0.25f};
  uint32_t m_uAnimationId = 0;
  int32_t m_iBlendMode = 0;  // 0 opaque, 1 additive, 2 alpha blended
  int32_t m_iMode = 0;
  uint32_t m_uFlags = 0;      // kKovanRenderMaterialFlag...
  uint32_t m_uDrawFlags = 0;  // bit 0 not blended, bit 1 depth pre-pass, bit 4 blend mode 0
  int32_t m_iStencil = 0;
  int32_t m_iDrawWord = 0;
  float m_afHalfParameters[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  float m_afQuarterParameters[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  float m_fUnitParameter = 1.0f;
  float m_afRangeA[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  float m_afUnitParameters[3] = {1.0f, 1.0f, 1.0f};
  float m_afRangeB[6] = {0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  uint32_t m_uSurfaceSet = 0;
  uint32_t m_uPermutationBits = 0;
  uint32_t m_uSecondLevelWord = 0;  // carried from level data for other readers
  uint32_t m_uSortValue = 0;
  // A water surface: the lit environment passes set its batches aside for the water pass,
  // which draws them last, over everything else (see also Kovan_RenderMaterial_IsWater).
  bool m_bWater = false;

  void ResolveTextures();
  // Drawn blended: a blend mode other than 0, unless drawn as not blended.
  bool IsBlended() const { return m_iBlendMode != 0 && (m_uDrawFlags & 1u) == 0; }
  bool TestModeTwo() const;
  bool TestModeOne() const;
  bool TestFlag21() const;
  bool TestFlag22() const;
  bool HasAnyFlag(uint32_t mask) const;
  // An instance's override record: its enable byte, scalar, value and colour.
  struct EnvironmentOverride {
    bool m_bEnabled = false;
    float m_fScalar = 0.0f;
    float m_fValue = 0.0f;
    float m_afColour[4] = {};
  };
  // The self-illumination strength (scalar), mix (value) and colour: the instance's
  // override when enabled, else the material's, whose strength is 0 while its UV
  // animation's current key clears bit 0. `animationState` is the owner's playback of the
  // animation (null: the animation's own, shared by every owner).
  void GetEnvironment(const EnvironmentOverride* instance, const void* animationState, float* scalar,
                      float* value, float colour[4]) const;
};

struct Kovan_RenderMaterialRemapSet;

Kovan_RenderMaterial* Kovan_RenderMaterial_Create(uint32_t nameHash);
Kovan_RenderMaterial* Kovan_RenderMaterial_Find(uint32_t nameHash, bool remap);
void Kovan_RenderMaterial_ClosePermanentSet();
int32_t Kovan_RenderMaterial_GetPermanentCount();
bool Kovan_RenderMaterial_IsPermanentSetClosed();
int32_t Kovan_RenderMaterial_GetRowOffset();
// The lookup rows loaded so far move the offset on.
void Kovan_RenderMaterial_SetRowOffset(int32_t offset);
int32_t Kovan_RenderMaterial_GetCount();
void Kovan_RenderMaterial_Clear(bool all);
void Kovan_RenderMaterial_Reset();
void Kovan_RenderMaterial_Shutdown();
uint32_t Kovan_RenderMaterial_PermutationWord(const Kovan_RenderMaterial* a, const Kovan_RenderMaterial* b, bool flag);

Kovan_RenderMaterialRemapSet* Kovan_RenderMaterial_SelectRemapSet(uint32_t setId);
void Kovan_RenderMaterial_ClearRemapSet();
Kovan_RenderMaterialRemapSet* Kovan_RenderMaterial_FindRemapSet(uint32_t setId);
Kovan_RenderMaterialRemapSet* Kovan_RenderMaterial_CreateRemapSet(uint32_t setId, int32_t pairCount);
// The new pair's target, which the caller fills; null when the source is in the set.
uint32_t* Kovan_RenderMaterial_AddRemap(Kovan_RenderMaterialRemapSet* set, uint32_t sourceHash);
bool Kovan_RenderMaterial_RemoveRemap(Kovan_RenderMaterialRemapSet* set, uint32_t sourceHash);
bool Kovan_RenderMaterial_DeleteRemapSet(uint32_t setId);
uint32_t Kovan_RenderMaterial_GetRemapBucketCount(const Kovan_RenderMaterialRemapSet* set);

// The game's default surface set, the material stencil callback and the lighting's
// material pixel-shader cache (emptied by every clear).
void Kovan_RenderMaterial_SetDefaultSurfaceSet(uint32_t setHash);
uint32_t Kovan_RenderMaterial_GetDefaultSurfaceSet();
using Kovan_MaterialStencilCallback = void (*)(int32_t first, int32_t second);
void Kovan_RenderMaterial_SetStencilCallback(Kovan_MaterialStencilCallback callback);
Kovan_MaterialStencilCallback Kovan_RenderMaterial_GetStencilCallback();
void Kovan_RenderMaterial_SetShaderCacheClear(void (*clear)());
// Whether a surface property set is water: the game's answer, installed at start-up
// (null: no surface is water). It is asked when drawing, not when loading, since the
// surface sets may come after the materials.
using Kovan_WaterSurfaceTest = bool (*)(uint32_t surfaceSet);
void Kovan_RenderMaterial_SetWaterSurfaceTest(Kovan_WaterSurfaceTest test);
Kovan_WaterSurfaceTest Kovan_RenderMaterial_GetWaterSurfaceTest();
// Water: flagged so, or of a surface set the test calls water.
bool Kovan_RenderMaterial_IsWater(const Kovan_RenderMaterial& material);

// The 256 x 1024 material lookup texture, in the first filterable format of its list.
void Kovan_PC_CreateMaterialLookupTexture();
// Release and create it again in the format the create chose, its rows left to the loader.
void Kovan_PC_RecreateMaterialLookupTexture();
void Kovan_PC_ReleaseMaterialLookupTexture();
class IDirect3DTexture9;
IDirect3DTexture9* Kovan_PC_GetMaterialLookupTexture();
float Kovan_PC_GetMaterialLookupScale();
