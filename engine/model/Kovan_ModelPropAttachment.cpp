/*
 * Looks the prop up afresh on each query; a failed world transform answers false without marking
 * the attachment detached or moving it.
 */
#include "engine/model/Kovan_ModelPropAttachment.h"

#include "engine/world_types/Kovan_PhysicsProp.h"

bool Kovan_Animation_PropAttachment::QueryProp() {
  const Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uPropId);
  if (prop == nullptr) {
    m_bDetached = true;
    return false;
  }
  Kovan_Vector3 position;
  Kovan_Matrix33 rotation;
  if (!GetWorldTransform(&position, &rotation)) return false;
  m_xPosition = position;
  return prop->GetBody() != nullptr;
}
