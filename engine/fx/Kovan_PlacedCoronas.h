#pragma once
// The level's placed coronas: one growable array mirroring the "CRNA" chunk's records,
// each driving a pool corona while it has a texture. Cleared by the engine reset.

#include <cstddef>
#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanPlacedDirectional = 0x1;
inline constexpr uint32_t kKovanPlacedNoDistanceFade = 0x2;
inline constexpr uint32_t kKovanPlacedNoNearFade = 0x4;
inline constexpr uint32_t kKovanPlacedCellTest = 0x8;
inline constexpr uint32_t kKovanPlacedFree = 0x80000000u;

struct Kovan_PlacedCorona {
  float m_afColour[3] = {1.0f, 1.0f, 1.0f};
  float m_fSize = 0.5f;
  int32_t m_iTexture = -1;
  float m_fDepthPull = 0.0f;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection{0.0f, 0.0f, 1.0f};
  uint32_t m_uFlags = 1;
  int32_t m_iCorona = -1;
};

void Kovan_PlacedCoronas_Init();
// The index of the first of n new records with the defaults.
int32_t Kovan_PlacedCoronas_Add(int32_t n);
// Null outside the array or for a free slot.
Kovan_PlacedCorona* Kovan_PlacedCoronas_Get(int32_t index);
int32_t Kovan_PlacedCoronas_Count();
// Makes, fills or (without a texture) releases the record's pool corona.
void Kovan_PlacedCoronas_Sync(Kovan_PlacedCorona& record);
void Kovan_PlacedCoronas_Clear();

// A "CRNA" body of `count` records: read into new placed coronas, each synced; the
// texture index goes through the level's texture table. False (nothing added) when the
// records run past the body.
bool Kovan_Crna_Read(Kovan_Stream& stream, size_t bodySize, int32_t version, uint32_t count);
bool Kovan_Crna_Load(const Kovan_ChunkHeader& header, int32_t fileIndex);
