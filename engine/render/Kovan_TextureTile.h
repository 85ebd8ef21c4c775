#pragma once
// Texture tiles: named sub-rectangles of textures (HUD, GUI and effect images), 128 at
// most, found by the tile's name hash. A tile remembers the texture pool current when
// it was added, so the tiles of a level go with the level's textures. Main thread only.

#include <cstdint>

#include "engine/core/text/Kovan_String.h"
#include "engine/render/Kovan_TextSink.h"

inline constexpr int32_t kKovanTextureTileCount = 128;

struct Kovan_TextureTile {
  Kovan_String m_xTextureName;
  int32_t m_iSlot = -1;
  float m_fStartU = 0.0f, m_fStartV = 0.0f, m_fEndU = 0.0f, m_fEndV = 0.0f;
  float m_fTextureWidth = 0.0f, m_fTextureHeight = 0.0f;
  uint32_t m_uNameHash = 0;
  uint32_t m_uTextureNameHash = 0;
  uint32_t m_uPool = 0;
  bool m_bInUse = false;

  // Copies every field but the pool and the in-use flag.
  void CopyFrom(const Kovan_TextureTile& other);
};

void Kovan_TextureTile_Init();
void Kovan_TextureTile_Shutdown();  // removes every tile
void Kovan_TextureTile_Reset();     // removes the tiles of pools 2 and up
int32_t Kovan_TextureTile_Add(const Kovan_TextureTile& tile);
int32_t Kovan_TextureTile_AddWithHash(uint32_t nameHash, const Kovan_TextureTile& tile);
int32_t Kovan_TextureTile_FindIndex(uint32_t nameHash);
Kovan_TextureTile* Kovan_TextureTile_Find(uint32_t nameHash);
Kovan_TextureTile* Kovan_TextureTile_Get(int32_t index);
// The entry at min(index, high-water), clamped further to the last entry, so that it is
// always an entry of the table.
Kovan_TextureTile* Kovan_TextureTile_GetClamped(uint32_t index);
void Kovan_TextureTile_ResolveSlots();
void Kovan_TextureTile_ResolveSlotsByHash();
void Kovan_TextureTile_SetPool(int32_t index, uint32_t pool);
int32_t* Kovan_TextureTile_ListInUse(int32_t* out, int32_t maxCount);
bool Kovan_TextureTile_IsSlotUsed(int32_t slot);
void Kovan_TextureTile_Remove(int32_t index, bool releaseTexture);
bool Kovan_TextureTile_RemoveByName(uint32_t nameHash);
bool Kovan_TextureTile_ReleaseTexture(uint32_t textureNameHash);
bool Kovan_TextureTile_ReleaseTextureByName(const char* textureName);
void Kovan_TextureTile_ReleasePools(uint32_t lowest, uint32_t highest);
void Kovan_TextureTile_ListPool(uint32_t pool, const Kovan_TextSink& sink);
int32_t Kovan_TextureTile_GetHighWater();
int32_t Kovan_TextureTile_GetInUseCount();
