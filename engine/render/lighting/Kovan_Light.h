#pragma once
// Point lights: the dynamic lights that entities and effects make, move and destroy (a
// handle pool of records that never move, with a bounding tree over them refitted each
// frame and rebuilt when the set changes), and the static lights a level's "LITE" chunk
// defines (read-only, under a box tree; some are darkening regions that lower a global
// light factor). The nearest-light query weighs both kinds by colour and distance.
//
// Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/lighting/Kovan_LightTree.h"

struct Kovan_ChunkHeader;

inline constexpr uint32_t kKovanLightOn = 0x1;
inline constexpr uint32_t kKovanLightBoxed = 0x8;
inline constexpr uint32_t kKovanLightDarkening = 0x10;
inline constexpr uint32_t kKovanLightScaledByFactor = 0x20;
inline constexpr uint32_t kKovanLightStaticQueriesOnly = 0x40;
inline constexpr uint32_t kKovanLightBoxVolume = 0x80;
inline constexpr uint32_t kKovanLightDirectional = 0x100;
inline constexpr uint32_t kKovanLightCone = 0x200;

inline constexpr int32_t kKovanLightBlockCapacity = 16;
inline constexpr uint32_t kKovanMaxLightDefinitions = 2048;
inline constexpr uint32_t kKovanLightDefinitionBytes = 108;
inline constexpr int32_t kKovanMaxNearestLights = 32;

struct Kovan_ShadowSettings {
  uint32_t m_uFlags = 5;
  float m_fStrength = 1.0f;
  float m_fHeightOffset = 0.0f;
  float m_fSoftness = 1.0f;
};

struct alignas(16) Kovan_Light {
  Kovan_Vector3 m_xPosition;
  float m_fRadius = 0.0f;
  Kovan_Vector3 m_xColour;
  int32_t m_iHandle = -1;
  Kovan_Bounds m_xBox;
  uint32_t m_uFlags = 0;
  Kovan_ShadowSettings m_xShadow;
  float m_afFalloff[2] = {1.0f, 1.0f};
  Kovan_Bounds m_xVolumeBox;
  Kovan_Quaternion m_xVolumeRotation;
  float m_fFadeStart = 0.0f;
  float m_fFadeRange = 0.0f;
  bool m_bFadeEnabled = false;
  float m_fConeInnerCosine = 0.0f;
  float m_fConeOuterCosine = 0.0f;
  int32_t m_iProjectedCube = -1;
  int32_t m_iBlurredCube = -1;
  float m_fCubeBlendDistance = 0.0f;
  Kovan_Matrix33 m_xOrientation;
  int32_t m_iVisibilityCell = 0;

  // Position +- radius.
  Kovan_Bounds SphereBox() const;
  // The box the light tree keeps: its own box when boxed, else the sphere box.
  Kovan_Bounds TreeBox() const;
};

struct Kovan_LightDefinition {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xColour;  // 0..255
  float m_fIntensity = 0.0f;
  float m_fRadius = 0.0f;
  float m_fDarkeningStrength = 0.0f;
  Kovan_Bounds m_xBox;
  uint32_t m_uFlags = 0;
};
inline constexpr uint32_t kKovanLightDefinitionStatic = 0x4;
inline constexpr uint32_t kKovanLightDefinitionBoxed = 0x20;
inline constexpr uint32_t kKovanLightDefinitionDarkening = 0x40;

// Late init, level reset and shutdown.
void Kovan_Light_SystemInit();
void Kovan_Light_LevelReset();
void Kovan_Light_SystemShutdown();

// A dynamic light with the creation defaults (position, radius, colour and boxes keep
// what the record held); null when no block can be added.
Kovan_Light* Kovan_Light_Create();
void Kovan_Light_Destroy(Kovan_Light* light);
Kovan_Light* Kovan_Light_Find(int32_t handle);
int32_t Kovan_Light_CountPoolBlocks();
int32_t Kovan_Light_CountDynamic();
// Every dynamic light in pool order (blocks from the newest, slots from the last used).
void Kovan_Light_ForEachDynamic(void (*visit)(Kovan_Light& light, void* user), void* user);

// The "LITE" chunk: the light set, the definitions and the static lights built from
// them. Refused before anything is read when definitions exist already, the count is
// above 2,048 or the definitions do not fit in the chunk.
bool Kovan_ChunkLoader_LITE(const Kovan_ChunkHeader& header, int32_t fileIndex);
int32_t Kovan_Light_CountDefinitions();
int32_t Kovan_Light_CountStatic();
const Kovan_Light* Kovan_Light_GetStatic(int32_t index);
// The ambient colour of the light set packed 0x00RRGGBB.
uint32_t Kovan_Light_GetAmbientPacked();

// Ambient channel x global light factor.
float Kovan_Light_GetAmbientRed();
float Kovan_Light_GetAmbientGreen();
float Kovan_Light_GetAmbientBlue();
float Kovan_Light_GetGlobalFactor();

struct Kovan_NearestLight {
  const Kovan_Light* m_pxLight = nullptr;
  float m_fWeight = 0.0f;
};
struct Kovan_NearestLightList {
  Kovan_NearestLight m_axEntries[kKovanMaxNearestLights];
  int32_t m_iCount = 0;
  float m_fTotalWeight = 0.0f;
  Kovan_Bounds m_xBox;
  Kovan_Vector3 m_xPoint;
};
// The strongest lights touching the box, weighed at the point, largest weight first.
const Kovan_NearestLightList& Kovan_Light_GatherNearest(const Kovan_Bounds& box, const Kovan_Vector3& point,
                                                        bool includeStatic, bool includeDynamic,
                                                        int32_t maximum);

// The bounding tree over every pooled light, rebuilt when the set changed (or after 100
// refits) and refitted at most once a frame otherwise.
const Kovan_LightTree& Kovan_Light_GetTree();
