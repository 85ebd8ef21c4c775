/*
 * Makes soldiers from a description through an exchangeable creator, and answers questions about
 * them by guid. BH_Soldier_Create calls the creator and then announces the new guid to the squad
 * by message. The built-in creator makes a BH_StandInSoldier, which enters a guid table in its
 * constructor and leaves it in its destructor. Squad and position lookups consult both that table
 * and the game's own humans or actors, so callers need not know which kind a guid names.
 */
#include "game/objects/BH_Soldiers.h"

#include <cstdio>
#include <new>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_SpawnController.h"
#include "game/objects/BH_SpawnPoint.h"

namespace {

// The follow squad's order to a member (its number is the follow squad's).
constexpr uint16_t kFollowOrder = 0x80BD;

BH_GuidTable<BH_StandInSoldier> g_xStandIns;

uint32_t CreateStandIn(const BH_SoldierDesc& soldierDesc) {
  auto* soldier = new (std::nothrow) BH_StandInSoldier(soldierDesc);
  if (soldier == nullptr) return kKovanGuidNone;
  std::printf("spawn: soldier %u of set 0x%08X from %u at %.1f %.1f %.1f\n", soldier->GetGuid(),
              soldierDesc.m_uSetHash, soldierDesc.m_uSpawner, soldierDesc.m_xPosition.x, soldierDesc.m_xPosition.y, soldierDesc.m_xPosition.z);
  // Flushed so that the line appears at once even when standard output is buffered, as it is into
  // a pipe or file.
  std::fflush(stdout);
  return soldier->GetGuid();
}

BH_SoldierCreator g_pfnCreator = CreateStandIn;

// The payload is two little-endian words, zero and then the soldier: guid 1000 gives the bytes 00
// 00 00 00 E8 03 00 00. When no message can be allocated the soldier still exists, but its squad
// is not told.
void JoinSquad(uint32_t spawner, uint32_t squad, uint32_t soldier) {
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgSquadAddMember, 8, 0, nullptr);
  if (message == nullptr) return;
  Kovan_StoreLittleEndian32(0, message->m_pPayload);
  Kovan_StoreLittleEndian32(soldier, message->m_pPayload + 4);
  message->m_uDestination = squad;
  message->m_uSource = spawner;
  Kovan_Message_Send(message, true, true);
}

}  // namespace

void BH_Soldier_SetCreator(BH_SoldierCreator creator) {
  // Null maps back to CreateStandIn, so the pointer is never null and BH_Soldier_Create can call
  // it untested.
  g_pfnCreator = creator != nullptr ? creator : CreateStandIn;
}

uint32_t BH_Soldier_Create(const BH_SoldierDesc& soldierDesc) {
  const uint32_t guid = g_pfnCreator(soldierDesc);
  if (guid != kKovanGuidNone && soldierDesc.m_uSquad != kKovanGuidNone)
    JoinSquad(soldierDesc.m_uSpawner, soldierDesc.m_uSquad, guid);
  return guid;
}

void BH_Soldier_SetSquad(uint32_t soldier, uint32_t squad) {
  // Both kinds are tried; a guid known to neither changes nothing.
  if (BH_StandInSoldier* standIn = g_xStandIns.Find(soldier)) standIn->SetSquad(squad);
  if (BH_Human* human = BH_ServerHuman_Find(soldier)) human->SetSquad(squad);
}

uint32_t BH_Soldier_GetSquad(uint32_t soldier) {
  if (const BH_Human* human = BH_ServerHuman_Find(soldier)) return human->GetSquad();
  const BH_StandInSoldier* standIn = g_xStandIns.Find(soldier);
  return standIn != nullptr ? standIn->GetDesc().m_uSquad : kKovanGuidNone;
}

bool BH_Soldier_GetPosition(uint32_t guid, Kovan_Vector3* position) {
  if (const BH_StandInSoldier* standIn = g_xStandIns.Find(guid)) {
    *position = standIn->GetPosition();
    return true;
  }
  const BH_Actor* actor = BH_ServerActor_Find(guid);
  if (actor == nullptr) return false;
  *position = actor->GetPosition();
  return true;
}

void BH_Soldier_NotifyRemoved(uint32_t guid) {
  // Both are told whatever the first answers, since a soldier spawned for a controller through a
  // point is in the lists of both.
  BH_AISpawnPoint_OnActorRemoved(guid);
  BH_SpawnController_NotifyRemoved(guid);
}

BH_StandInSoldier::BH_StandInSoldier(const BH_SoldierDesc& soldierDesc)
    : Kovan_ServerEntity(Kovan_Entity_NextGuid()), m_xDesc(soldierDesc) {
  SetType(soldierDesc.m_uType);
  SetPropertyHashes(soldierDesc.m_uSetHash, soldierDesc.m_uCategoryHash);
  g_xStandIns.Insert(this);
}

bool BH_StandInSoldier::HandleMessage(Kovan_Message* message) {
  if (message != nullptr && message->m_uId == kFollowOrder) {
    // The bytes are copied, so a kept order does not depend on the message's payload afterwards.
    m_axFollowOrders.emplace_back(message->m_pPayload, message->m_pPayload + message->m_uLength);
    return true;
  }
  return Kovan_ServerEntity::HandleMessage(message);
}

BH_StandInSoldier::~BH_StandInSoldier() {
  // Leaves the table before the reports go out, so code run by them no longer finds a
  // half-destroyed soldier here.
  g_xStandIns.Remove(this);
  BH_Soldier_NotifyRemoved(GetGuid());
}

BH_StandInSoldier* BH_StandInSoldier_Find(uint32_t guid) { return g_xStandIns.Find(guid); }
