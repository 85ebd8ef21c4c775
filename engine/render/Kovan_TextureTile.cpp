/*
 * Keeps a fixed table of texture tiles in which a tile's index does not change while it is in use.
 * Adding fills the first free entry and stamps it with the current texture pool; lookups go by
 * name hash, and texture slots can be resolved again from the stored name or hash. Removals by
 * index, name, texture or pool all meet in one function, which releases a texture only together
 * with the last tile on its slot. Lookups and removals scan up to a high-water mark.
 */
#include "engine/render/Kovan_TextureTile.h"

#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr int32_t kListNameCharacters = 96;

struct Tiles {
  Kovan_TextureTile entries[kKovanTextureTileCount];
  // One past the highest index filled since Init. Add raises it and removals leave it alone, so
  // entries below it can be free and a scan has to test m_bInUse.
  int32_t highWater = 0;
  int32_t inUse = 0;
};

Tiles& State() {
  static Tiles tiles;
  return tiles;
}

bool SlotSharedByAnother(int32_t index) {
  const Tiles& t = State();
  for (int32_t i = 0; i < t.highWater; ++i)
    if (i != index && t.entries[i].m_bInUse && t.entries[i].m_iSlot == t.entries[index].m_iSlot) return true;
  return false;
}

}  // namespace

void Kovan_TextureTile::CopyFrom(const Kovan_TextureTile& other) {
  // The pool and the in-use flag belong to the table entry rather than to the tile's description;
  // Add sets both after this copy.
  m_xTextureName.Assign(other.m_xTextureName.Text());
  m_iSlot = other.m_iSlot;
  m_fStartU = other.m_fStartU;
  m_fStartV = other.m_fStartV;
  m_fEndU = other.m_fEndU;
  m_fEndV = other.m_fEndV;
  m_fTextureWidth = other.m_fTextureWidth;
  m_fTextureHeight = other.m_fTextureHeight;
  m_uNameHash = other.m_uNameHash;
  m_uTextureNameHash = other.m_uTextureNameHash;
}

void Kovan_TextureTile_Init() {
  Tiles& t = State();
  // Frees the entries without releasing any texture, unlike ReleasePools. The remaining fields
  // keep their old values until CopyFrom overwrites them.
  for (Kovan_TextureTile& tile : t.entries) {
    tile.m_xTextureName.Clear();
    tile.m_bInUse = false;
  }
  t.highWater = 0;
  t.inUse = 0;
}

void Kovan_TextureTile_Shutdown() { Kovan_TextureTile_ReleasePools(0, 0xFFFFFFFFu); }
void Kovan_TextureTile_Reset() { Kovan_TextureTile_ReleasePools(2, 0xFFFFFFFFu); }

int32_t Kovan_TextureTile_Add(const Kovan_TextureTile& tile) {
  Tiles& t = State();
  // A name hash already in the table returns its existing index, and the new rectangle and texture
  // are ignored. FindIndex rejects hash 0, so tiles with that hash take a new entry on each call.
  const int32_t existing = Kovan_TextureTile_FindIndex(tile.m_uNameHash);
  if (existing >= 0) return existing;
  for (int32_t i = 0; i < kKovanTextureTileCount; ++i) {
    Kovan_TextureTile& entry = t.entries[i];
    // Freed entries are reused before the mark grows: with 0, 1 and 3 in use, the next tile goes
    // to 2 and the mark stays at 4. With all 128 in use the result is -1.
    if (entry.m_bInUse) continue;
    entry.CopyFrom(tile);
    entry.m_uPool = static_cast<uint32_t>(Kovan_Texture_GetCurrentPool());
    entry.m_bInUse = true;
    ++t.inUse;
    if (i + 1 > t.highWater) t.highWater = i + 1;
    return i;
  }
  return -1;
}

int32_t Kovan_TextureTile_AddWithHash(uint32_t nameHash, const Kovan_TextureTile& tile) {
  // Works on a copy because the caller's tile is const. Only the name hash is replaced; the
  // texture's own hash stays, so several names can refer to one texture.
  Kovan_TextureTile copy;
  copy.CopyFrom(tile);
  copy.m_uNameHash = nameHash;
  return Kovan_TextureTile_Add(copy);
}

int32_t Kovan_TextureTile_FindIndex(uint32_t nameHash) {
  if (nameHash == 0) return -1;
  const Tiles& t = State();
  for (int32_t i = 0; i < t.highWater; ++i)
    if (t.entries[i].m_bInUse && t.entries[i].m_uNameHash == nameHash) return i;
  return -1;
}

Kovan_TextureTile* Kovan_TextureTile_Find(uint32_t nameHash) { return Kovan_TextureTile_Get(Kovan_TextureTile_FindIndex(nameHash)); }

Kovan_TextureTile* Kovan_TextureTile_Get(int32_t index) {
  Tiles& t = State();
  if (index < 0 || index >= t.highWater || !t.entries[index].m_bInUse) return nullptr;
  return &t.entries[index];
}

