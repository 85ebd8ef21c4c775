#include "engine/world/entity/Kovan_PlacedClientEntity.h"

#include "engine/world/entity/Kovan_EntityTables.h"

namespace {

Kovan_EntityTables& Tables() { return Kovan_Entity_GetTables(); }

}  // namespace

Kovan_PlacedClientEntity::Kovan_PlacedClientEntity() { Place(); }

Kovan_PlacedClientEntity::Kovan_PlacedClientEntity(uint32_t guid) : Kovan_ClientEntity(guid) { Place(); }

void Kovan_PlacedClientEntity::Place() {
  if (Tables().m_xPlacedTable.Find(GetGuid(), false) == nullptr) Tables().m_xPlacedTable.Insert(this);
  Tables().m_xPlacedList.Add(this);
  JoinRenderableSet();
}

Kovan_PlacedClientEntity::~Kovan_PlacedClientEntity() {
  Tables().m_xPlacedTable.Remove(this);
  Tables().m_xPlacedList.Remove(this);
  Tables().m_xRenderableSet.Remove(this);
  LeaveRayTestList();
}

bool Kovan_PlacedClientEntity::GetPosition(Kovan_Vector3* position) const {
  *position = GetPositionRef();
  return true;
}

void Kovan_PlacedClientEntity::SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  m_xPosition = position;
  m_xOrientation = orientation;
}

void Kovan_PlacedClientEntity::JoinRenderableSet() {
  if (Tables().m_xRenderableSet.Find(GetGuid(), true) != this) Tables().m_xRenderableSet.Add(this);
}

void Kovan_PlacedClientEntity::JoinRayTestList() {
  if (Tables().m_xRayTestList.Find(GetGuid(), true) != this) Tables().m_xRayTestList.Add(this);
  ++Tables().m_uRayTestChanges;
}

void Kovan_PlacedClientEntity::LeaveRayTestList() {
  Tables().m_xRayTestList.Remove(this);
  ++Tables().m_uRayTestChanges;
}

void Kovan_PlacedClientEntity::ChangeHidden(uint8_t reason, bool hidden) {
  const bool wasVisible = IsVisible();
  m_uHideReasons = hidden ? (m_uHideReasons | (1u << reason)) : (m_uHideReasons & ~(1u << reason));
  if ((m_uState & kKovanPlacedRenderCapable) == 0 || wasVisible == IsVisible()) return;
  if (IsVisible()) {
    JoinRenderableSet();
  } else {
    Tables().m_xRenderableSet.Remove(this);
  }
  OnVisibilityChanged();
}

void Kovan_PlacedClientEntity::SetHidden(uint8_t reason, bool hidden) {
  if (reason < kKovanHideInactive) ChangeHidden(reason, hidden);
}

void Kovan_PlacedClientEntity::Activate() {
  Kovan_ClientEntity::Activate();
  ChangeHidden(kKovanHideInactive, false);
}

void Kovan_PlacedClientEntity::Deactivate() {
  Kovan_ClientEntity::Deactivate();
  ChangeHidden(kKovanHideInactive, true);
  LeaveRayTestList();
}
