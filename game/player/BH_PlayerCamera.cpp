#include "game/player/BH_PlayerCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/player/BH_CameraMath.h"

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr uint32_t kDefaultFovKey = 0x287382ec;
constexpr uint32_t kZoomedFovKey = 0x301e860d;

// Mounted: the stick's step a frame, and where the camera stands by the character.
constexpr float kMountedStep = 0.25f * 0.3f;
constexpr Kovan_Vector3 kMountedLift{0.0f, -1.8f, 0.0f};
constexpr float kMountedBack = 2.5f;
constexpr Kovan_Vector3 kMountedLookAt{0.0f, -1.5f, 0.0f};

// Aim: the camera a step behind the aim origin, to the right and up; the aim reaches this
// far when nothing is hit.
constexpr Kovan_Vector3 kAimOffset{0.5f, -0.3f, 0.0f};
constexpr float kAimReach = 100.0f;

// Through quaternions; the ends exactly.
Kovan_Matrix33 Slerp(const Kovan_Matrix33& a, const Kovan_Matrix33& b, float t) {
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  return Kovan_Quaternion::Slerp(Kovan_Quaternion::FromMatrix33(a), Kovan_Quaternion::FromMatrix33(b), t)
      .ToMatrix33();
}

}  // namespace

BH_CameraFov BH_CameraFov_Read(const Kovan_PropertySet* set) {
  BH_CameraFov fov;
  if (set == nullptr) return fov;
  fov.m_fDefault = set->GetFloat(kDefaultFovKey, fov.m_fDefault / kDegrees) * kDegrees;
  fov.m_fZoomed = set->GetFloat(kZoomedFovKey, fov.m_fZoomed / kDegrees) * kDegrees;
  return fov;
}

int32_t BH_PlayerCamera_ModeForViewMode(int32_t viewMode) {
  static constexpr int32_t kModes[] = {1, 0, 3, 4, 5, 6};
  return viewMode >= 0 && viewMode < 6 ? kModes[viewMode] : kBHPlayerCameraView;
}

BH_PlayerCamera::BH_PlayerCamera(uint32_t owner, const BH_PlayerCameraBlock& block, BH_RoomRay ray,
                                 BH_BoxSweep sweep)
    : m_uOwner(owner), m_xBlock(block), m_pfnRay(ray), m_xCover(owner, ray, sweep) {}

void BH_PlayerCamera::Reset(const BH_CameraSubject& subject, const BH_CameraFov& fov) {
  m_iMode = kBHPlayerCameraView;
  m_xModeBlend.Jump(0.0f);
  m_xFov = fov;
  m_fCurrentFov = fov.m_fDefault;
  m_fAimFov = fov.m_fDefault;
  m_iZoomRequest = m_iZoomLevel = subject.m_bAiming ? 1 : 0;
  m_eZoom = BH_ZoomState::kIdle;
  FollowBehindShoulder(subject);
  m_xPreviousOrientation = m_xOrientation;
}

// A mode already set changes nothing, so the game may hand it over every step.
void BH_PlayerCamera::SetMode(int32_t mode) {
  if (mode == m_iMode) return;
  if (mode == kBHPlayerCameraView) {
    const bool special = m_iMode >= kBHPlayerCameraCover && m_iMode <= kBHPlayerCameraKill;
    if (special) {
      m_xModeBlend.Jump(0.0f);
    } else {
      m_xModeBlend.Start(0.0f, kBHPlayerCameraBlendSeconds);
    }
    m_xPreviousOrientation = m_xOrientation;
  } else if (mode == kBHPlayerCameraChase) {
    m_xModeBlend.Start(1.0f, kBHPlayerCameraBlendSeconds);
  }
  m_iMode = mode;
  // Cover begins from the view as it was last shown.
  if (mode == kBHPlayerCameraCover) m_xCover.Start(m_xApplied, m_xAppliedOrientation);
  if (mode == kBHPlayerCameraMounted || mode == kBHPlayerCameraKill) m_iZoomRequest = 0;
  if (mode == kBHPlayerCameraMounted) {
    m_fMountedLateral = m_fMountedVertical = 0.0f;
  }
}

void BH_PlayerCamera::SetZoomRequest(int32_t level, bool atOnce) {
  m_iZoomRequest = level > 0 ? 1 : level;
  if (!atOnce) return;
  m_iZoomLevel = m_iZoomRequest;
  m_eZoom = BH_ZoomState::kFinishing;
}

void BH_PlayerCamera::Update(const BH_CameraSubject& subject, float dt) {
  if (m_iMode != kBHPlayerCameraChase && m_iMode != kBHPlayerCameraExternal && m_iMode != kBHPlayerCameraAim)
    UpdateZoom(subject.m_fAimBlend);
  switch (m_iMode) {
    case kBHPlayerCameraCover:
      m_xCover.Update(subject, dt);
      m_xPosition = m_xCover.GetPosition();
      m_xOrientation = m_xCover.GetOrientation();
      break;
    case kBHPlayerCameraMounted:
      UpdateMounted(subject);
      break;
    case kBHPlayerCameraViewPoint:
      m_xPosition = subject.m_xEye;
      m_xOrientation = subject.m_xEyeOrientation;
      break;
    case kBHPlayerCameraAim:
      UpdateAim(subject);
      break;
    case kBHPlayerCameraKill:
      m_xPosition = m_xKillPosition;
      m_xOrientation = m_xKillOrientation;
      break;
    default:
      break;
  }
  if (m_iMode == kBHPlayerCameraChase || m_xModeBlend.IsRunning()) FollowBehindShoulder(subject);
}

