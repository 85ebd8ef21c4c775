/*
 * Works out where a cutscene camera stands and looks, and passes the active camera's result to the
 * renderer. Update builds the orientation in layers: look-at or track rotation first, then the
 * camera animation, the shake and the free look, each multiplied onto the matrix left by the one
 * before, so their order matters. Reset copies the values loaded from the file into the run-time
 * ones and finds the look-at actor by name. StartShake and PlayCameraAnimation just set state that
 * later updates use. The free-look angles are one global array for all cameras.
 */
#include "engine/cutscene/Kovan_CutsceneCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneLoaders.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/cutscene/Kovan_CutsceneSpace.h"
#include "engine/cutscene/Kovan_SplineTrack.h"
#include "engine/fx/Kovan_Noise.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr uint32_t kShakeForm = 2;
float g_afFreeLook[3] = {};

float DefaultFov() {
  const auto hook = Kovan_Cutscene_GameHooks().GetCameraFov;
  // Without a game hook the field of view is 75 degrees, about 1.309 radians.
  return hook != nullptr ? hook() : 75.0f * kDegrees;
}

Kovan_Matrix33 EulerRotation(float a, float b, float c) {
  const float angles[3] = {a, b, c};
  return Kovan_Matrix33::FromEuler(angles);
}

float Noise(float x) {
  // The effects' start-up builds the tables; a cutscene playing before it builds them.
  if (!Kovan_Noise_IsBuilt()) Kovan_Noise_InitGradient();
  return Kovan_Noise_1D(x, nullptr);
}

}  // namespace

float* Kovan_CutsceneCamera_FreeLookOffsets() { return g_afFreeLook; }

// --- Shake record ----------------------------------------------------------------------

void Kovan_CameraShake::Read(Kovan_CutsceneIn& in) {
  const uint32_t form = in.U32();
  // In forms 0 and 1 the first word is itself the on/off flag and the frequency follows directly.
  // From form 2 on, a separate flags word comes in between.
  m_uFlags = form > 1 ? in.U32() : (form & 1u);
  m_fFrequency = in.F32();
  m_fAmplitude1 = in.F32();
  // Amplitude 3 is stored ahead of amplitude 2, and Write keeps that order. Changing one side
  // alone would swap the two angles on load.
  m_fAmplitude3 = in.F32();
  m_fAmplitude2 = in.F32();
  m_fIntensityScale = in.F32();
  m_fMinIntensity = in.F32();
}

void Kovan_CameraShake::Write(Kovan_CutsceneOut& out) const {
  out.U32(kShakeForm).U32(m_uFlags).F32(m_fFrequency).F32(m_fAmplitude1).F32(m_fAmplitude3).F32(m_fAmplitude2);
  out.F32(m_fIntensityScale).F32(m_fMinIntensity);
}

Kovan_CameraShake Kovan_CameraShake::Blend(const Kovan_CameraShake& previous, const Kovan_CameraShake& target, float f) {
  if (previous.IsOn() && target.IsOn()) {
    auto mix = [f](float a, float b) { return a * (1.0f - f) + b * f; };
    // Starting from the target keeps its flags; the six numbers are then mixed. A frequency going
    // from 4 to 8 is 5 at f = 0.25.
    Kovan_CameraShake blended = target;
    blended.m_fFrequency = mix(previous.m_fFrequency, target.m_fFrequency);
    blended.m_fAmplitude1 = mix(previous.m_fAmplitude1, target.m_fAmplitude1);
    blended.m_fAmplitude2 = mix(previous.m_fAmplitude2, target.m_fAmplitude2);
    blended.m_fAmplitude3 = mix(previous.m_fAmplitude3, target.m_fAmplitude3);
    blended.m_fIntensityScale = mix(previous.m_fIntensityScale, target.m_fIntensityScale);
    blended.m_fMinIntensity = mix(previous.m_fMinIntensity, target.m_fMinIntensity);
    return blended;
  }
  // Only one is on: its amplitudes fade out (previous) or in (target).
  Kovan_CameraShake one = previous.IsOn() ? previous : target;
  // Frequency and intensity stay whole while the amplitudes fade: with the previous shake on, 0.1
  // at f = 0.25 becomes 0.075. If neither is on, the result is the target with its on bit clear,
  // which Shake ignores.
  const float scale = previous.IsOn() ? 1.0f - f : f;
  one.m_fAmplitude1 *= scale;
  one.m_fAmplitude2 *= scale;
  one.m_fAmplitude3 *= scale;
  return one;
}

