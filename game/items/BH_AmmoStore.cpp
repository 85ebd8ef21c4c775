/*
 * Keeps a character's spare rounds per ammunition kind and works out what reloads and pickups
 * give. Records come from the property database, from a stream or from another store, and all
 * three ways go through Insert, which refuses the reserved no-kind value and duplicates. A reload
 * plans its figures in two pending fields, which the commit then applies to the store and the
 * weapon. The quantity calls do nothing for a kind without a record.
 */
#include "game/items/BH_AmmoStore.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/items/BH_Item.h"

namespace {

// The database cuts parent cycles, so a chain of derived sets ends; the bound only keeps
// a pathological depth from the stack.
constexpr int32_t kMaxDepth = 64;
// Kind, quantity and maximum, 4 bytes each, as Write lays them out; a new field must change this
// too, or Read's length check goes wrong.
constexpr uint32_t kAmmoRecordBytes = 12;
// The pickup caps of size modes 0 to 2; mode 3 gives the whole clip.
constexpr float kPickupCaps[3] = {11.0f, 22.0f, 33.0f};
constexpr float kMissingClipSize = 999.0f;

bool InfiniteAmmo() { return BH_GameVariables_Get().m_bInfiniteAmmo; }

int64_t AmmoBytesLeft(const Kovan_Stream& stream) { return stream.GetDataEnd() - stream.Tell(); }

}  // namespace

BH_AmmoStore::BH_AmmoStore() { Rebuild(); }

void BH_AmmoStore::Build(uint32_t rootSet) { BuildFrom(rootSet, 0); }

// Adds a set before going down into the sets derived from it. A kind met again keeps its first
// record, since Insert does not overwrite, though its own derived sets are still walked.
void BH_AmmoStore::BuildFrom(uint32_t setHash, int32_t depth) {
  if (depth >= kMaxDepth) return;
  static const uint32_t kInitialKey = Kovan_Hash_NameNoCase("InitialQuantity");
  static const uint32_t kMaximumKey = Kovan_Hash_NameNoCase("MaxQuantity");
  const int32_t count = Kovan_PropertySet_CountDerived(kBHItemsCategoryKey, setHash, true);
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_PropertySet* set = Kovan_PropertySet_GetDerived(kBHItemsCategoryKey, setHash, true, i);
    if (set == nullptr) continue;
    const float initial = set->GetFloat(kInitialKey, 0.0f);
    Insert({set->GetSetHash(), initial, set->GetFloat(kMaximumKey, 0.0f), initial});
    BuildFrom(set->GetSetHash(), depth + 1);
  }
}

void BH_AmmoStore::Rebuild() {
  Clear();
  Build(kBHAmmoTypeSet);
}

bool BH_AmmoStore::Insert(const BH_AmmoRecord& record) {
  if (record.m_uKind == kBHAmmoNoKind) return false;
  return m_xRecords.emplace(record.m_uKind, record).second;
}

const BH_AmmoRecord* BH_AmmoStore::Find(uint32_t kind) const {
  if (kind == kBHAmmoNoKind) return nullptr;
  const auto found = m_xRecords.find(kind);
  return found == m_xRecords.end() ? nullptr : &found->second;
}

BH_AmmoRecord* BH_AmmoStore::FindRecord(uint32_t kind) {
  // The cast is sound because this method is not const, so the records it reaches are not either.
  return const_cast<BH_AmmoRecord*>(static_cast<const BH_AmmoStore*>(this)->Find(kind));
}

float BH_AmmoStore::GetQuantity(uint32_t kind) const {
  const BH_AmmoRecord* record = Find(kind);
  return record == nullptr ? kBHAmmoUntracked : record->m_fQuantity;
}

float BH_AmmoStore::GetMaximum(uint32_t kind) const {
  const BH_AmmoRecord* record = Find(kind);
  return record == nullptr ? kBHAmmoUntracked : record->m_fMaximum;
}

void BH_AmmoStore::AddQuantity(float amount, uint32_t kind) {
  BH_AmmoRecord* record = FindRecord(kind);
  if (record == nullptr) return;
  // With 80 held and a maximum of 90, adding 30 gives 110, which is cut to 90.
  record->m_fQuantity += amount;
  // An unlimited kind has no cap: capping at its negative maximum would empty it.
  if (record->m_fMaximum >= 0.0f && record->m_fQuantity > record->m_fMaximum) record->m_fQuantity = record->m_fMaximum;
}

void BH_AmmoStore::RemoveQuantity(float amount, uint32_t kind) {
  BH_AmmoRecord* record = FindRecord(kind);
  if (record == nullptr) return;
  const float left = record->m_fQuantity - amount;
  record->m_fQuantity = left > 0.0f ? left : 0.0f;
}