Kovan_TextureTile* Kovan_TextureTile_GetClamped(uint32_t index) {
  Tiles& t = State();
  // With a mark of 5, index 9 gives entry 5, which is a free one; with a mark of 128 the second
  // clamp gives 127. The result can therefore be an entry that is not in use.
  uint32_t clamped = index < static_cast<uint32_t>(t.highWater) ? index : static_cast<uint32_t>(t.highWater);
  if (clamped >= static_cast<uint32_t>(kKovanTextureTileCount)) clamped = kKovanTextureTileCount - 1;
  return &t.entries[clamped];
}

void Kovan_TextureTile_ResolveSlots() {
  for (Kovan_TextureTile& tile : State().entries)
    if (tile.m_bInUse) tile.m_iSlot = Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension(tile.m_xTextureName.Text()));
}

void Kovan_TextureTile_ResolveSlotsByHash() {
  for (Kovan_TextureTile& tile : State().entries)
    if (tile.m_bInUse) tile.m_iSlot = Kovan_Texture_FindByHash(tile.m_uTextureNameHash);
}

void Kovan_TextureTile_SetPool(int32_t index, uint32_t pool) {
  if (Kovan_TextureTile* tile = Kovan_TextureTile_Get(index)) tile->m_uPool = pool;
}

int32_t* Kovan_TextureTile_ListInUse(int32_t* out, int32_t maxCount) {
  int32_t count = 0;
  // The number of indices written is not returned, and the rest of `out` is left untouched. It is
  // the smaller of maxCount and GetInUseCount.
  for (int32_t i = 0; i < State().highWater && count < maxCount; ++i)
    if (State().entries[i].m_bInUse) out[count++] = i;
  return out;
}

bool Kovan_TextureTile_IsSlotUsed(int32_t slot) {
  for (int32_t i = 0; i < State().highWater; ++i)
    if (State().entries[i].m_bInUse && State().entries[i].m_iSlot == slot) return true;
  return false;
}

void Kovan_TextureTile_Remove(int32_t index, bool releaseTexture) {
  Kovan_TextureTile* tile = Kovan_TextureTile_Get(index);
  if (tile == nullptr) return;
  tile->m_bInUse = false;
  // The texture goes only with its last tile: of two tiles on slot 7, removing the first keeps it
  // and removing the second releases it. The slot field survives until the entry is reused, so it
  // can still be read here.
  if (releaseTexture && !SlotSharedByAnother(index)) Kovan_Texture_Release(tile->m_iSlot);
  tile->m_xTextureName.Clear();
  --State().inUse;
}

bool Kovan_TextureTile_RemoveByName(uint32_t nameHash) {
  const int32_t index = Kovan_TextureTile_FindIndex(nameHash);
  if (index < 0) return false;
  Kovan_TextureTile_Remove(index, true);
  return true;
}

bool Kovan_TextureTile_ReleaseTexture(uint32_t textureNameHash) {
  const int32_t slot = Kovan_Texture_FindByHash(textureNameHash);
  for (int32_t i = 0; i < State().highWater; ++i) {
    const Kovan_TextureTile& tile = State().entries[i];
    // The test for slot >= 0 matters when the texture is not found: tiles that are themselves
    // unresolved carry a negative slot and would otherwise match and be removed.
    if (tile.m_bInUse && tile.m_iSlot == slot && slot >= 0) Kovan_TextureTile_Remove(i, true);
  }
  if (slot < 0 || Kovan_TextureTile_IsSlotUsed(slot)) return false;
  Kovan_Texture_Release(slot);
  return true;
}

bool Kovan_TextureTile_ReleaseTextureByName(const char* textureName) {
  return Kovan_TextureTile_ReleaseTexture(Kovan_Hash_NameNoExtension(textureName));
}

void Kovan_TextureTile_ReleasePools(uint32_t lowest, uint32_t highest) {
  for (int32_t i = 0; i < State().highWater; ++i) {
    const Kovan_TextureTile& tile = State().entries[i];
    // Both ends of the range are included. Remove only marks an entry as free and moves nothing,
    // so the walk can go on with the next index.
    if (tile.m_bInUse && tile.m_uPool >= lowest && tile.m_uPool <= highest) Kovan_TextureTile_Remove(i, true);
  }
}

void Kovan_TextureTile_ListPool(uint32_t pool, const Kovan_TextSink& sink) {
  bool any = false;
  for (int32_t i = 0; i < State().highWater; ++i) {
    const Kovan_TextureTile& tile = State().entries[i];
    if (!tile.m_bInUse || tile.m_uPool != pool) continue;
    char name[kListNameCharacters];
    // The text around the name takes 28 characters, hash digits, tabs and newline included, so 32
    // extra bytes leave room for it and the terminator beside a 95-character name.
    char line[kListNameCharacters + 32];
    Kovan_String_Format(name, "%s", kListNameCharacters, 1, tile.m_xTextureName.TextOrEmpty());
    const int32_t length = Kovan_String_Format(line, "TiledTexture:\t(0x%08x)\t%s\n", sizeof(line), 1, tile.m_uNameHash, name);
    sink.Write(length, line);
    any = true;
  }
  if (!any) sink.Write(static_cast<int32_t>(std::strlen("TextureTile:\t\t\tNone\n")), "TextureTile:\t\t\tNone\n");
}

int32_t Kovan_TextureTile_GetHighWater() { return State().highWater; }
int32_t Kovan_TextureTile_GetInUseCount() { return State().inUse; }