// --- Camera ----------------------------------------------------------------------------

Kovan_CutsceneCamera::Kovan_CutsceneCamera(Kovan_Cutscene* cutscene)
    : Kovan_CutsceneActor(kKovanActorCamera, cutscene), m_fFileFov(DefaultFov()), m_fFov(m_fFileFov) {}

void Kovan_CutsceneCamera::SetPlanes(float nearPlane, float farPlane) {
  m_fNear = nearPlane;
  m_fFar = farPlane;
}

// Takes pitch first, the reverse of SetFileLimits, and a swap would compile unnoticed. Both are in
// degrees. These are the limits in force, which the next Reset replaces with the file's.
void Kovan_CutsceneCamera::SetLimits(float pitch, float yaw) {
  m_fPitchLimit = pitch;
  m_fYawLimit = yaw;
}

void Kovan_CutsceneCamera::SetFileLimits(float yaw, float pitch) {
  m_fFileYaw = yaw;
  m_fFilePitch = pitch;
}

// Writes the full layout without looking at a version, in the order that ReadTypeFields expects
// from version 22 on.
void Kovan_CutsceneCamera::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.Text(m_xTargetName).F32(m_fFileFov);
  m_xFileShake.Write(out);
  out.U32(m_uCameraFlags).F32(m_fFileYaw).F32(m_fFilePitch).F32(m_fNear).F32(m_fFar);
}

// A field that is newer than the file's version is not read and keeps the value it already has,
// such as the constructor's default field of view.
bool Kovan_CutsceneCamera::ReadTypeFields(Kovan_CutsceneIn& in) {
  const int32_t version = in.Version();
  if (version >= 12) {
    in.Text(m_xTargetName);
  } else {
    // Older files aim at the first locator loaded before the camera.
    const Kovan_Cutscene* cutscene = Kovan_CutsceneLoad_Context().m_pxCutscene;
    const Kovan_CutsceneActor* locator = nullptr;
    if (cutscene != nullptr) {
      for (auto& actor : cutscene->Actors()) {
        if (actor && actor.get() != this && actor->IsLocator()) {
          locator = actor.get();
          break;
        }
      }
    }
    m_xTargetName.Assign(locator != nullptr ? locator->GetName().TextOrEmpty() : "Camera Target");
  }
  if (version >= 13) m_fFileFov = in.F32();
  if (version >= 15) m_xFileShake.Read(in);
  if (version >= 17) {
    m_uCameraFlags = in.U32();
    m_fFileYaw = in.F32();
    m_fFilePitch = in.F32();
  }
  if (version >= 22) {
    m_fNear = in.F32();
    m_fFar = in.F32();
  }
  return true;
}

void Kovan_CutsceneCamera::Reset() {
  Kovan_CutsceneActor::Reset();
  m_fFov = m_fFileFov;
  SetLookAtByName(m_xTargetName.Text());
  // The first camera to be reset takes the view if none has it; later ones leave it alone.
  if (m_pxCutscene->GetActiveCamera() == nullptr) m_pxCutscene->SetActiveCamera(this);
  m_fShakeStart = m_fShakeEnd = 0.0f;
  // Both ends of the blend get the file's shake, so CurrentShake returns the same record whichever
  // side of the zero-length blend it picks.
  m_xTargetShake = m_xPreviousShake = m_xFileShake;
  m_pxAnimation = nullptr;
  // This clears the shared angles, so resetting one camera recentres the free look of all of them.
  g_afFreeLook[0] = g_afFreeLook[1] = g_afFreeLook[2] = 0.0f;
  m_fYawLimit = m_fFileYaw;
  m_fPitchLimit = m_fFilePitch;
}

