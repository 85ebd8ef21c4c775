#pragma once
// The soldiers that spawners, spawn points and spawn controllers make: the humans the
// game installs a creator for; without one (the population's own tests) a stand-in
// soldier takes each spawn: a server entity of the requested type with its place, its
// property set and the spawner's values, which says so on standard output. Either way a
// soldier named with a squad joins it (message 0x800A from the spawner), and a soldier
// leaving play is reported to the spawn points and controllers that track it.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kBHTypeSoldier = 0x8033;
inline constexpr uint16_t kBHMsgSquadAddMember = 0x800A;
inline constexpr uint16_t kBHMsgSquadRemoveMember = 0x800B;

struct BH_SoldierDesc {
  uint16_t m_uType = kBHTypeSoldier;
  uint32_t m_uSpawner = kKovanGuidNone;
  uint32_t m_uCategoryHash = 0;
  uint32_t m_uSetHash = 0;
  uint32_t m_uSquad = kKovanGuidNone;
  uint32_t m_uEquipment = 0;  // 0: none
  uint32_t m_uActorValue = kKovanGuidNone;
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
};

// Makes the soldier with a new run-time guid and answers it (999 when it made none).
using BH_SoldierCreator = uint32_t (*)(const BH_SoldierDesc& soldierDesc);
// Null puts the stand-in back.
void BH_Soldier_SetCreator(BH_SoldierCreator creator);
// The soldier described, from the installed creator; then, with a squad, message 0x800A
// {0, guid} from the spawner to the squad. 999 when none was made.
uint32_t BH_Soldier_Create(const BH_SoldierDesc& soldierDesc);
// The squad a soldier belongs to (kept by the human or the stand-in):
// 999 for none or an unknown soldier.
void BH_Soldier_SetSquad(uint32_t soldier, uint32_t squad);
uint32_t BH_Soldier_GetSquad(uint32_t soldier);
// Where a soldier or character stands; false when it is neither.
bool BH_Soldier_GetPosition(uint32_t guid, Kovan_Vector3* position);
// A character leaving play: the spawn points' walk, then the controllers'.
void BH_Soldier_NotifyRemoved(uint32_t guid);

class BH_StandInSoldier : public Kovan_ServerEntity {
 public:
  explicit BH_StandInSoldier(const BH_SoldierDesc& soldierDesc);
  ~BH_StandInSoldier() override;

  bool IsNetworked() const override { return false; }
  // Keeps what its squad orders (the human's AI would act on it).
  bool HandleMessage(Kovan_Message* message) override;
  const BH_SoldierDesc& GetDesc() const { return m_xDesc; }
  const Kovan_Vector3& GetPosition() const { return m_xDesc.m_xPosition; }
  void SetSquad(uint32_t squad) { m_xDesc.m_uSquad = squad; }
  void SetPosition(const Kovan_Vector3& position) { m_xDesc.m_xPosition = position; }
  // The payloads of the follow squad's orders (0x80BD) it was handed, oldest first.
  const std::vector<std::vector<uint8_t>>& GetFollowOrders() const { return m_axFollowOrders; }

 private:
  BH_SoldierDesc m_xDesc;
  std::vector<std::vector<uint8_t>> m_axFollowOrders;
};

BH_StandInSoldier* BH_StandInSoldier_Find(uint32_t guid);
