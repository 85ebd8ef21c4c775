#include "engine/world_types/Kovan_PhysicsProp.h"

#include <memory>
#include <new>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world_types/Kovan_PhysicsPropClientEntity.h"

namespace {

struct Props {
  std::vector<std::unique_ptr<Kovan_PhysicsProp>> m_axProps;
  uint32_t m_uNextId = 1;
};

Props& TheProps() {
  static Props props;
  return props;
}

// The prop's client entity, else the placed client entity of its owner id.
Kovan_PlacedClientEntity* OwnerOf(const Kovan_PhysicsProp& prop) {
  if (Kovan_PhysicsPropClientEntity* client = Kovan_PhysicsPropClientEntity_FindForProp(prop.m_uId)) return client;
  if (prop.m_uOwnerEntity == 999) return nullptr;
  return dynamic_cast<Kovan_PlacedClientEntity*>(Kovan_Entity_FindClient(prop.m_uOwnerEntity));
}

}  // namespace

Kovan_Physics_Ragdoll* Kovan_PhysicsProp::GetBody() const { return Kovan_Physics_GetRagdoll(m_iRagdoll); }

void Kovan_PhysicsProp::Update(Kovan_Animation_HierarchyInstance* instance, float frameTime) {
  Kovan_PlacedClientEntity* owner = OwnerOf(*this);
  const Kovan_Physics_Ragdoll* ragdoll = GetBody();
  if (owner != nullptr && ragdoll != nullptr) {
    float root[3];
    Kovan_Matrix33 orientation;
    ragdoll->GetRootPosition(root);
    ragdoll->GetRootOrientation(&orientation);
    owner->SetTransform({root[0], root[1], root[2]}, orientation);
  }
  if ((m_uFlags & kKovanPhysicsPropTimed) == 0) return;
  Settle(ragdoll, frameTime);
  if (m_fRemaining < 0.0f) return;
  m_fRemaining -= frameTime;
  if (m_fRemaining <= 0.0f) {
    m_fRemaining = -1.0f;
    Kovan_PhysicsProp_Destroy(m_uId, true);  // this prop is gone now
    return;
  }
  if (instance != nullptr) instance->SetAlpha(m_fRemaining / m_fLifetime, true);
}

// The settle countdown restarts while the ragdoll is awake; once it has run out the
// lifetime starts.
void Kovan_PhysicsProp::Settle(const Kovan_Physics_Ragdoll* ragdoll, float frameTime) {
  if (m_fSettleTime < 0.0f || ragdoll == nullptr) return;
  if (!ragdoll->IsAsleep()) {
    m_fSettleCountdown = m_fSettleTime;
    return;
  }
  if (m_fSettleCountdown < 0.0f) return;
  m_fSettleCountdown -= frameTime;
  if (m_fSettleCountdown > 0.0f) return;
  m_fSettleCountdown = -1.0f;
  if (m_fRemaining < 0.0f) m_fRemaining = m_fLifetime;
}

uint32_t Kovan_PhysicsProp_Create(int32_t ragdoll, uint32_t ownerEntity) {
  Props& props = TheProps();
  std::unique_ptr<Kovan_PhysicsProp> prop(new (std::nothrow) Kovan_PhysicsProp());
  if (prop == nullptr) return 0;
  prop->m_uId = props.m_uNextId++;
  if (props.m_uNextId == 0) props.m_uNextId = 1;
  prop->m_iRagdoll = ragdoll;
  prop->m_uOwnerEntity = ownerEntity;
  props.m_axProps.push_back(std::move(prop));
  return props.m_axProps.back()->m_uId;
}

Kovan_PhysicsProp* Kovan_PhysicsProp_Find(uint32_t id) {
  for (const std::unique_ptr<Kovan_PhysicsProp>& prop : TheProps().m_axProps) {
    if (prop->m_uId == id) return prop.get();
  }
  return nullptr;
}

void Kovan_PhysicsProp_Destroy(uint32_t id, bool destroyBody) {
  std::vector<std::unique_ptr<Kovan_PhysicsProp>>& props = TheProps().m_axProps;
  for (auto it = props.begin(); it != props.end(); ++it) {
    if ((*it)->m_uId != id) continue;
    if (destroyBody) Kovan_Physics_DestroyRagdoll((*it)->m_iRagdoll);
    props.erase(it);
    return;
  }
}

void Kovan_PhysicsProp_DestroyAll() {
  for (const std::unique_ptr<Kovan_PhysicsProp>& prop : TheProps().m_axProps) {
    Kovan_Physics_DestroyRagdoll(prop->m_iRagdoll);
  }
  TheProps().m_axProps.clear();
}

int32_t Kovan_PhysicsProp_Count() { return static_cast<int32_t>(TheProps().m_axProps.size()); }
