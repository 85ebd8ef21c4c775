/*
 * Changes the movement blackboard where several fields must move together. The attack token
 * reaches past one controller: its flag lives in the object, but the holders are counted in a
 * variable all controllers share, so the destructor and Reset both go through SetAttackToken.
 */
#include "game/ai/BH_AIMoveController.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

int32_t g_iAttackTokens = 0;

}  // namespace

BH_AIMoveController::~BH_AIMoveController() { SetAttackToken(false); }

void BH_AIMoveController::Reset() {
  // Kept aside because the destructor ends the object's life; rebuilding in place then gives each
  // field its initialiser from the class.
  Zell_Agent* owner = m_pxOwner;
  this->~BH_AIMoveController();
  new (this) BH_AIMoveController(owner);
}

void BH_AIMoveController::Load(Kovan_Stream& stream) {
  uint32_t ignored = 0;
  // Takes up the one word Save writes, so what follows in the stream stays in step.
  stream.ReadUInt32(ignored);
}

void BH_AIMoveController::Save(Kovan_Stream& stream) const { stream.WriteUInt32(0); }

void BH_AIMoveController::SetMoveTarget(const Kovan_Vector3& point) {
  m_xMoveTarget = point;
  m_bMoveTargetSet = true;
  m_bArrived = false;
}

void BH_AIMoveController::SetFacePosition(const Kovan_Vector3& point) {
  m_bFaceTargetSet = true;
  for (Kovan_Vector3& face : m_axFacePoints) face = point;
}

void BH_AIMoveController::SetAttackToken(bool on) {
  // The held flag guards the count: two calls with true in a row add 1, not 2.
  if (on && !m_bAttackToken) ++g_iAttackTokens;
  if (!on && m_bAttackToken && g_iAttackTokens > 0) --g_iAttackTokens;
  m_bAttackToken = on;
}

void BH_AIMoveController::AddVisited(uint32_t id) {
  if (m_iVisitedCount < kBHControllerVisitedCapacity) m_auVisited[m_iVisitedCount++] = id;
}

bool BH_AIMoveController::IsVisited(uint32_t id) const {
  for (int32_t i = 0; i < m_iVisitedCount; ++i)
    if (m_auVisited[i] == id) return true;
  return false;
}

void BH_AIMoveController::ClearVisited() {
  m_iVisitedCount = 0;
  m_auVisited[0] = m_auVisited[1] = kBHControllerNone;
}

uint32_t BH_AIMoveController::SetCoverPoint(uint32_t id) {
  const uint32_t old = m_uOrderedCoverPoint;
  m_uPreviousCoverPoint = old;
  m_uOrderedCoverPoint = id;
  return old;
}

int32_t BH_AIMoveController_GetAttackTokenCount() { return g_iAttackTokens; }
