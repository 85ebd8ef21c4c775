#pragma once
// Kovan_CutsceneCamera: the actor that drives the view. It follows its tracks, may look
// at another actor, may play a camera animation on top of its track, shakes with a
// noise-driven shake that grows with its speed, and may allow a limited free look. The
// cutscene's active camera writes itself into the render camera after each update.

#include <cstdint>

#include "engine/cutscene/Kovan_CutsceneActor.h"

struct Kovan_Animation_Template;

struct Kovan_CameraShake {
  float m_fFrequency = 4.0f;
  float m_fAmplitude1 = 0.1f;
  float m_fAmplitude2 = 0.1f;
  float m_fAmplitude3 = 0.05f;
  float m_fIntensityScale = 1.0f;
  float m_fMinIntensity = 0.2f;
  uint32_t m_uFlags = 0;  // bit 0 shake on

  bool IsOn() const { return (m_uFlags & 1u) != 0; }
  // The stored record (form 2 when written).
  void Read(Kovan_CutsceneIn& in);
  void Write(Kovan_CutsceneOut& out) const;
  // previous x (1 - f) + target x f, as the shake blend defines it.
  static Kovan_CameraShake Blend(const Kovan_CameraShake& previous, const Kovan_CameraShake& target, float f);
};

// Camera flags.
inline constexpr uint32_t kKovanCameraFreeLook = 1u << 0;
inline constexpr uint32_t kKovanCameraNearPlane = 1u << 1;
inline constexpr uint32_t kKovanCameraFarPlane = 1u << 2;
// Camera animation flags.
inline constexpr uint32_t kKovanCameraAnimLoop = 1u << 0;
inline constexpr uint32_t kKovanCameraAnimKeepLooking = 1u << 29;

class Kovan_CutsceneCamera : public Kovan_CutsceneActor {
 public:
  explicit Kovan_CutsceneCamera(Kovan_Cutscene* cutscene);

  void Reset() override;
  void Update(float dt) override;
  uint32_t GetOldTrackFlags() const override { return 8; }

  void ApplyToView();
  void PlayCameraAnimation(int32_t animationIndex, float time, uint32_t flags);
  void StartShake(const Kovan_CameraShake& shake, float blendDuration);
  // The look-at target by actor name (none for an empty name).
  void SetLookAtByName(const char* name);

  const Kovan_String& GetTargetName() const { return m_xTargetName; }
  void SetTargetName(const char* name) { m_xTargetName.Assign(name); }
  Kovan_CutsceneActor* GetLookAt() const { return m_pxLookAt; }
  float GetFileFov() const { return m_fFileFov; }
  void SetFileFov(float radians) { m_fFileFov = radians; }
  float GetFov() const { return m_fFov; }
  void SetFov(float radians) { m_fFov = radians; }
  float GetNearPlane() const { return m_fNear; }
  float GetFarPlane() const { return m_fFar; }
  void SetPlanes(float nearPlane, float farPlane);
  uint32_t GetCameraFlags() const { return m_uCameraFlags; }
  void SetCameraFlags(uint32_t flags) { m_uCameraFlags = flags; }
  const Kovan_CameraShake& GetFileShake() const { return m_xFileShake; }
  void SetFileShake(const Kovan_CameraShake& shake) { m_xFileShake = shake; }
  const Kovan_CameraShake& GetTargetShake() const { return m_xTargetShake; }
  float GetYawLimit() const { return m_fYawLimit; }
  float GetPitchLimit() const { return m_fPitchLimit; }
  void SetLimits(float pitch, float yaw);
  void SetFileLimits(float yaw, float pitch);
  float GetFileYawLimit() const { return m_fFileYaw; }
  float GetFilePitchLimit() const { return m_fFilePitch; }
  const Kovan_Animation_Template* GetCameraAnimation() const { return m_pxAnimation; }
  float GetAnimationTime() const { return m_fAnimationTime; }
  // The shake record in force at the local time.
  Kovan_CameraShake CurrentShake() const;

 protected:
  void WriteTypeFields(Kovan_CutsceneOut& out) const override;
  bool ReadTypeFields(Kovan_CutsceneIn& in) override;

 private:
  void LookAtTarget();
  void StepAnimation();
  void Shake();
  void FreeLook();

  Kovan_String m_xTargetName;
  float m_fFileFov;
  float m_fNear = 0.25f;
  float m_fFar = 1000.0f;
  Kovan_CutsceneActor* m_pxLookAt = nullptr;
  const Kovan_Animation_Template* m_pxAnimation = nullptr;
  float m_fAnimationTime = 0.0f;
  float m_fLastCutsceneTime = 0.0f;
  uint32_t m_uAnimationFlags = 0;
  float m_fFov;
  Kovan_CameraShake m_xFileShake;
  Kovan_CameraShake m_xTargetShake;
  Kovan_CameraShake m_xPreviousShake;
  float m_fShakeStart = 0.0f;
  float m_fShakeEnd = 0.0f;
  uint32_t m_uCameraFlags = 0;
  float m_fYawLimit = 0.0f;
  float m_fPitchLimit = 0.0f;
  float m_fFileYaw = 0.0f;
  float m_fFilePitch = 0.0f;
};

// The three free-look offset angles shared by all cameras (radians).
float* Kovan_CutsceneCamera_FreeLookOffsets();
