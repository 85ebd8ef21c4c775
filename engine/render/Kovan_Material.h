#pragma once
// Level materials: the 1000 small records that a level's material list fills, named by
// ids 1000..1999 (-1 for none), each with three pairs of texture slots, a flag word that
// physics, effects and lighting read, and an optional texture-coordinate animation that
// adds and removes flag bits. Every id outside the range, or naming a free record, is
// "none". Main thread only.

#include <cstdint>

#include "engine/render/Kovan_TextSink.h"

inline constexpr int32_t kKovanMaterialCount = 1000;
inline constexpr int32_t kKovanMaterialFirstId = 1000;

struct Kovan_Material {
  int32_t m_aiTextures[6] = {-1, -1, -1, -1, -1, -1};  // pairs 0, 1 and 2
  uint32_t m_uFlags = 0;
  int32_t m_iValueA = 0;
  uint32_t m_uAnimationId = 0;
  int32_t m_iValueB = -1;
};

void Kovan_Material_Init();
void Kovan_Material_Shutdown();
void Kovan_Material_Reset();

int32_t Kovan_Material_Create();
int32_t Kovan_Material_CreateForLevelIndex(int32_t index);
void Kovan_Material_SetLevelTableSize(int32_t count);
int32_t Kovan_Material_IdFromLevelIndex(int32_t index);
Kovan_Material* Kovan_Material_Get(int32_t id);
void Kovan_Material_Set(int32_t id, const Kovan_Material& record);
void Kovan_Material_Release(int32_t id);
void Kovan_Material_ReleasePool(int32_t pool);
void Kovan_Material_ListPool(int32_t pool, const Kovan_TextSink& sink);

int32_t Kovan_Material_GetTexture(int32_t id, int32_t word);
int32_t Kovan_Material_GetTexture2(int32_t id, int32_t word);
int32_t Kovan_Material_GetTexture3(int32_t id, int32_t word);
bool Kovan_Material_HasTexture1(int32_t id);
bool Kovan_Material_HasTexture2(int32_t id);
bool Kovan_Material_HasTexture3(int32_t id);

// The flags as the animation's current keyframe leaves them (stored flags without one).
uint32_t Kovan_Material_GetFlags(const Kovan_Material& record);
bool Kovan_Material_EvaluateProperty(int32_t id, const void* animationState, float offset[2]);
bool Kovan_Material_TestFlag1(int32_t id);
bool Kovan_Material_TestFlag12(int32_t id);
bool Kovan_Material_TestFlag17(int32_t id);
bool Kovan_Material_TestFlag15(int32_t id);
bool Kovan_Material_TestFlag16(int32_t id);
bool Kovan_Material_HasDetailPair(int32_t id);
bool Kovan_Material_HasDetailPairFull(int32_t id);
int32_t Kovan_Material_FindOrCreateForTexture(int32_t slot, bool create);
// -1, 0 or 1: the order in which materials are drawn.
int32_t Kovan_Material_Compare(int32_t a, int32_t b);
