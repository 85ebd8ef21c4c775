#include "game/player/BH_CharacterCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/player/BH_CameraMath.h"

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
constexpr uint32_t kDefaultFovKey = 0x287382ec;
constexpr uint32_t kZoomedFovKey = 0x301e860d;
constexpr uint32_t kCoverLimitsSet = 0x096d8a48;
// Closer than this the chase casts no rays, and a hit must fall this much short of the
// camera to pull it in.
constexpr float kChaseTolerance = 0.01f;

// Mounted: the stick's step a frame, and where the camera stands by the character.
constexpr float kMountedStep = 0.25f * 0.3f;
constexpr Kovan_Vector3 kMountedLift{0.0f, -1.8f, 0.0f};
constexpr float kMountedBack = 2.5f;
constexpr Kovan_Vector3 kMountedLookAt{0.0f, -1.5f, 0.0f};

// Aim: the camera a step behind the aim origin, to the right and up; the aim reaches this
// far when nothing is hit.
constexpr Kovan_Vector3 kAimOffset{0.5f, -0.3f, 0.0f};
constexpr float kAimReach = 100.0f;

// The horizontal length (x and z).
float Horizontal(const Kovan_Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The character's orientation without its pitch: its heading and roll.
Kovan_Matrix33 LevelOrientation(const Kovan_Matrix33& orientation) {
  float angles[3];
  orientation.ToEuler(angles);
  angles[0] = 0.0f;
  return Kovan_Matrix33::FromEuler(angles);
}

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

int32_t BH_CharacterCamera_ModeForViewMode(int32_t viewMode) {
  static constexpr int32_t kModes[] = {1, 0, 3, 4, 5, 6};
  return viewMode >= 0 && viewMode < 6 ? kModes[viewMode] : kBHCharacterCameraView;
}

BH_CameraRayHit BH_CharacterCamera_EnvironmentRay(const Kovan_Vector3& start, const Kovan_Vector3& unitDirection,
                                                  float length, uint32_t ignore) {
  Kovan_Collision_Ray ray;
  ray.InitWithLength(start, unitDirection, ignore, length);
  const Kovan_Collision_RayResult& result = *Kovan_Collision_RayCastEnvironment(ray);
  if (!(result.m_fDistance < length)) return {length, {}};
  return {result.m_fDistance, result.m_xNormal};
}

BH_CharacterCamera::BH_CharacterCamera(uint32_t owner, const BH_CharacterCameraTuning& tuning, BH_RoomRay ray,
                                       BH_BoxSweep sweep, BH_CameraRay chaseRay)
    : m_uOwner(owner), m_xTuning(tuning), m_pfnRay(ray), m_pfnChaseRay(chaseRay), m_xCover(owner, ray, sweep) {}

void BH_CharacterCamera::LoadTuning(uint32_t characterSet) {
  static const uint32_t kPlayers = Kovan_Hash_NameNoCase("Players");
  static const uint32_t kCamera = Kovan_Hash_NameNoCase("Camera");
  m_xFov = BH_CameraFov_Read(Kovan_PropertySet_Find(kPlayers, characterSet));
  m_xCover.SetLimits(BH_CoverLimits_Read(Kovan_PropertySet_Find(kCamera, kCoverLimitsSet)));
}

void BH_CharacterCamera::Reset(const BH_CameraSubject& subject) {
  m_iMode = kBHCharacterCameraView;
  m_xModeBlend.Jump(0.0f);
  m_fCurrentFov = m_xFov.m_fDefault;
  m_fAimFov = m_xFov.m_fDefault;
  m_iZoomRequest = m_iZoomLevel = subject.m_bAiming ? 1 : 0;
  m_eZoom = BH_ZoomState::kIdle;
  PlaceBehindShoulder(subject);
  m_xPreviousOrientation = m_xOrientation;
}

// A mode already set changes nothing, so the game may hand it over every step.
void BH_CharacterCamera::SetMode(int32_t mode) {
  if (mode == m_iMode) return;
  if (mode == kBHCharacterCameraView) {
    const bool special = m_iMode >= kBHCharacterCameraCover && m_iMode <= kBHCharacterCameraKill;
    if (special) {
      m_xModeBlend.Jump(0.0f);
    } else {
      m_xModeBlend.Start(0.0f, kBHCharacterCameraBlendSeconds);
    }
    m_xPreviousOrientation = m_xOrientation;
  } else if (mode == kBHCharacterCameraChase) {
    m_xModeBlend.Start(1.0f, kBHCharacterCameraBlendSeconds);
  }
  m_iMode = mode;
  // Cover begins from the view as it was last shown.
  if (mode == kBHCharacterCameraCover) m_xCover.Start(m_xApplied, m_xAppliedOrientation);
  if (mode == kBHCharacterCameraMounted || mode == kBHCharacterCameraKill) m_iZoomRequest = 0;
  if (mode == kBHCharacterCameraMounted) {
    m_fMountedLateral = m_fMountedVertical = 0.0f;
  }
}

int32_t BH_CharacterCamera::ZoomIn(bool cancel) {
  const int32_t previous = m_iZoomRequest;
  if (m_iZoomRequest <= 0 && m_eZoom == BH_ZoomState::kIdle) {
    m_iZoomRequest = std::min(m_iZoomRequest + 1, 1);
  } else if (cancel && m_iZoomRequest > 0) {
    m_iZoomRequest = 0;
  }
  return previous;
}

int32_t BH_CharacterCamera::ZoomOut(bool force) {
  const int32_t previous = m_iZoomRequest;
  if (m_iZoomRequest > 0) {
    m_iZoomRequest = std::min(m_iZoomRequest - 1, 1);
  } else if (force && m_iZoomRequest != 1) {
    m_iZoomRequest = 1;
  }
  return previous;
}

BH_CameraRayHit BH_CharacterCamera::CastRay(const Kovan_Vector3& start, const Kovan_Vector3& direction,
                                            float length) const {
  return m_pfnChaseRay(start, BH_Camera_Normalised(direction), length, m_uOwner);
}

void BH_CharacterCamera::SetZoomRequest(int32_t level, bool atOnce) {
  m_iZoomRequest = level > 0 ? 1 : level;
  if (!atOnce) return;
  m_iZoomLevel = m_iZoomRequest;
  m_eZoom = BH_ZoomState::kFinishing;
}

void BH_CharacterCamera::Update(const BH_CameraSubject& subject, float dt) {
  if (m_iMode != kBHCharacterCameraChase && m_iMode != kBHCharacterCameraExternal && m_iMode != kBHCharacterCameraAim)
    UpdateZoom(subject.m_fAimBlend);
  switch (m_iMode) {
    case kBHCharacterCameraCover:
      m_xCover.Update(subject, dt);
      m_xPosition = m_xCover.GetPosition();
      m_xOrientation = m_xCover.GetOrientation();
      break;
    case kBHCharacterCameraMounted:
      UpdateMounted(subject);
      break;
    case kBHCharacterCameraViewPoint:
      m_xPosition = subject.m_xEye;
      m_xOrientation = subject.m_xEyeOrientation;
      break;
    case kBHCharacterCameraAim:
      UpdateAim(subject);
      break;
    case kBHCharacterCameraKill:
      m_xPosition = m_xKillPosition;
      m_xOrientation = m_xKillOrientation;
      break;
    default:
      break;
  }
  if (m_iMode == kBHCharacterCameraChase || m_xModeBlend.IsRunning()) UpdateChase(subject, dt);
}

// The field of view follows the weapon's raise (the aim blend) between the default and
// the zoomed one. A zoom let go before the weapon came up turns straight back.
void BH_CharacterCamera::UpdateZoom(float aimBlend) {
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

// The shoulder offset right, the pivot above and the follow distance behind, turned with
// the character; the pivot's trail starts at the shoulder.
void BH_CharacterCamera::PlaceBehindShoulder(const BH_CameraSubject& subject) {
  const Kovan_Vector3 behindShoulder{kBHCharacterCameraPivot.x + m_xTuning.m_fShoulderOffset,
                                     kBHCharacterCameraPivot.y,
                                     kBHCharacterCameraPivot.z - kBHCharacterCameraFollowDistance};
  m_xPosition = subject.m_xPosition + subject.m_xOrientation.MultiplyVector(behindShoulder);
  m_xOrientation = subject.m_xOrientation;
  m_xSmoothedPivot = subject.m_xPosition + m_xOrientation.GetColumn(0) * m_xTuning.m_fShoulderOffset;
}

// The chase keeps its own place from frame to frame: it trails a pivot above the
// character's shoulder, sinks to the pivot's height, closes in to the follow distance,
// stays off the centre line and out of walls, and looks past the shoulder.
void BH_CharacterCamera::UpdateChase(const BH_CameraSubject& subject, float dt) {
  const BH_CharacterCameraTuning& tuning = m_xTuning;
  const Kovan_Vector3 shoulder = m_xOrientation.GetColumn(0) * tuning.m_fShoulderOffset;
  m_xSmoothedPivot = m_xSmoothedPivot + (subject.m_xPosition + shoulder - m_xSmoothedPivot) *
                                            (dt * tuning.m_fPivotSmoothingRate);
  Kovan_Vector3 pivot =
      m_xSmoothedPivot + LevelOrientation(subject.m_xOrientation).MultiplyVector(kBHCharacterCameraPivot);
  Kovan_Vector3 offset = m_xPosition - pivot;
  offset.y -= offset.y * std::min(dt * tuning.m_fHeightDecayRate, 1.0f);
  constexpr float kFollow = kBHCharacterCameraFollowDistance;
  if (Horizontal(offset) > kFollow) {
    offset.x *= (kFollow - offset.Length()) * tuning.m_fDistanceCorrectionRate * dt + 1.0f;
    offset.z *= (kFollow - offset.Length()) * tuning.m_fDistanceCorrectionRate * dt + 1.0f;
  }
  // The rays start from the centre line; the camera keeps its place.
  pivot = pivot - shoulder;
  offset = offset + shoulder;
  const float horizontal = Horizontal(offset);
  if (horizontal > kChaseTolerance && horizontal < kBHCharacterCameraNearestChase) {
    offset.x *= kBHCharacterCameraNearestChase / horizontal;
    offset.z *= kBHCharacterCameraNearestChase / horizontal;
  }
  offset = KeepOutOfWalls(pivot, offset);
  m_xPosition = pivot + offset;
  const float near = std::min(offset.Length(), tuning.m_fShoulderFadeDistance) / tuning.m_fShoulderFadeDistance;
  m_xOrientation = Kovan_Math_OrthonormalBasis((offset - shoulder * (near * near)) * -1.0f);
}

// Two rays from either side of the centre line toward the camera: the nearer hit that
// falls short of it pulls the camera in.
Kovan_Vector3 BH_CharacterCamera::KeepOutOfWalls(const Kovan_Vector3& pivot, const Kovan_Vector3& offset) const {
  const float length = offset.Length();
  if (!(length > kChaseTolerance)) return offset;
  const Kovan_Vector3 direction = offset * (1.0f / length);
  const Kovan_Vector3 side = BH_Camera_Normalised({-offset.z, 0.0f, offset.x}) * m_xTuning.m_fSideRayOffset;
  const float first = CastRay(pivot + side, direction, length).m_fDistance;
  const float second = CastRay(pivot - side, direction, length).m_fDistance;
  if (!(first < length - kChaseTolerance || second < length - kChaseTolerance)) return offset;
  return offset * (std::min(first, second) / length);
}

// The look stick circles the camera about the character, never past the limits.
void BH_CharacterCamera::UpdateMounted(const BH_CameraSubject& subject) {
  const float* a = subject.m_afLook;
  m_fMountedLateral = std::clamp(m_fMountedLateral - kMountedStep * (a[0] + a[2]),
                                 -kBHCharacterCameraMountedLimit, kBHCharacterCameraMountedLimit);
  m_fMountedVertical = std::clamp(m_fMountedVertical - kMountedStep * (a[1] + a[3]),
                                  -kBHCharacterCameraMountedLimit, kBHCharacterCameraMountedLimit);
  const Kovan_Matrix33 heading = BH_Camera_FromAngles(0.0f, BH_Camera_Heading(subject.m_xOrientation));
  m_xPosition = subject.m_xPosition +
                heading.MultiplyVector({m_fMountedLateral, -m_fMountedVertical, -kMountedBack}) +
                kMountedLift;
  m_xOrientation = Kovan_Math_OrthonormalBasis(subject.m_xPosition + kMountedLookAt - m_xPosition);
}

// Beside and behind the aim origin, converging on what the aim meets (as far as it last
// met something when it now meets nothing). The ray starts at the origin: from the camera
// the point it met would always lie straight along the aim.
void BH_CharacterCamera::UpdateAim(const BH_CameraSubject& subject) {
  const Kovan_Vector3 d = BH_Camera_Normalised(subject.m_xAimDirection);
  m_xPosition = subject.m_xAimOrigin - d + Kovan_Math_OrthonormalBasis(d).MultiplyVector(kAimOffset);
  const float hit = m_pfnRay(subject.m_xAimOrigin, d, kAimReach, m_uOwner);
  if (hit < kAimReach) m_fAimDistance = hit;
  m_xOrientation = Kovan_Math_OrthonormalBasis(subject.m_xAimOrigin + d * m_fAimDistance - m_xPosition);
}

void BH_CharacterCamera::Apply(const BH_CameraSubject& subject, float dt) {
  if (m_iMode == kBHCharacterCameraExternal) {
    m_fNearFade = 1.0f;
    return;
  }
  const bool eyes = m_iMode == kBHCharacterCameraView || m_xModeBlend.IsRunning();
  if (!eyes) {
    Write(m_xPosition, m_xOrientation, m_fAimFov);
  } else if (!m_xModeBlend.IsRunning() && m_xModeBlend.GetValue() <= 0.0f) {
    Write(subject.m_xEye, subject.m_xEyeOrientation, m_fCurrentFov);
  } else {
    m_xModeBlend.Advance(dt);
    const float t = m_xModeBlend.GetValue();
    Write(BH_Camera_Lerp(subject.m_xEye, m_xPosition, t), Slerp(subject.m_xEyeOrientation, m_xOrientation, t),
          BH_Camera_Lerp(m_fCurrentFov, kBHCharacterCameraBlendFov, t));
  }
  const Kovan_Vector3 pivot =
      subject.m_xPosition + LevelOrientation(subject.m_xOrientation).MultiplyVector(kBHCharacterCameraPivot);
  const float distance = (m_xApplied - pivot).Length();
  const float share = distance / kBHCharacterCameraFadeDistance;
  m_fNearFade = distance < kBHCharacterCameraFadeDistance ? share * share : 1.0f;
}

void BH_CharacterCamera::Write(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, float fov) {
  m_xApplied = position;
  m_xAppliedOrientation = orientation;
  m_fAppliedFov = fov;
  const float p[3] = {position.x, position.y, position.z};
  Kovan_RenderCamera_SetHorizontalFov(fov, 1.0f);
  Kovan_RenderCamera_SetPosition(p);
  Kovan_RenderCamera_SetOrientation(orientation.m);
}
