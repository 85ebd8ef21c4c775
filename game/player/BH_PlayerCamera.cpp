#include "game/player/BH_PlayerCamera.h"

#include "engine/render/Kovan_RenderCamera.h"

int32_t BH_PlayerCamera_ModeForViewMode(int32_t viewMode) {
  static constexpr int32_t kModes[] = {1, 0, 3, 4, 5, 6};
  return viewMode >= 0 && viewMode < 6 ? kModes[viewMode] : kBHPlayerCameraView;
}

BH_PlayerCamera::BH_PlayerCamera(uint32_t owner, const BH_PlayerCameraBlock& block)
    : m_uOwner(owner), m_xBlock(block) {}

void BH_PlayerCamera::Reset(const BH_CameraSubject& subject) {
  m_iMode = kBHPlayerCameraView;
  FollowBehindShoulder(subject);
}

void BH_PlayerCamera::Update(const BH_CameraSubject& subject) {
  if (m_iMode == kBHPlayerCameraChase) FollowBehindShoulder(subject);
}

void BH_PlayerCamera::FollowBehindShoulder(const BH_CameraSubject& subject) {
  const Kovan_Vector3 behindShoulder{kBHPlayerCameraPivot.x + m_xBlock.m_fShoulderOffset, kBHPlayerCameraPivot.y,
                                     kBHPlayerCameraPivot.z - kBHPlayerCameraFollowDistance};
  m_xPosition = subject.m_xPosition + subject.m_xOrientation.MultiplyVector(behindShoulder);
  m_xOrientation = subject.m_xOrientation;
}

void BH_PlayerCamera::Apply(const BH_CameraSubject& subject) {
  const bool chase = m_iMode == kBHPlayerCameraChase;
  m_xApplied = chase ? m_xPosition : subject.m_xEye;
  const float position[3] = {m_xApplied.x, m_xApplied.y, m_xApplied.z};
  Kovan_RenderCamera_SetPosition(position);
  Kovan_RenderCamera_SetOrientation(chase ? m_xOrientation.m : subject.m_xEyeOrientation.m);
  const Kovan_Vector3 pivot = subject.m_xPosition + subject.m_xOrientation.MultiplyVector(kBHPlayerCameraPivot);
  const float distance = (m_xApplied - pivot).Length();
  const float share = distance / kBHPlayerCameraFadeDistance;
  m_fNearFade = distance < kBHPlayerCameraFadeDistance ? share * share : 1.0f;
}
