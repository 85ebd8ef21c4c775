#pragma once
// Spawn sources. BH_SpawnPointQuery is what spawn logic asks of a source (a spawn point,
// an AI zone over its spawn points, a spawn controller): how well it suits a query, and
// to spawn there. BH_AISpawnPoint (0x8039) is a placed point that makes soldiers of a
// weighted list of property sets, at most `max active` alive at once and `max total` in
// all (compared unsigned: the default is no limit), a random cooldown apart, optionally
// only while no player's character can see it. It remembers each counted soldier until
// it leaves play and fires 10300 on a spawn, 10301 when the total is reached, 10302 on a
// removal and 10303 when none is left.
//
// Level record (written at version 2): version (0 or 2; others: the node record only),
// the oriented node record, max active, max total, cooldown min and max, version 2: the
// hidden-only byte, entry count and {set, category, weight} entries, actor value, facing
// point, spawned total, active count and guids, version 2: the name hash. The place is
// the navigation's oriented node, so the point is in the node table too.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/types/Kovan_NodeEntity.h"

inline constexpr uint16_t kBHTypeSpawnPoint = 0x8039;
inline constexpr uint16_t kBHConditionSpawned = 10300;
inline constexpr uint16_t kBHConditionTotalReached = 10301;
inline constexpr uint16_t kBHConditionSoldierRemoved = 10302;
inline constexpr uint16_t kBHConditionNoneLeft = 10303;
inline constexpr uint16_t kBHMsgSpawnOrder = 0x801D;
inline constexpr uint16_t kBHMsgSetMaxTotal = 0x801E;
inline constexpr uint16_t kBHMsgResetSpawnedTotal = 0x801F;
inline constexpr uint16_t kBHMsgSetMaxActive = 0x8020;
inline constexpr uint32_t kBHSpawnOrderBytes = 16;
inline constexpr uint32_t kBHSpawnLimitBytes = 8;
// At most this many equal-best sources are drawn from; a later one overwrites the last.
inline constexpr int32_t kBHSpawnTieCapacity = 64;

struct BH_SpawnQuery {
  bool m_bUseDistance = false;
  float m_fRadius = 0.0f;
  Kovan_Vector3 m_xPosition;
  uint32_t m_uCategoryHash = 0;  // 0 and 0: any
  uint32_t m_uSetHash = 0;
};

struct BH_SpawnRequest {
  uint32_t m_uCategoryHash = 0;
  uint32_t m_uSetHash = 0;
  uint32_t m_uSquad = kKovanGuidNone;
  uint32_t m_uEquipment = 0;  // 0: none
  bool m_bCounted = false;    // counts against the limits and is remembered
};

// A weighted soldier profile.
struct BH_SpawnProfile {
  uint32_t m_uSetHash = 0;
  uint32_t m_uCategoryHash = 0;
  float m_fWeight = 0.0f;
};

class BH_SpawnPointQuery {
 public:
  virtual ~BH_SpawnPointQuery() = default;
  // Weight 0 and guid 999 when the source cannot serve the query.
  virtual void Evaluate(const BH_SpawnQuery* query, float* weight, uint32_t* pointGuid) = 0;
  virtual bool HasPoint(uint32_t pointGuid) = 0;
  // The spawned soldier's guid, 999 when none.
  virtual uint32_t Spawn(uint32_t pointGuid, const BH_SpawnRequest* request) = 0;
};

class BH_AISpawnPoint : public Kovan_OrientedNodeEntity, public BH_SpawnPointQuery {
 public:
  explicit BH_AISpawnPoint(uint32_t guid);
  ~BH_AISpawnPoint() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  void Evaluate(const BH_SpawnQuery* query, float* weight, uint32_t* pointGuid) override;
  bool HasPoint(uint32_t pointGuid) override { return pointGuid == GetGuid(); }
  uint32_t Spawn(uint32_t pointGuid, const BH_SpawnRequest* request) override;

