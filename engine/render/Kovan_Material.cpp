/*
 * Keeps a fixed table of material records and answers questions about them by id. The records, a
 * pool word per slot that also tells whether the slot is in use, and a free-index pool run in
 * parallel, so creating and releasing must change the last two together. Lookups by id go through
 * SlotOf, which turns a bad or freed id into -1, and the getters then answer -1 or false. Init has
 * to run before Create can succeed. A separate level table maps a level's own indices to ids.
 */
#include "engine/render/Kovan_Material.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/core/containers/Kovan_IndexPool.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/render/Kovan_Render_UvAnimation.h"
#include "engine/render/Kovan_Texture.h"

namespace {

struct Table {
  Kovan_Material* records = nullptr;
  int32_t* pools = nullptr;  // 0 free, else the texture pool current at creation
  Kovan_StrictIndexPool* free = nullptr;
  std::vector<int32_t> levelTable;
};

Table& State() {
  static Table table;
  return table;
}

// The slot of a valid id (in range and in use), else -1.
int32_t SlotOf(int32_t id) {
  // The unsigned cast lets one comparison cover both ends: id 999 becomes 4294967295 and fails,
  // 1000 becomes slot 0, 1999 becomes slot 999, and 2000 fails.
  const uint32_t slot = static_cast<uint32_t>(id - kKovanMaterialFirstId);
  if (slot > static_cast<uint32_t>(kKovanMaterialCount - 1) || State().pools == nullptr) return -1;
  return State().pools[slot] != 0 ? static_cast<int32_t>(slot) : -1;
}

const Kovan_Material* Find(int32_t id) {
  const int32_t slot = SlotOf(id);
  return slot >= 0 ? &State().records[slot] : nullptr;
}

// -1 stands for no such material, no such word and an empty texture slot alike, so callers cannot
// tell these apart.
int32_t Word(int32_t id, int32_t word) {
  const Kovan_Material* record = Find(id);
  return record != nullptr && word >= 0 && word < 6 ? record->m_aiTextures[word] : -1;
}

bool StoredBit(int32_t id, int bit) {
  const Kovan_Material* record = Find(id);
  return record != nullptr && (record->m_uFlags & (1u << bit)) != 0;
}

bool EvaluatedBit(int32_t id, int bit) {
  const Kovan_Material* record = Find(id);
  return record != nullptr && (Kovan_Material_GetFlags(*record) & (1u << bit)) != 0;
}

void FreeLevelTable() { std::vector<int32_t>().swap(State().levelTable); }

}  // namespace

void Kovan_Material_Init() {
  Kovan_Material_Shutdown();
  Table& t = State();
  t.records = new (std::nothrow) Kovan_Material[kKovanMaterialCount];
  t.pools = new (std::nothrow) int32_t[kKovanMaterialCount]();
  t.free = new (std::nothrow) Kovan_StrictIndexPool(kKovanMaterialCount);
}

void Kovan_Material_Shutdown() {
  Table& t = State();
  delete[] t.records;
  delete[] t.pools;
  delete t.free;
  t.records = nullptr;
  t.pools = nullptr;
  t.free = nullptr;
  FreeLevelTable();
}

void Kovan_Material_Reset() {
  Table& t = State();
  // The records keep their old contents: with the pool words at zero no id reaches them, and
  // Create overwrites a record before handing out its id.
  if (t.free != nullptr) t.free->Reset();
  if (t.pools != nullptr) std::memset(t.pools, 0, sizeof(int32_t) * kKovanMaterialCount);
  FreeLevelTable();
}

int32_t Kovan_Material_Create() {
  Table& t = State();
  int32_t slot = -1;
  if (t.free == nullptr || !t.free->Take(&slot)) return -1;
  t.records[slot] = Kovan_Material{};
  // A pool word of 0 would read as free; every texture pool is 1 or more.
  const int32_t pool = Kovan_Texture_GetCurrentPool();
  t.pools[slot] = pool != 0 ? pool : kKovanTexturePoolDefault;
  return slot + kKovanMaterialFirstId;
}

// An index outside the table still creates the material and only the mapping is dropped. A failed
// creation stores -1, the same value as an entry never filled.
int32_t Kovan_Material_CreateForLevelIndex(int32_t index) {
  const int32_t id = Kovan_Material_Create();
  std::vector<int32_t>& table = State().levelTable;
  if (index >= 0 && static_cast<size_t>(index) < table.size()) table[static_cast<size_t>(index)] = id;
  return id;
}

void Kovan_Material_SetLevelTableSize(int32_t count) {
  FreeLevelTable();
  if (count > 0) State().levelTable.assign(static_cast<size_t>(count), -1);
}

int32_t Kovan_Material_IdFromLevelIndex(int32_t index) {
  const std::vector<int32_t>& table = State().levelTable;
  return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)] : -1;
}

// The pointer goes straight into the table, so a later Create that reuses the slot overwrites what
// it points to, and Shutdown frees it.
Kovan_Material* Kovan_Material_Get(int32_t id) {
  const int32_t slot = SlotOf(id);
  return slot >= 0 ? &State().records[slot] : nullptr;
}

