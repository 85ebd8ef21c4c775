/*
 * Keeps materials in a table by name hash and answers lookups, optionally redirected through a
 * selected remap set, with a default material as the fallback. Materials created before the
 * permanent set is closed survive a normal clear; later ones are marked as level materials and
 * dropped by it. One lazily built globals object holds the material table, the remap sets, the
 * registered callbacks and the Direct3D 9 lookup texture. Creating that texture first picks a
 * format and scale, which later recreations reuse. Returned material and remap pointers are
 * borrowed and last only until the record is removed.
 */
#include "engine/render/Kovan_RenderMaterial.h"

#include <new>
#include <vector>

#include "engine/core/containers/Kovan_TreeMap.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_Render_UvAnimation.h"
#include "engine/render/Kovan_Texture.h"

namespace {

constexpr uint32_t kLookupWidth = 256, kLookupHeight = 1024;
constexpr DWORD kUsageQueryFilter = 0x20000;  // D3DUSAGE_QUERY_FILTER

// A table of records keyed by a 32-bit hash, with a power-of-two number of buckets
// (the hash AND the mask picks the bucket).
template <typename Record>
class BucketTable {
 public:
  // The bucket count must be a power of two and not zero, since the mask in Bucket() is the count
  // minus one. It never changes afterwards, so a fuller table only gets longer buckets.
  explicit BucketTable(uint32_t buckets) : m_axBuckets(buckets) {}
  uint32_t BucketCount() const { return static_cast<uint32_t>(m_axBuckets.size()); }
  Record* Find(uint32_t hash) {
    for (Record* record : Bucket(hash))
      if (record->m_uKey == hash) return record;
    return nullptr;
  }
  // Returns null both for a hash already present and for a failed allocation, so a caller can't
  // tell the two apart. Records are allocated one by one, so a returned pointer stays valid while
  // its bucket's vector grows.
  Record* Insert(uint32_t hash) {
    if (Find(hash) != nullptr) return nullptr;
    auto* record = new (std::nothrow) Record();
    if (record == nullptr) return nullptr;
    record->m_uKey = hash;
    Bucket(hash).push_back(record);
    return record;
  }
  bool Remove(uint32_t hash) {
    std::vector<Record*>& bucket = Bucket(hash);
    for (size_t i = 0; i < bucket.size(); ++i) {
      if (bucket[i]->m_uKey != hash) continue;
      delete bucket[i];
      bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
    return false;
  }
  // Removes every record for which `drop` is true.
  template <typename Drop>
  void RemoveIf(Drop drop) {
    // Each bucket is rebuilt from its survivors in their old order. Kept records are not moved in
    // memory, so pointers to them stay good; pointers to dropped ones dangle.
    for (std::vector<Record*>& bucket : m_axBuckets) {
      std::vector<Record*> kept;
      for (Record* record : bucket) {
        if (drop(*record)) {
          delete record;
        } else {
          kept.push_back(record);
        }
      }
      bucket.swap(kept);
    }
  }
  size_t Count() const {
    size_t count = 0;
    for (const std::vector<Record*>& bucket : m_axBuckets) count += bucket.size();
    return count;
  }
  ~BucketTable() {
    RemoveIf([](const Record&) { return true; });
  }
  // The table owns its records through raw pointers, so a copy would delete them a second time.
  BucketTable(const BucketTable&) = delete;
  BucketTable& operator=(const BucketTable&) = delete;

 private:
  std::vector<Record*>& Bucket(uint32_t hash) { return m_axBuckets[hash & (BucketCount() - 1)]; }
  std::vector<std::vector<Record*>> m_axBuckets;
};

struct MaterialRecord {
  uint32_t m_uKey = 0;
  Kovan_RenderMaterial m_xMaterial;
};

struct RemapPair {
  uint32_t m_uKey = 0;  // the source material's hash
  uint32_t m_uTarget = 0;
};

// The largest power of two not above the count, at least 1.
uint32_t BucketsFor(int32_t count) {
  // Doubles while the result still fits: 40 gives 32, because 64 would exceed it. Zero or a
  // negative count gives 1, which keeps the bucket mask valid.
  uint32_t buckets = 1;
  while (count > 0 && buckets * 2 <= static_cast<uint32_t>(count)) buckets *= 2;
  return buckets;
}

}  // namespace

// The pair count given here only sizes the buckets; more pairs than that can still be added.
struct Kovan_RenderMaterialRemapSet {
  explicit Kovan_RenderMaterialRemapSet(int32_t pairs) : m_xPairs(BucketsFor(pairs)) {}
  BucketTable<RemapPair> m_xPairs;
};

namespace {

struct Globals {
  BucketTable<MaterialRecord> materials{kKovanRenderMaterialBuckets};
  Kovan_TreeMap<Kovan_RenderMaterialRemapSet*> remapSets;
  // Borrowed from remapSets, or null when no remapping is active. It has to be cleared whenever
  // the set it points to is deleted.
  Kovan_RenderMaterialRemapSet* currentSet = nullptr;
  int32_t permanentCount = 0;
  bool permanentClosed = false;
  int32_t rowOffset = 0;
  uint32_t defaultSurfaceSet = 0;
  Kovan_MaterialStencilCallback stencilCallback = nullptr;
  void (*shaderCacheClear)() = nullptr;
  Kovan_WaterSurfaceTest waterSurfaceTest = nullptr;
  IDirect3DTexture9* lookupTexture = nullptr;
  D3DFORMAT lookupFormat = D3DFMT_A16B16G16R16F;
  float lookupScale = 1.0f;
};

Globals& State() {
  static Globals globals;
  return globals;
}

// Evaluates the flags with no animation state, so the result depends on the material's animation
// id and not on one instance's state.
uint32_t AnimationFlags(const Kovan_RenderMaterial& material) {
  return Kovan_Render_EvaluateUvFlags(material.m_uAnimationId, nullptr, 0);
}

void DeleteAllRemapSets() {
  Globals& g = State();
  g.remapSets.ForEach([](uint32_t, Kovan_RenderMaterialRemapSet** set) {
    delete *set;
    return true;
  });
  g.remapSets.Clear();
  g.currentSet = nullptr;
}

}  // namespace

// Looks the texture slots up once and then sets the resolved flag, so hashes changed later have no
// effect on the slots until that flag is cleared.
void Kovan_RenderMaterial::ResolveTextures() {
  if ((m_uFlags & kKovanRenderMaterialFlagResolved) != 0) return;
  for (int32_t i = 0; i < kKovanRenderMaterialTextures; ++i) m_aiTextureSlots[i] = Kovan_Texture_FindByHash(m_auTextureHashes[i]);
  m_uFlags |= kKovanRenderMaterialFlagResolved;
}

// Bit 19 of the animation flags satisfies this test and TestModeOne alike, so both can be true for
// one material whatever its mode.
bool Kovan_RenderMaterial::TestModeTwo() const { return m_iMode == 2 || (AnimationFlags(*this) & 0x80000) != 0; }
bool Kovan_RenderMaterial::TestModeOne() const { return m_iMode == 1 || (AnimationFlags(*this) & 0x80000) != 0; }
bool Kovan_RenderMaterial::TestFlag21() const { return HasAnyFlag(1u << 21); }
bool Kovan_RenderMaterial::TestFlag22() const { return HasAnyFlag(1u << 22); }
bool Kovan_RenderMaterial::HasAnyFlag(uint32_t mask) const { return (AnimationFlags(*this) & mask) != 0; }

// An enabled override replaces the scalar, value and colour together; otherwise the material's own
// are used. The animation's clear mask is consulted only without an override, and its bit 0 zeroes
// the scalar while value and colour stay as they are.
void Kovan_RenderMaterial::GetEnvironment(const EnvironmentOverride* instance, const void* animationState,
                                          float* scalar, float* value, float colour[4]) const {
  const bool overridden = instance != nullptr && instance->m_bEnabled;
  *scalar = overridden ? instance->m_fScalar : m_fEnvironmentScalar;
  *value = overridden ? instance->m_fValue : m_fEnvironmentValue;
  for (int i = 0; i < 4; ++i) colour[i] = overridden ? instance->m_afColour[i] : m_afEnvironmentColour[i];
  uint32_t setBits = 0, clearBits = 0;
  if (!overridden && Kovan_Render_GetUvFlagMasks(m_uAnimationId, animationState, &setBits, &clearBits) &&
      (clearBits & 1) != 0)
    *scalar = 0.0f;
}

// Returns null if the hash is already registered or memory runs out; an existing material is left
// untouched. The level flag depends on whether the permanent set is closed at this moment.
Kovan_RenderMaterial* Kovan_RenderMaterial_Create(uint32_t nameHash) {
  Globals& g = State();
  MaterialRecord* record = g.materials.Insert(nameHash);
  if (record == nullptr) return nullptr;
  record->m_xMaterial.m_uNameHash = nameHash;
  record->m_xMaterial.m_uFlags = g.permanentClosed ? kKovanRenderMaterialFlagLevel : 0;
  record->m_xMaterial.m_uSurfaceSet = g.defaultSurfaceSet;
  return &record->m_xMaterial;
}

// Remapping is a single step: with pairs A to B and B to C, asking for A gives B. It comes before
// the zero test, so a pair whose target is 0 leads to the default material. An unknown hash falls
// back to the default too, and null is returned only when the default itself is not registered.
Kovan_RenderMaterial* Kovan_RenderMaterial_Find(uint32_t nameHash, bool remap) {
  Globals& g = State();
  if (remap && g.currentSet != nullptr) {
    if (const RemapPair* pair = g.currentSet->m_xPairs.Find(nameHash)) nameHash = pair->m_uTarget;
  }
  if (nameHash == 0) nameHash = kKovanRenderMaterialDefaultHash;
  MaterialRecord* record = g.materials.Find(nameHash);
  if (record == nullptr) record = g.materials.Find(kKovanRenderMaterialDefaultHash);
  return record != nullptr ? &record->m_xMaterial : nullptr;
}

void Kovan_RenderMaterial_ClosePermanentSet() {
  State().permanentClosed = true;
  // The count is a snapshot taken now; materials created later do not change it.
  State().permanentCount = static_cast<int32_t>(State().materials.Count());
}

int32_t Kovan_RenderMaterial_GetPermanentCount() { return State().permanentCount; }
bool Kovan_RenderMaterial_IsPermanentSetClosed() { return State().permanentClosed; }
int32_t Kovan_RenderMaterial_GetRowOffset() { return State().rowOffset; }
void Kovan_RenderMaterial_SetRowOffset(int32_t offset) { State().rowOffset = offset; }
int32_t Kovan_RenderMaterial_GetCount() { return static_cast<int32_t>(State().materials.Count()); }

// The shader cache callback runs before any material is deleted. A partial clear keeps the remap
// sets and the current selection, which is possible because pairs store hashes and not pointers: a
// target that has gone simply resolves to the default.
void Kovan_RenderMaterial_Clear(bool all) {
  Globals& g = State();
  if (g.shaderCacheClear != nullptr) g.shaderCacheClear();
  if (all) {
    g.materials.RemoveIf([](const MaterialRecord&) { return true; });
    DeleteAllRemapSets();
  } else {
    g.materials.RemoveIf([](const MaterialRecord& r) { return (r.m_xMaterial.m_uFlags & kKovanRenderMaterialFlagLevel) != 0; });
  }
  g.rowOffset = g.permanentCount;
}

void Kovan_RenderMaterial_Reset() { Kovan_RenderMaterial_Clear(false); }

void Kovan_RenderMaterial_Shutdown() {
  Kovan_RenderMaterial_Clear(true);
  Kovan_PC_ReleaseMaterialLookupTexture();
  // These resets must follow the clear, which sets the row offset from the permanent count.
  // Reopening the permanent set means that materials created after a shutdown are again unmarked.
  State().permanentClosed = false;
  State().permanentCount = 0;
  State().rowOffset = 0;
}

// Packs two materials' bits into one word, a null material counting as 0. The second's low 20 bits
// move up by one to bits 1 to 20 and the flag becomes bit 28. For example, bits 0x1 and 0x3 with
// the flag set give 0x1 | 0x6 | 0x10000000 = 0x10000007.
uint32_t Kovan_RenderMaterial_PermutationWord(const Kovan_RenderMaterial* a, const Kovan_RenderMaterial* b, bool flag) {
  const uint32_t first = a != nullptr ? a->m_uPermutationBits : 0;
  const uint32_t second = b != nullptr ? b->m_uPermutationBits : 0;
  return first | ((second & 0xFFFFF) << 1) | (flag ? 0x10000000u : 0);
}

// An unknown id deselects the current set and returns null, so later lookups run without
// remapping.
Kovan_RenderMaterialRemapSet* Kovan_RenderMaterial_SelectRemapSet(uint32_t setId) {
  Kovan_RenderMaterialRemapSet** set = State().remapSets.Find(setId);
  State().currentSet = set != nullptr ? *set : nullptr;
  return State().currentSet;
}

void Kovan_RenderMaterial_ClearRemapSet() { State().currentSet = nullptr; }

Kovan_RenderMaterialRemapSet* Kovan_RenderMaterial_FindRemapSet(uint32_t setId) {
  Kovan_RenderMaterialRemapSet** set = State().remapSets.Find(setId);
  return set != nullptr ? *set : nullptr;
}

Kovan_RenderMaterialRemapSet* Kovan_RenderMaterial_CreateRemapSet(uint32_t setId, int32_t pairCount) {
  Kovan_RenderMaterialRemapSet** slot = State().remapSets.Insert(setId);
  if (slot == nullptr) return nullptr;
  *slot = new (std::nothrow) Kovan_RenderMaterialRemapSet(pairCount);
  if (*slot == nullptr) State().remapSets.Erase(setId);
  // Looked up afresh because the slot pointer can't be used once a failed allocation has erased
  // the entry; in that case the result is null.
  return State().remapSets.Find(setId) != nullptr ? *State().remapSets.Find(setId) : nullptr;
}

// Returns the place where the caller writes the target hash. It starts at 0, so until it is
// written the source resolves to the default material. A null set, a source already present or a
// failed allocation gives null.
uint32_t* Kovan_RenderMaterial_AddRemap(Kovan_RenderMaterialRemapSet* set, uint32_t sourceHash) {
  if (set == nullptr) return nullptr;
  RemapPair* pair = set->m_xPairs.Insert(sourceHash);
  return pair != nullptr ? &pair->m_uTarget : nullptr;
}

bool Kovan_RenderMaterial_RemoveRemap(Kovan_RenderMaterialRemapSet* set, uint32_t sourceHash) {
  return set != nullptr && set->m_xPairs.Remove(sourceHash);
}

bool Kovan_RenderMaterial_DeleteRemapSet(uint32_t setId) {
  Kovan_RenderMaterialRemapSet** set = State().remapSets.Find(setId);
  if (set == nullptr) return false;
  // Deselects the set before it is freed, so that the next lookup with remapping does not read a
  // deleted set.
  if (State().currentSet == *set) State().currentSet = nullptr;
  delete *set;
  *set = nullptr;
  return State().remapSets.Erase(setId);
}

uint32_t Kovan_RenderMaterial_GetRemapBucketCount(const Kovan_RenderMaterialRemapSet* set) {
  return set != nullptr ? set->m_xPairs.BucketCount() : 0;
}

void Kovan_RenderMaterial_SetDefaultSurfaceSet(uint32_t setHash) { State().defaultSurfaceSet = setHash; }
uint32_t Kovan_RenderMaterial_GetDefaultSurfaceSet() { return State().defaultSurfaceSet; }
void Kovan_RenderMaterial_SetStencilCallback(Kovan_MaterialStencilCallback callback) { State().stencilCallback = callback; }
Kovan_MaterialStencilCallback Kovan_RenderMaterial_GetStencilCallback() { return State().stencilCallback; }
void Kovan_RenderMaterial_SetShaderCacheClear(void (*clear)()) { State().shaderCacheClear = clear; }
void Kovan_RenderMaterial_SetWaterSurfaceTest(Kovan_WaterSurfaceTest test) { State().waterSurfaceTest = test; }
Kovan_WaterSurfaceTest Kovan_RenderMaterial_GetWaterSurfaceTest() { return State().waterSurfaceTest; }
// The material's own flag is enough; otherwise the registered test decides, and it is asked only
// for a surface set other than 0.
bool Kovan_RenderMaterial_IsWater(const Kovan_RenderMaterial& material) {
  const Kovan_WaterSurfaceTest test = State().waterSurfaceTest;
  return material.m_bWater || (test != nullptr && material.m_uSurfaceSet != 0 && test(material.m_uSurfaceSet));
}

void Kovan_PC_CreateMaterialLookupTexture() {
  Globals& g = State();
  g.rowOffset = 0;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  IDirect3D9* direct3D = Kovan_PC_GetDirect3D();
  if (device == nullptr || direct3D == nullptr) return;
  struct Choice {
    D3DFORMAT format;
    float scale;
  };
  // Tried in order of preference. The half-float format can store values above 1 and has scale 1;
  // the two normalized formats hold only 0 to 1 and are paired with scale 2.
  constexpr Choice kChoices[] = {{D3DFMT_A16B16G16R16F, 1.0f}, {D3DFMT_A16B16G16R16, 2.0f}, {D3DFMT_A8R8G8B8, 2.0f}};
  // The first choice is preset, so if no format passes the filtering query the texture is still
  // attempted in half-float.
  g.lookupFormat = kChoices[0].format;
  g.lookupScale = kChoices[0].scale;
  for (const Choice& choice : kChoices) {
    if (SUCCEEDED(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, Kovan_PC_GetDeviceType(), D3DFMT_X8R8G8B8,
                                              kUsageQueryFilter, D3DRTYPE_TEXTURE, choice.format))) {
      g.lookupFormat = choice.format;
      g.lookupScale = choice.scale;
      break;
    }
  }
  Kovan_PC_RecreateMaterialLookupTexture();
}

void Kovan_PC_RecreateMaterialLookupTexture() {
  Globals& g = State();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  // The old texture goes first, even when there is no device, so the stored pointer is then null.
  // Format and scale are kept from the earlier selection and not probed again.
  Kovan_PC_ReleaseMaterialLookupTexture();
  if (device == nullptr) return;
  // One mip level in the managed pool, which Direct3D 9 restores by itself after a device reset.
  device->CreateTexture(kLookupWidth, kLookupHeight, 1, 0, g.lookupFormat, D3DPOOL_MANAGED, &g.lookupTexture, nullptr);
}

void Kovan_PC_ReleaseMaterialLookupTexture() {
  if (State().lookupTexture != nullptr) State().lookupTexture->Release();
  State().lookupTexture = nullptr;
}

// No reference is added for the caller, so the pointer is good only until the texture is released
// or recreated. It is null before creation.
IDirect3DTexture9* Kovan_PC_GetMaterialLookupTexture() { return State().lookupTexture; }
float Kovan_PC_GetMaterialLookupScale() { return State().lookupScale; }
