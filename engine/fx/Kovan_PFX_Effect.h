/*
 * Splits a live effect into a base that keeps the state, flags, scales and bounds, and a concrete
 * effect that adds the template, emitters, sound, path and lights. Small inline setters change one
 * flag bit or one field and nothing else, while heavier steps such as moving, stopping or
 * restarting are separate methods. Caller-visible flags and internal flags sit in two separate
 * words whose values overlap. The template is held by plain pointer, so
 * Kovan_PFX_DetachEffectTemplate has to cut the link before a template goes away.
 */
#pragma once
// Live particle effects: one emitter per entry of an effect template, an optional sound
// and a bounding box, addressed by other subsystems through a handle that is never 0
// and never reused. Effects are touched on the main thread only; their particles' motion
// runs on the job workers between an update and the next flush.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_PFX_EffectLights.h"
#include "engine/fx/Kovan_PFX_SpawnVolume.h"

// Forward declarations are enough here because these types appear only behind pointers. The lights
// are held by value, so their full header is included above.
class Kovan_Spline;
class Kovan_PFX_Emitter;
struct Kovan_PFX_EffectTemplate;

// The state is a separate value from the kKovanPFXAlive flag: changing one does not change the
// other.
enum Kovan_PFX_EffectState : int32_t {
  kKovanPFXRunning = 0,
  kKovanPFXStopping = 1,
  kKovanPFXHeld = 2,
  kKovanPFXDead = 3,
};

// Effect flags (the spawn flags are stored into them unchanged).
inline constexpr uint16_t kKovanPFXViewportBits = 0xF;
inline constexpr uint16_t kKovanPFXGroup1 = 0x10;
inline constexpr uint16_t kKovanPFXIgnoreVisibility = 0x20;
inline constexpr uint16_t kKovanPFXNoLights = 0x40;
inline constexpr uint16_t kKovanPFXLocalSpace = 0x80;
inline constexpr uint16_t kKovanPFXHoldWhenFinished = 0x100;
inline constexpr uint16_t kKovanPFXStartDormant = 0x200;
inline constexpr uint16_t kKovanPFXCameraRelative = 0x400;
inline constexpr uint16_t kKovanPFXNoDepthTest = 0x800;
inline constexpr uint16_t kKovanPFXAlive = 0x1000;
inline constexpr uint16_t kKovanPFXGroup3 = 0x2000;
inline constexpr uint16_t kKovanPFXGroup4 = 0x4000;
// With this bit all sixteen bits are taken, the low four by the viewport mask. One more flag would
// need a wider type in m_uFlags, SetFlag, GetFlags and the constructors.
inline constexpr uint16_t kKovanPFXSlowPathOnly = 0x8000;

// Internal flags.
inline constexpr uint32_t kKovanPFXVolumeOverride = 0x1;
inline constexpr uint32_t kKovanPFXPlaneSet = 0x2;
inline constexpr uint32_t kKovanPFXHold = 0x4;
inline constexpr uint32_t kKovanPFXSampling = 0x8;
inline constexpr uint32_t kKovanPFXFresh = 0x10;
// Has the same value as kKovanPFXIgnoreVisibility but belongs in m_uInternal. SetFlag would accept
// it and change visibility handling instead, so keep the two sets apart.
inline constexpr uint32_t kKovanPFXHidden = 0x20;
inline constexpr uint32_t kKovanPFXWasVisible = 0x40;

class Kovan_PFX_EffectBase {
 public:
  explicit Kovan_PFX_EffectBase(uint16_t flags);
  virtual ~Kovan_PFX_EffectBase() = default;
  // A copy would carry the same handle as its source, and handles must name a single effect.
  Kovan_PFX_EffectBase(const Kovan_PFX_EffectBase&) = delete;
  Kovan_PFX_EffectBase& operator=(const Kovan_PFX_EffectBase&) = delete;

  virtual void Render() = 0;
  virtual void Update() = 0;
  virtual bool GetCollisionPlane(Kovan_Vector3* point, Kovan_Vector3* normal) const;
  virtual bool GetPosition(Kovan_Vector3* position) const;
  virtual const Kovan_Matrix33* GetOrientation() const;
  virtual Kovan_PFX_Emitter* GetEmitter(int32_t index) const;