void BH_AmmoStore::ResetQuantity(uint32_t kind) {
  BH_AmmoRecord* record = FindRecord(kind);
  if (record != nullptr) record->m_fQuantity = record->m_fInitial;
}

void BH_AmmoStore::PlanReload(const BH_Item& weapon) {
  const float capacity = weapon.GetMaximum();
  const float current = weapon.GetQuantity();
  const uint32_t kind = weapon.GetAmmoKind();
  if (InfiniteAmmo() || GetMaximum(kind) < 0.0f) {
    m_fPendingClip = capacity;
    return;
  }
  // With a clip of 30 holding 12, 18 are needed. A store of 10 gives all 10 for a clip of 22; a
  // store of 50 gives 18 for a full 30. An untracked kind reports a huge quantity, so it takes the
  // full branch, and the later removal finds no record to change.
  const float held = GetQuantity(kind);
  const float needed = capacity - current;
  if (held < needed) {
    m_fPendingDraw = held;
    m_fPendingClip = held + current;
  } else {
    m_fPendingDraw = needed;
    m_fPendingClip = capacity;
  }
}

float BH_AmmoStore::CommitReload(BH_Item& weapon) {
  // A negative pending clip means that nothing is planned. It is set back to -1 below, so each
  // plan is used once.
  if (m_fPendingClip < 0.0f) PlanReload(weapon);
  RemoveQuantity(m_fPendingDraw, weapon.GetAmmoKind());
  // The clip is set to the planned content, not raised by the draw, so the plan's figures hold
  // even if the clip has changed since.
  const float result = weapon.SetQuantity(m_fPendingClip);
  m_fPendingClip = -1.0f;
  return result;
}

bool BH_AmmoStore::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  int32_t count = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version != kBHAmmoStoreVersion) return false;
  stream.ReadInt32(count);
  // The product is taken in 64 bits, so a huge count cannot wrap round and pass. This check has to
  // come before Clear, which is what leaves the store untouched when the header is bad.
  if (stream.IsInError() || count < 0 || static_cast<int64_t>(count) * kAmmoRecordBytes > AmmoBytesLeft(stream)) return false;
  Clear();
  for (int32_t i = 0; i < count; ++i) {
    BH_AmmoRecord record;
    stream.ReadUInt32(record.m_uKind).ReadFloat(record.m_fQuantity).ReadFloat(record.m_fMaximum);
    // The stream carries no starting quantity: a reset returns to what was restored.
    record.m_fInitial = record.m_fQuantity;
    // A repeated or reserved kind in the stream is dropped without failing the read.
    Insert(record);
  }
  return !stream.IsInError();
}

void BH_AmmoStore::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kBHAmmoStoreVersion).WriteInt32(static_cast<int32_t>(m_xRecords.size()));
  for (const auto& [kind, record] : m_xRecords)
    stream.WriteUInt32(kind).WriteFloat(record.m_fQuantity).WriteFloat(record.m_fMaximum);
}

void BH_AmmoStore::CopyTo(BH_AmmoStore& other) const {
  // Without this check, copying a store to itself would clear the records it is about to copy.
  if (&other == this) return;
  other.Clear();
  // The copy's starting quantity is the present one, so a reset there returns to the amount at the
  // time of copying. A pending reload is not copied.
  for (const auto& [kind, record] : m_xRecords)
    other.Insert({kind, record.m_fQuantity, record.m_fMaximum, record.m_fQuantity});
}

float BH_Pickup_GetAmmoAmount(const BH_AmmoPickup* pickup) {
  if (pickup == nullptr) return 0.0f;
  // The explicit amount wins over the size mode and is not capped.
  if ((pickup->m_uFlags & 2u) != 0) return pickup->m_fExplicitAmount;
  static const uint32_t kClipSizeKey = Kovan_Hash_NameNoCase("Ammo.ClipSize");
  const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHItemsCategoryKey, pickup->m_uDefinitionKey);
  const float value = set == nullptr ? kMissingClipSize : set->GetFloat(kClipSizeKey, kMissingClipSize);
  // A clip size of 30 gives 11, 22 and 30 in modes 0 to 2, and 30 in mode 3. When the size is
  // missing, 999 stands in, so modes 0 to 2 give their full caps and mode 3 gives 999.
  if (pickup->m_iSizeMode >= 0 && pickup->m_iSizeMode < 3)
    return value < kPickupCaps[pickup->m_iSizeMode] ? value : kPickupCaps[pickup->m_iSizeMode];
  return pickup->m_iSizeMode == 3 ? value : 0.0f;
}
