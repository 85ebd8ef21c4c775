#pragma once
// BH_SpawnController (0x8038) keeps AI soldiers alive in an area: it draws a soldier
// profile by weight, asks its weighted spawn point and AI zone sources which suits best
// (equal best weights drawn by their source weights), spawns there, and tracks what it
// made: at most `max active` alive at once, `max total` in all, a random cool-down
// between spawns. It fires 10300 on each spawn, 10301 when the total is reached, 10302
// when one of its soldiers leaves play and 10303 when none is left. It is itself a spawn
// source for other spawn logic.
//
// Level record (written at version 1): version, the server entity record, max active,
// max total, cool-down min and max, target guid, profile count and {set, category,
// weight} profiles, mode, range, point sources and zone sources (each a count and {guid,
// weight}), spawned total, alive count and guids, then at version 1 one equipment hash
// per profile (version 0: each 0x7ae8cb1f).

#include <cstdint>
#include <vector>

#include "game/objects/BH_SpawnPoint.h"

inline constexpr uint16_t kBHTypeSpawnController = 0x8038;
inline constexpr uint16_t kBHMsgMarkSpawned = 0x8067;
inline constexpr uint32_t kBHDefaultEquipment = 0x7AE8CB1F;

struct BH_SpawnSource {
  uint32_t m_uGuid = kKovanGuidNone;
  float m_fWeight = 0.0f;
};

class BH_SpawnController : public Kovan_ServerEntity, public BH_SpawnPointQuery {
 public:
  explicit BH_SpawnController(uint32_t guid);
  ~BH_SpawnController() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }

  void Evaluate(const BH_SpawnQuery* query, float* weight, uint32_t* pointGuid) override;
  bool HasPoint(uint32_t pointGuid) override;
  uint32_t Spawn(uint32_t pointGuid, const BH_SpawnRequest* request) override;

  // Drops a tracked soldier (the last takes its place), fires 10302 and, when none is
  // left, 10303; whether the controller knew it.
  bool ForgetSoldier(uint32_t guid);

  int32_t GetMaxActive() const { return m_iMaxActive; }
  int32_t GetMaxTotal() const { return m_iMaxTotal; }
  uint32_t GetSpawnedTotal() const { return m_uSpawnedTotal; }
  const std::vector<uint32_t>& GetAlive() const { return m_auAlive; }
  const std::vector<BH_SpawnProfile>& GetProfiles() const { return m_axProfiles; }
  const std::vector<uint32_t>& GetEquipment() const { return m_auEquipment; }
  const std::vector<BH_SpawnSource>& GetPointSources() const { return m_axPoints; }
  bool IsMarkingSpawned() const { return m_bMarkSpawned; }

 private:
  bool ReadFields(Kovan_Stream& stream, uint32_t version);
  bool SpawnOne();
  bool IsSpent() const;
  bool IsFull() const { return static_cast<int64_t>(m_auAlive.size()) >= m_iMaxActive; }
  // The sources' best answer; ties collected with their source weights.
  void AskSources(const BH_SpawnQuery& query, float* best, std::vector<BH_SpawnSource>* tied);
  BH_SpawnPointQuery* FindZone(uint32_t guid) const;

  int32_t m_iMaxActive = 3;
  int32_t m_iMaxTotal = 6;
  float m_fCooldownMin = 0.0f;
  float m_fCooldownMax = 0.0f;
  uint32_t m_uTarget = kKovanGuidNone;
  std::vector<BH_SpawnProfile> m_axProfiles;
  std::vector<uint32_t> m_auEquipment;
  int32_t m_iMode = 0;
  float m_fRange = 0.0f;
  std::vector<BH_SpawnSource> m_axPoints;
  std::vector<BH_SpawnSource> m_axZones;
  float m_fCooldown = 0.0f;
  uint32_t m_uSpawnedTotal = 0;
  std::vector<uint32_t> m_auAlive;
  bool m_bMarkSpawned = false;
};

void BH_SpawnController_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_SpawnController* BH_SpawnController_Find(uint32_t guid);
// A character left play: the first controller in table order that tracked it drops it.
bool BH_SpawnController_NotifyRemoved(uint32_t guid);
// Where the controllers' soldiers get behaviour flag 0x40 (the AI agents are still to
// come): called with each soldier to mark.
void BH_SpawnController_SetMarker(void (*markSoldier)(uint32_t soldier));
