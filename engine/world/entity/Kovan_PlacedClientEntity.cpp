/*
 * Gives a client entity a transform and keeps its place in the placed, renderable and ray-test
 * registries in step with its life and visibility. Transforms come in through SetTransform or as
 * network samples; the per-frame getters copy them from the history into cached members. Without a
 * history, those members are the transform itself. Hide reasons all pass through ChangeHidden,
 * which decides when the entity enters or leaves the renderable set.
 */
#include "engine/world/entity/Kovan_PlacedClientEntity.h"

#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityTables.h"

namespace {

Kovan_EntityTables& Tables() { return Kovan_Entity_GetTables(); }

int32_t FrameCounter() { return static_cast<int32_t>(Kovan_Time_GetClock().frameCount); }

}  // namespace

Kovan_PlacedClientEntity::Kovan_PlacedClientEntity() { Place(); }

Kovan_PlacedClientEntity::Kovan_PlacedClientEntity(uint32_t guid) : Kovan_ClientEntity(guid) { Place(); }

void Kovan_PlacedClientEntity::Place() {
  m_pxHistory = new (std::nothrow) Kovan_Entity_TransformHistory;
  // If the history cannot be allocated or initialised, the pointer stays null and every later use
  // tests for that.
  if (m_pxHistory != nullptr && !m_pxHistory->Init()) {
    delete m_pxHistory;
    m_pxHistory = nullptr;
  }
  // An entity already under this guid, even a deleted one, keeps the table entry. The list below
  // takes this entity either way.
  if (Tables().m_xPlacedTable.Find(GetGuid(), false) == nullptr) Tables().m_xPlacedTable.Insert(this);
  Tables().m_xPlacedList.Add(this);
  JoinRenderableSet();
}

Kovan_PlacedClientEntity::~Kovan_PlacedClientEntity() {
  delete m_pxHistory;
  Tables().m_xPlacedTable.Remove(this);
  Tables().m_xPlacedList.Remove(this);
  // A hidden entity has already left the set, and Remove then just returns false.
  Tables().m_xRenderableSet.Remove(this);
  LeaveRayTestList();
}

bool Kovan_PlacedClientEntity::GetPosition(Kovan_Vector3* position) {
  *position = GetPositionRef();
  return true;
}

void Kovan_PlacedClientEntity::RefreshPosition() {
  // Position and velocity come from one history read and share a stamp. It starts at -1, so a
  // first read at frame 0 still reaches the history.
  if (m_pxHistory == nullptr || m_iPositionStamp == FrameCounter()) return;
  m_iPositionStamp = FrameCounter();
  m_pxHistory->GetPositionAndVelocity(&m_xPosition, &m_xVelocity);
}

const Kovan_Vector3& Kovan_PlacedClientEntity::GetPositionRef() {
  RefreshPosition();
  return m_xPosition;
}

void Kovan_PlacedClientEntity::GetVelocity(Kovan_Vector3* velocity) {
  RefreshPosition();
  *velocity = m_pxHistory != nullptr ? m_xVelocity : Kovan_Vector3{};
}

const Kovan_Matrix33& Kovan_PlacedClientEntity::GetOrientationRef() {
  // Orientation has its own stamp, so an earlier position read in the same frame does not leave it
  // stale.
  if (m_pxHistory != nullptr && m_iOrientationStamp != FrameCounter()) {
    m_iOrientationStamp = FrameCounter();
    m_pxHistory->GetOrientation(&m_xOrientation);
  }
  return m_xOrientation;
}

void Kovan_PlacedClientEntity::SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_pxHistory != nullptr) m_pxHistory->Reset(position, orientation);
  // Stamping the current frame makes the getters return exactly these values until the frame
  // changes, after which they read the history again.
  m_iPositionStamp = m_iOrientationStamp = FrameCounter();
  m_xPosition = position;
  m_xOrientation = orientation;
  m_xVelocity = Kovan_Vector3{};
}