// The field of view follows the weapon's raise (the aim blend) between the default and
// the zoomed one. A zoom let go before the weapon came up turns straight back.
void BH_PlayerCamera::UpdateZoom(float aimBlend) {
  const float fov = m_xFov.m_fDefault - (m_xFov.m_fDefault - m_xFov.m_fZoomed) * aimBlend;
  switch (m_eZoom) {
    case BH_ZoomState::kIdle:
      if (m_iZoomLevel < m_iZoomRequest) m_eZoom = BH_ZoomState::kZoomingIn;
      if (m_iZoomRequest < m_iZoomLevel) m_eZoom = BH_ZoomState::kZoomingOut;
      m_iZoomLevel = m_iZoomRequest;
      break;
    case BH_ZoomState::kZoomingIn:
      m_fCurrentFov = fov;
      if (aimBlend >= 1.0f) {
        m_eZoom = BH_ZoomState::kFinishing;
      } else if (aimBlend <= 0.0f && m_iZoomRequest <= 0) {
        m_eZoom = BH_ZoomState::kZoomingOut;
        m_iZoomLevel = 0;
      }
      break;
    case BH_ZoomState::kZoomingOut:
      m_fCurrentFov = fov;
      if (aimBlend <= 0.0f) m_eZoom = BH_ZoomState::kFinishing;
      break;
    case BH_ZoomState::kFinishing:
      m_fCurrentFov = m_fAimFov = fov;
      m_eZoom = BH_ZoomState::kIdle;
      break;
  }
}

void BH_PlayerCamera::FollowBehindShoulder(const BH_CameraSubject& subject) {
  const Kovan_Vector3 behindShoulder{kBHPlayerCameraPivot.x + m_xBlock.m_fShoulderOffset, kBHPlayerCameraPivot.y,
                                     kBHPlayerCameraPivot.z - kBHPlayerCameraFollowDistance};
  m_xPosition = subject.m_xPosition + subject.m_xOrientation.MultiplyVector(behindShoulder);
  m_xOrientation = subject.m_xOrientation;
}

// The look stick circles the camera about the character, never past the limits.
void BH_PlayerCamera::UpdateMounted(const BH_CameraSubject& subject) {
  const float* a = subject.m_afLook;
  m_fMountedLateral = std::clamp(m_fMountedLateral - kMountedStep * (a[0] + a[2]),
                                 -kBHPlayerCameraMountedLimit, kBHPlayerCameraMountedLimit);
  m_fMountedVertical = std::clamp(m_fMountedVertical - kMountedStep * (a[1] + a[3]),
                                  -kBHPlayerCameraMountedLimit, kBHPlayerCameraMountedLimit);
  const Kovan_Matrix33 heading = BH_Camera_FromAngles(0.0f, BH_Camera_Heading(subject.m_xOrientation));
  m_xPosition = subject.m_xPosition +
                heading.MultiplyVector({m_fMountedLateral, -m_fMountedVertical, -kMountedBack}) +
                kMountedLift;
  m_xOrientation = Kovan_Math_OrthonormalBasis(subject.m_xPosition + kMountedLookAt - m_xPosition);
}

// Beside and behind the aim origin, converging on what the aim meets (as far as it last
// met something when it now meets nothing). The ray starts at the origin: from the camera
// the point it met would always lie straight along the aim.
void BH_PlayerCamera::UpdateAim(const BH_CameraSubject& subject) {
  const Kovan_Vector3 d = BH_Camera_Normalised(subject.m_xAimDirection);
  m_xPosition = subject.m_xAimOrigin - d + Kovan_Math_OrthonormalBasis(d).MultiplyVector(kAimOffset);
  const float hit = m_pfnRay(subject.m_xAimOrigin, d, kAimReach, m_uOwner);
  if (hit < kAimReach) m_fAimDistance = hit;
  m_xOrientation = Kovan_Math_OrthonormalBasis(subject.m_xAimOrigin + d * m_fAimDistance - m_xPosition);
}

void BH_PlayerCamera::Apply(const BH_CameraSubject& subject, float dt) {
  if (m_iMode == kBHPlayerCameraExternal) {
    m_fNearFade = 1.0f;
    return;
  }
  const bool eyes = m_iMode == kBHPlayerCameraView || m_xModeBlend.IsRunning();
  if (!eyes) {
    Write(m_xPosition, m_xOrientation, m_fAimFov);
  } else if (!m_xModeBlend.IsRunning() && m_xModeBlend.GetValue() <= 0.0f) {
    Write(subject.m_xEye, subject.m_xEyeOrientation, m_fCurrentFov);
  } else {
    m_xModeBlend.Advance(dt);
    const float t = m_xModeBlend.GetValue();
    Write(BH_Camera_Lerp(subject.m_xEye, m_xPosition, t), Slerp(subject.m_xEyeOrientation, m_xOrientation, t),
          BH_Camera_Lerp(m_fCurrentFov, kBHPlayerCameraBlendFov, t));
  }
  const Kovan_Vector3 pivot = subject.m_xPosition + subject.m_xOrientation.MultiplyVector(kBHPlayerCameraPivot);
  const float distance = (m_xApplied - pivot).Length();
  const float share = distance / kBHPlayerCameraFadeDistance;
  m_fNearFade = distance < kBHPlayerCameraFadeDistance ? share * share : 1.0f;
}

void BH_PlayerCamera::Write(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, float fov) {
  m_xApplied = position;
  m_xAppliedOrientation = orientation;
  m_fAppliedFov = fov;
  const float p[3] = {position.x, position.y, position.z};
  Kovan_RenderCamera_SetHorizontalFov(fov, 1.0f);
  Kovan_RenderCamera_SetPosition(p);
  Kovan_RenderCamera_SetOrientation(orientation.m);
}
