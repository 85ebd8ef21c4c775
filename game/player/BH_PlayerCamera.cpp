#include "game/player/BH_PlayerCamera.h"

#include "engine/render/Kovan_RenderCamera.h"

BH_PlayerCamera::BH_PlayerCamera(uint32_t owner, const BH_PlayerCameraBlock& block)
    : m_uOwner(owner), m_xBlock(block) {}

void BH_PlayerCamera::Reset(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  const Kovan_Vector3 behindShoulder{kBHPlayerCameraPivot.x + m_xBlock.m_fShoulderOffset, kBHPlayerCameraPivot.y,
                                     kBHPlayerCameraPivot.z - kBHPlayerCameraFollowDistance};
  m_xPosition = position + orientation.MultiplyVector(behindShoulder);
  m_xOrientation = orientation;
  const float distance = (m_xPosition - (position + orientation.MultiplyVector(kBHPlayerCameraPivot))).Length();
  const float share = distance / kBHPlayerCameraFadeDistance;
  m_fNearFade = distance < kBHPlayerCameraFadeDistance ? share * share : 1.0f;
}

void BH_PlayerCamera::Apply() const {
  const float position[3] = {m_xPosition.x, m_xPosition.y, m_xPosition.z};
  Kovan_RenderCamera_SetPosition(position);
  Kovan_RenderCamera_SetOrientation(m_xOrientation.m);
}
