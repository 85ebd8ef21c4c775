/*
 * Each frame this looks the entity's prop up by id, never by a kept pointer, and hands it the
 * model copy and the game time step, so a destroyed prop is simply not found.
 */
#include "engine/world_types/Kovan_PhysicsPropClientEntity.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_EntityTypeList.h"
#include "engine/world_types/Kovan_PhysicsProp.h"

// Kovan_Entity is a virtual base, so the most derived class has to initialise it itself.
Kovan_PhysicsPropClientEntity::Kovan_PhysicsPropClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_PlacedClientEntity(guid) {
  SetType(kKovanPhysicsPropClientType);
}

// Defined here, where the instance type is complete, because unique_ptr needs that to delete it.
Kovan_PhysicsPropClientEntity::~Kovan_PhysicsPropClientEntity() = default;

void Kovan_PhysicsPropClientEntity::SetInstance(std::unique_ptr<Kovan_Animation_HierarchyInstance> instance) {
  m_pxInstance = std::move(instance);
}

void Kovan_PhysicsPropClientEntity::FrameUpdate() {
  Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uPropId);
  // Update may destroy the prop, so the pointer is not used after the call.
  if (prop != nullptr) prop->Update(m_pxInstance.get(), Kovan_Time_GetClock().gameDelta);
}

void Kovan_PhysicsPropClientEntity::Write(Kovan_Stream& stream) const { stream.WriteUInt32(0); }

void Kovan_PhysicsPropClientEntity::Read(Kovan_Stream& stream) {
  uint32_t unused = 0;
  stream.ReadUInt32(unused);
}

Kovan_PhysicsPropClientEntity* Kovan_PhysicsPropClientEntity_FindForProp(uint32_t propId) {
  // Entities without a prop hold id 0; without this test the first of them would match.
  if (propId == 0) return nullptr;
  Kovan_EntityTypeList::Walk walk(Kovan_Entity_GetTables().m_xClientList);
  while (Kovan_Entity* entity = walk.Next()) {
    if (entity->IsDeleted() || entity->GetType() != kKovanPhysicsPropClientType) continue;
    auto* client = dynamic_cast<Kovan_PhysicsPropClientEntity*>(entity);
    if (client != nullptr && client->GetPropId() == propId) return client;
  }
  return nullptr;
}