void Kovan_CutsceneCamera::SetLookAtByName(const char* name) {
  m_pxLookAt = name != nullptr && name[0] != 0 ? m_pxCutscene->FindActorByName(name) : nullptr;
}

void Kovan_CutsceneCamera::Update(float dt) {
  // A camera without tracks skips everything below, including the write to the render camera.
  if (!HasTracks()) return;
  Kovan_CutsceneActor::Update(dt);
  // A running camera animation suspends the look-at unless its flags ask to keep looking. A target
  // without tracks is ignored and the track's own rotation is used.
  const bool looking = m_pxLookAt != nullptr && m_pxLookAt->HasTracks() &&
                       (m_pxAnimation == nullptr || (m_uAnimationFlags & kKovanCameraAnimKeepLooking) != 0);
  if (looking) {
    LookAtTarget();
  } else if (!m_bDetached) {
    ApplyTrackRotation();
  }
  if (m_pxAnimation != nullptr) StepAnimation();
  Shake();
  if ((m_uCameraFlags & kKovanCameraFreeLook) != 0) FreeLook();
  if (m_pxCutscene->GetActiveCamera() == this && m_pxCutscene->OwnsView() && Kovan_Cutscene_IsCameraActive()) ApplyToView();
}

void Kovan_CutsceneCamera::LookAtTarget() {
  Kovan_Vector3 direction = m_pxLookAt->GetPosition() - m_xPosition;
  // A target exactly at the camera gives no direction to normalise, so the orientation is left as
  // it was.
  if (direction.LengthSquared() == 0.0f) return;
  direction.Normalise();
  m_xOrientation = Kovan_Math_OrthonormalBasis(direction);
  const Kovan_SplineTrack* track = CurrentTrack();
  if (track == nullptr || (track->GetFlags() & kKovanTrackRollFromRotation) == 0) return;
  float angles[3];
  track->RotationAt(m_pxCutscene->GetTime(), NextTrack()).ToEuler(angles);
  // Just the third Euler angle of the track is used, as a roll on top of the look-at direction;
  // the other two would turn the view off the target.
  m_xOrientation = m_xOrientation.Multiply(EulerRotation(0.0f, 0.0f, angles[2]));
}

void Kovan_CutsceneCamera::StepAnimation() {
  const float now = m_pxCutscene->GetTime();
  // Advances by the change in cutscene time, not by a frame step, so the animation follows the
  // cutscene's clock when that jumps.
  m_fAnimationTime += now - m_fLastCutsceneTime;
  m_fLastCutsceneTime = now;
  const float d = m_pxAnimation->m_fLength;
  if (d != 0.0f && (m_uAnimationFlags & kKovanCameraAnimLoop) != 0 && m_fAnimationTime > d) {
    // Takes off whole loops: at length 2, time 5 becomes 1. Time 4 would become 0 and is set to 2
    // instead, so an exact multiple shows the last frame, not the first.
    m_fAnimationTime -= d * std::floor(m_fAnimationTime / d);
    if (m_fAnimationTime == 0.0f) m_fAnimationTime = d;
  }
  // A zero-length animation divides by 1 instead of 0.
  const float normalised = std::clamp(m_fAnimationTime / (d != 0.0f ? d : 1.0f), 0.0f, 1.0f);
  Kovan_Vector3 p;
  Kovan_Quaternion r;
  if (!m_pxAnimation->GetRootTransformAt(nullptr, normalised, &p, &r, false)) return;
  // The offset must be rotated before the next line changes the orientation, because it is
  // relative to the view without the animation's turn.
  m_xPosition = m_xPosition + Kovan_Cutscene_Rotate(m_xOrientation, p);
  m_xOrientation = m_xOrientation.Multiply(r.ToMatrix33());
}

