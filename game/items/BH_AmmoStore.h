#pragma once
// BH_AmmoStore: the spare ammunition a character carries, one record per ammunition kind,
// outside the items themselves. The kinds are the "InventoryItems" sets derived (directly
// or through sets in between) from "AmmoType"; each brings its "InitialQuantity" and
// "MaxQuantity". A kind without a record is untracked: both its quantity and its maximum
// answer kBHAmmoUntracked, which callers take as unlimited. A record whose maximum is
// negative is an unlimited kind too.
//
// A reload is two halves: PlanReload when the reload animation starts works out what the
// clip will hold and what the store gives; CommitReload when the animation reaches its
// reload event takes the rounds out and fills the clip.

#include <cstdint>
#include <map>

class BH_Item;
class Kovan_Stream;

inline constexpr float kBHAmmoUntracked = 1e30f;
inline constexpr uint32_t kBHAmmoTypeSet = 0xA2AC3708;  // "AmmoType"
inline constexpr uint32_t kBHAmmoStoreVersion = 1;
inline constexpr uint32_t kBHAmmoNoKind = 999;

struct BH_AmmoRecord {
  uint32_t m_uKind = 0;
  float m_fQuantity = 0.0f;
  float m_fMaximum = 0.0f;
  float m_fInitial = 0.0f;
};

class BH_AmmoStore {
 public:
  // Builds the records from the property database (Rebuild).
  BH_AmmoStore();

  // Adds a record for every set derived from the root set, depth first; a kind present
  // already keeps its first record.
  void Build(uint32_t rootSet);
  void Rebuild();
  void Clear() { m_xRecords.clear(); }

  float GetQuantity(uint32_t kind) const;
  float GetMaximum(uint32_t kind) const;
  // Capped at the maximum; a kind with a negative maximum (unlimited) is not capped.
  void AddQuantity(float amount, uint32_t kind);
  // Never below 0.
  void RemoveQuantity(float amount, uint32_t kind);
  void ResetQuantity(uint32_t kind);
  bool IsUnlimited(uint32_t kind) const { return GetMaximum(kind) < 0.0f; }
  const BH_AmmoRecord* Find(uint32_t kind) const;
  int32_t GetRecordCount() const { return static_cast<int32_t>(m_xRecords.size()); }

  void PlanReload(const BH_Item& weapon);
  // The weapon's clip takes the planned content (planning first when nothing is planned);
  // the weapon's new quantity.
  float CommitReload(BH_Item& weapon);
  float GetPendingClip() const { return m_fPendingClip; }
  float GetPendingDraw() const { return m_fPendingDraw; }

  // Version 1: count, then {kind, quantity, maximum} per record. A wrong version, or a
  // count the bytes left cannot hold, leaves the store unchanged; false then.
  bool Read(Kovan_Stream& stream);
  void Write(Kovan_Stream& stream) const;
  // Replaces the other store's records with copies of these.
  void CopyTo(BH_AmmoStore& other) const;

 private:
  // Inserts unless the kind is present; false when it was.
  bool Insert(const BH_AmmoRecord& record);
  BH_AmmoRecord* FindRecord(uint32_t kind);
  void BuildFrom(uint32_t setHash, int32_t depth);

  std::map<uint32_t, BH_AmmoRecord> m_xRecords;
  float m_fPendingClip = -1.0f;
  float m_fPendingDraw = 0.0f;
};

// The pickup's fields that decide the ammunition it gives.
struct BH_AmmoPickup {
  uint32_t m_uDefinitionKey = 0;  // the item set whose "Ammo.ClipSize" it is sized by
  int32_t m_iSizeMode = 0;        // 0..3: at most 11, 22, 33 rounds, or a whole clip
  float m_fExplicitAmount = 0.0f;
  uint32_t m_uFlags = 0;  // bit 1: the explicit amount applies
};

// The rounds a pickup gives; 0 for a null pickup or an unknown size mode.
float BH_Pickup_GetAmmoAmount(const BH_AmmoPickup* pickup);
