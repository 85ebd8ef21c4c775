#include "game/player/BH_KillCamera.h"

#include <algorithm>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "game/characters/BH_KillMoveModel.h"
#include "game/maths/BH_Math.h"

namespace {

// How far behind the marker's eye a wall is looked for, how far in front of it the camera
// stays, and how fast the pull-in eases.
constexpr float kWallReach = 2.0f;
constexpr float kWallGap = 0.1f;
constexpr float kBlendRate = 5.0f;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_Vector3 ThirdColumn(const Kovan_Matrix33& m) { return {m.m[0][2], m.m[1][2], m.m[2][2]}; }

}  // namespace

BH_KillCamera::BH_KillCamera(BH_RoomRay ray) : m_pfnRay(ray) {}

BH_KillCamera::~BH_KillCamera() = default;

bool BH_KillCamera::MakeModel(uint32_t path) {
  m_pxModel = BH_KillMoveModel_Make("KillCam", "Kill Cam Group", "Kill Cam Anim", path);
  m_bBlendActive = false;
  return m_pxModel != nullptr;
}

bool BH_KillCamera::Follow(uint32_t path, const Kovan_Vector3& at, const Kovan_Matrix33& turn, float dt,
                           uint32_t ignore) {
  if (m_pxModel == nullptr && !MakeModel(path)) return false;
  BH_KillMoveModel_Step(*m_pxModel, at, turn, dt);
  if (!m_pxModel->GetMarkerTransform(H("cam"), &m_xOffset, &m_xOrientation, true)) return false;
  TestWall(dt, ignore);
  return true;
}

// A hit stands the camera just before the wall and eases the pull-in on; once the wall is
// gone it eases off, and at rest the camera is the marker's.
void BH_KillCamera::TestWall(float dt, uint32_t ignore) {
  const Kovan_Vector3 forward = ThirdColumn(m_xOrientation);
  const Kovan_Vector3 eye = m_xOffset + forward;
  const float distance = m_pfnRay(eye, forward * -1.0f, kWallReach, ignore);
  if (distance < kWallReach) {
    m_xPosition = eye - forward * (distance - kWallGap);
    if (m_bBlendActive) {
      m_fBlend = std::min(m_fBlend + kBlendRate * dt, 1.0f);
    } else {
      m_fBlend = 0.0f;
      m_bBlendActive = true;
    }
  } else if (m_bBlendActive) {
    m_fBlend = std::max(m_fBlend - kBlendRate * dt, 0.0f);
    m_bBlendActive = m_fBlend > 0.0f;
  } else {
    m_fBlend = 0.0f;
    m_xPosition = m_xOffset;
  }
}

void BH_KillCamera::Aim(const Kovan_Vector3& rig, const Kovan_Vector3& chest) {
  if (m_bOffsetKept) return;
  Kovan_Vector3 direction = chest - rig;
  if (direction.LengthSquared() > 0.0f) direction.Normalise();
  BH_Math_MatrixFromDirection(direction, false, &m_xOrientation);
  // Back from the rig and to its side, so the character stays in the frame.
  m_xOffset = rig - direction - Kovan_Vector3{direction.z, 0.0f, -direction.x};
  m_xPosition = m_xOffset;
  m_fBlend = 0.0f;
  m_bBlendActive = false;
  m_bOffsetKept = true;
}

void BH_KillCamera::Stop() {
  m_pxModel.reset();
  m_bOffsetKept = false;
  m_fBlend = 0.0f;
  m_bBlendActive = false;
}

Kovan_Vector3 BH_KillCamera::GetViewPosition() const {
  Kovan_Vector3 at;
  BH_Math_LerpPoint(m_xOffset, m_xPosition, m_fBlend, &at);
  return at;
}