Kovan_CameraShake Kovan_CutsceneCamera::CurrentShake() const {
  // These two tests also guard the division: if start equals end, one of them returns first. For a
  // blend from 10 to 12, time 10.5 gives f = 0.25.
  if (m_fLocalTime > m_fShakeEnd) return m_xTargetShake;
  if (m_fLocalTime <= m_fShakeStart) return m_xPreviousShake;
  return Kovan_CameraShake::Blend(m_xPreviousShake, m_xTargetShake,
                                  (m_fLocalTime - m_fShakeStart) / (m_fShakeEnd - m_fShakeStart));
}

void Kovan_CutsceneCamera::Shake() {
  const Kovan_CameraShake shake = CurrentShake();
  if (!shake.IsOn()) return;
  // Speed drives the intensity up to 1, and the minimum is applied last: at scale 1 and speed
  // 0.05, a minimum of 0.2 gives 0.2.
  const float intensity = std::max(std::min(shake.m_fIntensityScale * GetTrackSpeed(), 1.0f), shake.m_fMinIntensity);
  const float s = shake.m_fFrequency * m_fLocalTime * intensity;
  // The three angles read the same noise at different offsets, so they do not move in step.
  m_xOrientation = m_xOrientation.Multiply(EulerRotation(Noise(s) * shake.m_fAmplitude1 * intensity,
                                                         Noise(s + 4.0f) * shake.m_fAmplitude2 * intensity,
                                                         Noise(s + 12.0f) * shake.m_fAmplitude3 * intensity));
}

void Kovan_CutsceneCamera::FreeLook() {
  // The clamped values go back into the shared array, so input past a limit does not pile up. A
  // limit of 0 locks that angle; limits must not be negative, since std::clamp needs its low bound
  // below or equal to its high one.
  g_afFreeLook[0] = std::clamp(g_afFreeLook[0], -m_fPitchLimit * kDegrees, m_fPitchLimit * kDegrees);
  g_afFreeLook[1] = std::clamp(g_afFreeLook[1], -m_fYawLimit * kDegrees, m_fYawLimit * kDegrees);
  g_afFreeLook[2] = 0.0f;
  m_xOrientation = m_xOrientation.Multiply(EulerRotation(g_afFreeLook[0], g_afFreeLook[1], 0.0f));
}

void Kovan_CutsceneCamera::ApplyToView() {
  const float position[3] = {m_xPosition.x, m_xPosition.y, m_xPosition.z};
  Kovan_RenderCamera_SetPosition(position);
  Kovan_RenderCamera_SetOrientation(m_xOrientation.m);
  Kovan_RenderCamera_SetHorizontalFov(m_fFov, 1.0f);
  // A plane whose flag is clear is passed as -1, so m_fNear and m_fFar have no effect until their
  // bits are set.
  m_pxCutscene->ApplyViewClip((m_uCameraFlags & kKovanCameraNearPlane) != 0 ? m_fNear : -1.0f,
                              (m_uCameraFlags & kKovanCameraFarPlane) != 0 ? m_fFar : -1.0f);
}

void Kovan_CutsceneCamera::PlayCameraAnimation(int32_t animationIndex, float time, uint32_t flags) {
  // Cleared first, so an index without a name leaves no animation running, not the old one.
  m_pxAnimation = nullptr;
  // A start time in the past enters the animation part-way: at cutscene time 12, a start of 11.5
  // begins 0.5 in.
  m_fAnimationTime = m_pxCutscene->GetTime() - time;
  m_fLastCutsceneTime = m_pxCutscene->GetTime();
  m_uAnimationFlags = flags;
  const char* name = m_pxCutscene->PoolText(kKovanPoolAnimationNames, animationIndex);
  if (name != nullptr) m_pxAnimation = Kovan_Animation_GetRegistry().FindTemplate(Kovan_Hash_NameNoCase(name));
}

void Kovan_CutsceneCamera::StartShake(const Kovan_CameraShake& shake, float blendDuration) {
  // The blend starts from the last requested target. Its times use m_fLocalTime, the clock that
  // CurrentShake compares against.
  m_xPreviousShake = m_xTargetShake;
  m_xTargetShake = shake;
  m_fShakeStart = m_fLocalTime;
  m_fShakeEnd = m_fLocalTime + blendDuration;
}