void Kovan_PlacedClientEntity::AddNetworkSample(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                                                float time) {
  if (m_pxHistory == nullptr) {
    m_xPosition = position;
    m_xOrientation = orientation.ToMatrix33();
    // With no samples to compare, only the always-moving bit can keep the entity moving.
    SetStateBit(kKovanPlacedMoving, (m_uState & kKovanPlacedAlwaysMoving) != 0);
    return;
  }
  // If the position was already read this frame, the cached value stands and the sample can show
  // from the next frame on.
  m_pxHistory->AddSample(position, orientation, time, nullptr);
  const bool moving = (m_uState & kKovanPlacedAlwaysMoving) != 0 || m_pxHistory->IsMoving();
  if (moving != ((m_uState & kKovanPlacedMoving) != 0)) OnMovingChanged(moving);
}

void Kovan_PlacedClientEntity::ResetWithVelocity(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                                                 const Kovan_Vector3& velocity, float time) {
  if (m_pxHistory != nullptr) m_pxHistory->ResetWithVelocity(position, orientation, velocity, time);
}

Kovan_Vector3 Kovan_PlacedClientEntity::GetLatestPosition() const {
  if (m_pxHistory == nullptr) return m_xPosition;
  const Kovan_Entity_TransformHistory::Sample* latest = m_pxHistory->GetLatest();
  // This is the newest sample, not the replayed position. A history without samples gives the zero
  // vector.
  return latest != nullptr ? latest->m_xPosition : Kovan_Vector3{};
}

void Kovan_PlacedClientEntity::GetLatestOrientationMatrix(Kovan_Matrix33* orientation) const {
  if (m_pxHistory == nullptr) {
    *orientation = m_xOrientation;
    return;
  }
  const Kovan_Entity_TransformHistory::Sample* latest = m_pxHistory->GetLatest();
  *orientation = latest != nullptr ? latest->m_xOrientation.ToMatrix33() : Kovan_Matrix33::Identity();
}

void Kovan_PlacedClientEntity::SetHistoryMode(int32_t mode) {
  if (m_pxHistory != nullptr) m_pxHistory->SetMode(mode);
}

void Kovan_PlacedClientEntity::JoinRenderableSet() {
  if (!Tables().m_xRenderableSet.Holds(this, true)) Tables().m_xRenderableSet.Add(this);
}

void Kovan_PlacedClientEntity::JoinRayTestList() {
  if (!Tables().m_xRayTestList.Holds(this, true)) Tables().m_xRayTestList.Add(this);
  ++Tables().m_uRayTestChanges;
}

void Kovan_PlacedClientEntity::LeaveRayTestList() {
  Tables().m_xRayTestList.Remove(this);
  // The count rises even if the entity was not listed, so a new count does not prove that the list
  // changed.
  ++Tables().m_uRayTestChanges;
}

void Kovan_PlacedClientEntity::ChangeHidden(uint8_t reason, bool hidden) {
  const bool wasVisible = IsVisible();
  // Each reason is one bit: hidden by reasons 0 and 3 gives 9, and clearing reason 0 leaves 8, so
  // the entity is still hidden and nothing further happens.
  m_uHideReasons = hidden ? (m_uHideReasons | (1u << reason)) : (m_uHideReasons & ~(1u << reason));
  // Without the render-capable bit the reason is still recorded, but the set is untouched and no
  // callback runs.
  if ((m_uState & kKovanPlacedRenderCapable) == 0 || wasVisible == IsVisible()) return;
  if (IsVisible()) {
    JoinRenderableSet();
  } else {
    Tables().m_xRenderableSet.Remove(this);
  }
  // Runs after the set is updated, so an override sees the new membership.
  OnVisibilityChanged();
}

void Kovan_PlacedClientEntity::SetHidden(uint8_t reason, bool hidden) {
  // Reasons of 3 and above are ignored, so a caller cannot show an inactive entity through here.
  if (reason < kKovanHideInactive) ChangeHidden(reason, hidden);
}

void Kovan_PlacedClientEntity::Activate() {
  Kovan_ClientEntity::Activate();
  ChangeHidden(kKovanHideInactive, false);
}

void Kovan_PlacedClientEntity::Deactivate() {
  Kovan_ClientEntity::Deactivate();
  ChangeHidden(kKovanHideInactive, true);
  // Activate above has no matching join, so a type that wants ray tests again has to call
  // JoinRayTestList itself.
  LeaveRayTestList();
}