void Kovan_Material_Set(int32_t id, const Kovan_Material& record) {
  if (Kovan_Material* target = Kovan_Material_Get(id)) *target = record;
}

void Kovan_Material_Release(int32_t id) {
  const int32_t slot = SlotOf(id);
  if (slot < 0) return;
  State().free->Release(slot);
  State().pools[slot] = 0;
}

void Kovan_Material_ReleasePool(int32_t pool) {
  if (pool == 0 || State().pools == nullptr) return;
  for (int32_t slot = 0; slot < kKovanMaterialCount; ++slot)
    if (State().pools[slot] == pool) Kovan_Material_Release(slot + kKovanMaterialFirstId);
}

void Kovan_Material_ListPool(int32_t pool, const Kovan_TextSink& sink) {
  int32_t count = 0;
  for (int32_t slot = 0; State().pools != nullptr && slot < kKovanMaterialCount; ++slot)
    if (State().pools[slot] == pool && pool != 0) ++count;
  char line[64];
  const int32_t length = count > 0 ? Kovan_String_Format(line, "Material:\t\t\t%d Materials\n", sizeof(line), 1, count)
                                   : Kovan_String_Format(line, "Material:\t\t\tNone\n", sizeof(line), 1);
  sink.Write(length, line);
}

int32_t Kovan_Material_GetTexture(int32_t id, int32_t word) { return word == 0 || word == 1 ? Word(id, word) : -1; }
int32_t Kovan_Material_GetTexture2(int32_t id, int32_t word) { return word == 0 || word == 1 ? Word(id, 2 + word) : -1; }
int32_t Kovan_Material_GetTexture3(int32_t id, int32_t word) { return word == 0 || word == 1 ? Word(id, 4 + word) : -1; }
// The digit here is a word index, not a pair: HasTexture3 tests word 3, the second half of pair 1,
// while GetTexture3 reads words 4 and 5.
bool Kovan_Material_HasTexture1(int32_t id) { return Word(id, 1) != -1; }
bool Kovan_Material_HasTexture2(int32_t id) { return Word(id, 2) != -1; }
bool Kovan_Material_HasTexture3(int32_t id) { return Word(id, 3) != -1; }

uint32_t Kovan_Material_GetFlags(const Kovan_Material& record) {
  return Kovan_Render_EvaluateUvFlags(record.m_uAnimationId, nullptr, record.m_uFlags);
}

bool Kovan_Material_EvaluateProperty(int32_t id, const void* animationState, float offset[2]) {
  const Kovan_Material* record = Find(id);
  return record != nullptr && Kovan_Render_GetUvOffset(record->m_uAnimationId, animationState, offset);
}

bool Kovan_Material_TestFlag1(int32_t id) { return StoredBit(id, 1); }
bool Kovan_Material_TestFlag12(int32_t id) { return StoredBit(id, 12); }
bool Kovan_Material_TestFlag17(int32_t id) { return StoredBit(id, 17); }
// Bits 15 and 16 are read after the animation is applied, so the answer can change while the
// record stays the same.
bool Kovan_Material_TestFlag15(int32_t id) { return EvaluatedBit(id, 15); }
bool Kovan_Material_TestFlag16(int32_t id) { return EvaluatedBit(id, 16); }

bool Kovan_Material_HasDetailPair(int32_t id) {
  return (Kovan_Material_TestFlag15(id) || Kovan_Material_TestFlag16(id)) && Word(id, 4) != -1;
}
bool Kovan_Material_HasDetailPairFull(int32_t id) { return Kovan_Material_HasDetailPair(id) && Word(id, 5) != -1; }

// The scan runs upwards, so the lowest matching id wins. A slot of -1 finds a material whose first
// texture is empty. When the table is full the result is -1, and Get then yields null, so nothing
// is written.
int32_t Kovan_Material_FindOrCreateForTexture(int32_t slot, bool create) {
  for (int32_t i = 0; State().pools != nullptr && i < kKovanMaterialCount; ++i)
    if (State().pools[i] != 0 && State().records[i].m_aiTextures[0] == slot) return i + kKovanMaterialFirstId;
  if (!create) return -1;
  const int32_t id = Kovan_Material_Create();
  if (Kovan_Material* record = Kovan_Material_Get(id)) record->m_aiTextures[0] = slot;
  return id;
}

// Materials without a flag come before those with it, bit 17 deciding before 12 and 12 before 1;
// then the higher texture slot goes first, then the higher id. With equal flags, first textures 7
// and 4 give -1. Stored bits are used, so a running animation does not disturb the order.
int32_t Kovan_Material_Compare(int32_t a, int32_t b) {
  if (a == b) return 0;
  for (int bit : {17, 12, 1}) {
    const bool hasA = StoredBit(a, bit), hasB = StoredBit(b, bit);
    if (hasA != hasB) return hasA ? 1 : -1;
  }
  for (int word : {0, 1}) {
    const int32_t wordA = Word(a, word), wordB = Word(b, word);
    if (wordA != wordB) return wordA > wordB ? -1 : 1;
  }
  return a > b ? -1 : 1;
}