  // Removes a remembered soldier (the last takes its place) and fires 10302, and 10303
  // when none is left; whether the point knew it.
  bool ForgetSoldier(uint32_t guid);

  int32_t GetMaxActive() const { return m_iMaxActive; }
  uint32_t GetMaxTotal() const { return m_uMaxTotal; }
  uint32_t GetSpawnedTotal() const { return m_uSpawnedTotal; }
  float GetCooldown() const { return m_fCooldown; }
  bool IsHiddenOnly() const { return m_bHiddenOnly; }
  uint32_t GetNameHash() const { return m_uNameHash; }
  const std::vector<BH_SpawnProfile>& GetEntries() const { return m_axEntries; }
  const std::vector<uint32_t>& GetActive() const { return m_auActive; }

 private:
  bool ReadFields(Kovan_Stream& stream, uint32_t version);
  bool CanSpawnNow() const;
  bool IsSeen() const;
  void OrderSpawn(const Kovan_Message& message);

  uint32_t m_uNameHash = 0x7AE8CB1F;
  int32_t m_iMaxActive = 1;
  uint32_t m_uMaxTotal = 0xFFFFFFFFu;
  float m_fCooldownMin = 1.0f;
  float m_fCooldownMax = 1.0f;
  bool m_bHiddenOnly = false;
  std::vector<BH_SpawnProfile> m_axEntries;
  uint32_t m_uActorValue = kKovanGuidNone;
  uint32_t m_uFacingPoint = kKovanGuidNone;
  float m_fCooldown = 0.0f;
  uint32_t m_uSpawnedTotal = 0;
  std::vector<uint32_t> m_auActive;
};

void BH_AISpawnPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_AISpawnPoint* BH_AISpawnPoint_Find(uint32_t guid);
// A soldier left play: the first spawn point in table order that remembers it forgets
// it. Whether one did.
bool BH_AISpawnPoint_OnActorRemoved(uint32_t guid);

// The index drawn in proportion to the weights (one step of the global generator: the
// first whose running sum reaches u x total); -1 when the list is empty.
int32_t BH_Spawn_PickWeighted(const float* weights, int32_t count);
// The index of a profile drawn from the list by weight; -1 when the list is empty.
int32_t BH_Spawn_PickProfileIndex(const std::vector<BH_SpawnProfile>& profiles);
// The profile drawn so; both hashes 0 when the list is empty.
BH_SpawnProfile BH_Spawn_PickProfile(const std::vector<BH_SpawnProfile>& profiles);
// Whether a query naming a category and set may use a source with these profiles: an
// empty list takes any, else one profile must match both hashes.
bool BH_Spawn_ProfilesAccept(const std::vector<BH_SpawnProfile>& profiles, const BH_SpawnQuery& query);
// Reads `count` profiles {set, category, weight}, refusing a count the stream cannot hold.
bool BH_Spawn_ReadProfiles(Kovan_Stream& stream, std::vector<BH_SpawnProfile>* profiles);
void BH_Spawn_WriteProfiles(Kovan_Stream& stream, const std::vector<BH_SpawnProfile>& profiles);
// A counted guid list (count, guids), the count checked against the stream.
bool BH_Spawn_ReadGuids(Kovan_Stream& stream, std::vector<uint32_t>* guids);
void BH_Spawn_WriteGuids(Kovan_Stream& stream, const std::vector<uint32_t>& guids);
// Keeps an entry tied with the best so far, overwriting the last once the ties are full.
template <typename Entry>
void BH_Spawn_KeepTie(std::vector<Entry>* tied, const Entry& entry) {
  if (static_cast<int32_t>(tied->size()) < kBHSpawnTieCapacity) {
    tied->push_back(entry);
  } else {
    tied->back() = entry;
  }
}
// The live spawn points, in table order.
std::vector<BH_AISpawnPoint*> BH_AISpawnPoint_All();
// Removes the guid (the last entry takes its place); whether it was there.
bool BH_Spawn_RemoveGuid(std::vector<uint32_t>* guids, uint32_t guid);