  // 1 for flag 0x10, else 2 for 0x400, 3 for 0x2000, 4 for 0x4000, else 0.
  int32_t GetRenderGroup() const;
  // The render mask (true) or the visible mask, recomputed once a frame.
  uint8_t GetViewMask(bool render);
  void SetBounds(const Kovan_Bounds& box);
  // Replaces the four viewport bits as a group and drops the upper half of the mask. With flags
  // 0x1085 and mask 0xF3, clearing gives 0x1080 and the result is 0x1083.
  void SetViewportMask(uint8_t mask) { m_uFlags = static_cast<uint16_t>((m_uFlags & ~kKovanPFXViewportBits) | (mask & kKovanPFXViewportBits)); }

  int32_t GetState() const { return m_iState; }
  // Stores the number without a range check and does none of the work of Stop, Kill or Restart.
  void SetState(int32_t state) { m_iState = state; }
  uint16_t GetFlags() const { return m_uFlags; }
  // Accepts several bits at once, but can only set or clear them together: on flags 0x1010,
  // clearing 0x10 leaves 0x1000. To write a mixed viewport pattern use SetViewportMask.
  void SetFlag(uint16_t flag, bool on) { m_uFlags = static_cast<uint16_t>(on ? (m_uFlags | flag) : (m_uFlags & ~flag)); }
  uint32_t GetHandle() const { return m_uHandle; }
  const Kovan_Bounds& GetBounds() const { return m_xBox; }
  float GetRadius() const { return m_fRadius; }
  const Kovan_Vector3& GetDisplacement() const { return m_xDisplacement; }
  float GetSpeedScale() const { return m_fSpeedScale; }
  float GetSizeScale() const { return m_fSizeScale; }
  // Unlike the speed and size scales, this one has no setter in the base; it is changed through
  // Kovan_PFX_Effect::SetEmissionScale.
  float GetEmissionScale() const { return m_fEmissionScale; }
  void SetSpeedScale(float scale) { m_fSpeedScale = scale; }
  void SetSizeScale(float scale) { m_fSizeScale = scale; }

 protected:
  int32_t m_iState = kKovanPFXRunning;
  Kovan_Vector3 m_xDisplacement;
  uint16_t m_uFlags;
  // Both masks start with all bits set, so an effect counts as seen in each view until GetViewMask
  // first works them out.
  uint8_t m_uRenderMask = 0xFF;
  uint8_t m_uVisibleMask = 0xFF;
  // Has no initialiser, like m_uFlags, so the constructor must fill it. The flags are its only
  // argument, so the handle is not passed in.
  uint32_t m_uHandle;
  Kovan_Bounds m_xBox;
  float m_fRadius = 0.0f;
  float m_fSpeedScale = 1.0f;
  float m_fSizeScale = 1.0f;
  float m_fEmissionScale = 1.0f;
  uint32_t m_uMaskFrame = 0;
  bool m_bBoxValid = false;
};

class Kovan_PFX_Effect : public Kovan_PFX_EffectBase {
 public:
  Kovan_PFX_Effect(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, uint32_t templateHash,
                   const Kovan_PFX_SpawnVolume* volume, uint16_t spawnFlags, uint32_t sourceId);
  ~Kovan_PFX_Effect() override;

  void Render() override;
  void Update() override;
  bool GetCollisionPlane(Kovan_Vector3* point, Kovan_Vector3* normal) const override;
  bool GetPosition(Kovan_Vector3* position) const override;
  // Points at the member itself, so the caller sees later turns through it and must not keep it
  // beyond the effect's life.
  const Kovan_Matrix33* GetOrientation() const override { return &m_xOrientation; }
  Kovan_PFX_Emitter* GetEmitter(int32_t index) const override;
  virtual void MoveTo(const Kovan_Vector3& position, const Kovan_Matrix33* orientation, bool snap);

  void Stop(bool atOnce);
  void Kill();
  void Restart();
  // Goes through the virtual MoveTo, so a subclass that overrides MoveTo also receives moves that
  // carry no orientation.
  void SetPosition(const Kovan_Vector3& position, bool snap) { MoveTo(position, nullptr, snap); }
  void SetOrientation(const Kovan_Matrix33& orientation, uint32_t slot);
  void SetDirection(const Kovan_Vector3& direction, uint32_t slot);
  void SetTime(float fraction);
  void ComputeBounds();
  void SetCollisionPlane(const Kovan_Vector3& point, const Kovan_Vector3& normal);
  void SetEmissionScale(float value);
  void SetIgnoreVisibility(bool on) { SetFlag(kKovanPFXIgnoreVisibility, on); }
  // This bit also selects render group 2, so switching it can move the effect to another group
  // unless flag 0x10 is set, which is tested first.
  void SetCameraRelative(bool on) { SetFlag(kKovanPFXCameraRelative, on); }
  // Leaves the other group bits alone. With 0x4010 the group is 1, and clearing this bit brings
  // back group 4.
  void SetRenderGroup1(bool on) { SetFlag(kKovanPFXGroup1, on); }
  void SetRenderGroup4(bool on) { SetFlag(kKovanPFXGroup4, on); }
  void SetSlowPathOnly(bool on) { SetFlag(kKovanPFXSlowPathOnly, on); }
  void SetHidden(bool hidden);
  // Keeps the pointer and copies nothing, so the spline must outlive its use here or be replaced
  // by another call.
  void SetPath(const Kovan_Spline* path) { m_pxPath = path; }
  uint32_t GetParticleCount() const;
  void EmitParticles(int32_t entry, uint32_t n);
  void SetDisplacementFromVelocity(const Kovan_Vector3& velocity);
  void UpdateSoundPosition();
  // The motion step now, on this thread (camera-relative effects).
  void MoveParticlesNow(Kovan_PFX_Emitter& emitter);

  // The pointer starts out null, so test it before use. The light functions take the template by
  // reference and cannot be given a null one.
  const Kovan_PFX_EffectTemplate* GetTemplate() const { return m_pxTemplate; }
  // The template is going away under the effect: it dies and lets go of it.
  void DetachTemplate();
  uint32_t GetInternalFlags() const { return m_uInternal; }
  float GetElapsed() const { return m_fElapsed; }
  int32_t GetEmitterCount() const { return static_cast<int32_t>(m_apxEmitters.size()); }
  int32_t GetSound() const { return m_iSound; }
  const Kovan_Vector3& GetPositionRef() const { return m_xPosition; }
  const Kovan_PFX_EffectLights& GetLights() const { return m_xLights; }

 private:
  bool BuildEmitters(const Kovan_PFX_SpawnVolume* volume);
  void PlaceEmitter(int32_t index, const Kovan_Matrix33* orientation);
  void Start();
  void Prewarm();
  void UpdateSweptBox(float dt);
  void PlaySound();
  void StopSound();
  void StartLights();
  bool TryToEnd();
  void Finish();
  void CarryParticles(Kovan_PFX_Emitter& emitter, const Kovan_Vector3& newPosition,
                      const Kovan_Matrix33* orientation, bool rotate);
  bool HasLiveParticles() const;

  Kovan_PFX_EffectTemplate* m_pxTemplate = nullptr;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  Kovan_Vector3 m_axPlane[2];
  int32_t m_iSound = -1;
  const Kovan_Spline* m_pxPath = nullptr;
  float m_fElapsed = 0.0f;
  uint32_t m_uSourceId;
  Kovan_Bounds m_xLocalExtent;
  Kovan_Bounds m_xSweptBox;
  Kovan_Bounds m_xPreviousSweptBox;
  float m_fLongestLifetime = 0.0f;
  float m_fWindowTimer = 0.0f;
  uint32_t m_uInternal = 0;
  // A slot's index matters: the lights compare it with the template's light entry and skip null
  // slots. Erasing an element would shift the later ones onto the wrong entries.
  std::vector<Kovan_PFX_Emitter*> m_apxEmitters;
  // Declared last, so it is destroyed first among the members, after the destructor body. Its
  // cleanup works from light handles alone and needs no emitter.
  Kovan_PFX_EffectLights m_xLights;
};

// Called by an effect template's destructor: every effect using it is killed and let go.
void Kovan_PFX_DetachEffectTemplate(const Kovan_PFX_EffectTemplate* effectTemplate);
