/*
 * Runs one particle effect from spawn to end: it builds an emitter for each template entry, steps
 * them every frame, moves them with the effect and keeps the bounds, lights and sound in step.
 * Emitters and template entries are matched by index throughout. Update advances a clock measured
 * in fractions of the template's duration, which either loops through Restart or leads to the
 * stopping state, where TryToEnd waits for sound and particles. Bounds feed the viewport masks,
 * which decide how much work an update does and where the effect is drawn. A null template marks
 * an effect that can no longer run.
 */
#include "engine/fx/Kovan_PFX_Effect.h"

#include <cmath>
#include <new>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/curves/Kovan_Spline.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Emitter.h"
#include "engine/fx/Kovan_PFX_Log.h"
#include "engine/fx/Kovan_PFX_Render.h"
#include "engine/fx/Kovan_PFX_Templates.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

constexpr uint32_t kEmitterRotatesParticles = 0x20000;

Kovan_Bounds PointBox(const Kovan_Vector3& point) { return Kovan_Bounds::FromMinMax(point, point); }

Kovan_Bounds Offset(const Kovan_Bounds& box, const Kovan_Vector3& by) {
  return Kovan_Bounds::FromMinMax(box.Min() + by, box.Max() + by);
}

// Compares exactly, with no tolerance. That suits its uses here, which ask whether a box was left
// untouched rather than whether two boxes are close.
bool SameBox(const Kovan_Bounds& a, const Kovan_Bounds& b) {
  return a.minX == b.minX && a.maxX == b.maxX && a.minY == b.minY && a.maxY == b.maxY && a.minZ == b.minZ &&
         a.maxZ == b.maxZ;
}

bool IsZero(const Kovan_Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

bool Loops(const Kovan_PFX_EffectTemplate* effect) {
  return effect != nullptr && (effect->m_uFlags & kKovanPFXEffectLooping) != 0;
}

// Prewarming counts only for looping effects; the flag on a one-shot template has no effect.
bool Prewarms(const Kovan_PFX_EffectTemplate* effect) {
  return Loops(effect) && (effect->m_uFlags & kKovanPFXEffectPrewarm) != 0;
}

// The box is visible when the visibility system says so; until it exists every box is.
bool BoxVisible(const Kovan_Bounds&) { return true; }

}  // namespace

// ---- Base

Kovan_PFX_EffectBase::Kovan_PFX_EffectBase(uint16_t flags) : m_uFlags(flags), m_uHandle(Kovan_PFX_TakeHandle()) {
  m_xBox = Kovan_Bounds::FromMinMax({}, {});
  // Registration happens while the derived class is not yet built, so the table must not use the
  // effect's virtual functions at this point.
  Kovan_PFX_GetEffectTable().Register(this);
}

// Defaults for effects that lack these features. False means the output arguments were not
// written, so callers must test the result before they use them.
bool Kovan_PFX_EffectBase::GetCollisionPlane(Kovan_Vector3*, Kovan_Vector3*) const { return false; }
bool Kovan_PFX_EffectBase::GetPosition(Kovan_Vector3*) const { return false; }
const Kovan_Matrix33* Kovan_PFX_EffectBase::GetOrientation() const { return nullptr; }
Kovan_PFX_Emitter* Kovan_PFX_EffectBase::GetEmitter(int32_t) const { return nullptr; }

// The first matching flag wins. An effect that has both the group 1 and the camera-relative flag
// lands in group 1, so the order of the tests matters.
int32_t Kovan_PFX_EffectBase::GetRenderGroup() const {
  if ((m_uFlags & kKovanPFXGroup1) != 0) return 1;
  if ((m_uFlags & kKovanPFXCameraRelative) != 0) return 2;
  if ((m_uFlags & kKovanPFXGroup3) != 0) return 3;
  if ((m_uFlags & kKovanPFXGroup4) != 0) return 4;
  return 0;
}

// Works out both masks once a frame and answers later calls from the stored values. Bit n stands
// for viewport n; the render mask is always a subset of the visible mask, because the frustum test
// runs only for viewports that passed the earlier tests.
uint8_t Kovan_PFX_EffectBase::GetViewMask(bool render) {
  const uint32_t frame = Kovan_PFX_GetFrameTimes().m_uFrame;
  if (m_uMaskFrame != frame) {
    m_uVisibleMask = 0;
    m_uRenderMask = 0;
    const int32_t current = Kovan_RenderCamera_GetCurrentIndex();
    const int32_t views = Kovan_RenderCamera_GetViewCount();
    for (int32_t n = 0; n < views && n < kKovanViewCount; ++n) {
      const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetView(n);
      // The low bits of the effect's flags choose its viewports: with only bit 0 set, viewport 1
      // is skipped even when its camera is enabled.
      if (camera == nullptr || !camera->m_bEnabled || (m_uFlags & (1u << n)) == 0) continue;
      if ((m_uFlags & kKovanPFXIgnoreVisibility) == 0 && !BoxVisible(m_xBox)) continue;
      m_uVisibleMask = static_cast<uint8_t>(m_uVisibleMask | (1u << n));
      Kovan_Vector3 centre = m_xBox.Centre();
      // The box of a camera-relative effect is measured from the viewer, so it is moved to each
      // camera before the test.
      if ((m_uFlags & kKovanPFXCameraRelative) != 0) {
        centre = centre + Kovan_Vector3{camera->m_afPosition[0], camera->m_afPosition[1], camera->m_afPosition[2]};
      }
      const float point[3] = {centre.x, centre.y, centre.z};
      // Selected first because the sphere test takes no camera argument and works on the current
      // viewport. The caller's selection is put back after the loop.
      Kovan_RenderCamera_SelectViewport(n);
      if (Kovan_RenderCamera_SphereInFrustum(point, m_fRadius)) {
        m_uRenderMask = static_cast<uint8_t>(m_uRenderMask | (1u << n));
      }
    }
    Kovan_RenderCamera_SelectViewport(current);
    m_uMaskFrame = frame;
  }
  return render ? m_uRenderMask : m_uVisibleMask;
}

void Kovan_PFX_EffectBase::SetBounds(const Kovan_Bounds& box) {
  // An unchanged box returns early and so keeps the masks already worked out for this frame.
  if (m_bBoxValid && SameBox(box, m_xBox)) return;
  m_xBox = box;
  m_bBoxValid = true;
  m_fRadius = box.GetRadius();
  // Clears the frame stamp so that the next GetViewMask tests the new box instead of reusing this
  // frame's masks.
  m_uMaskFrame = 0;
}

// ---- Construction and deletion

Kovan_PFX_Effect::Kovan_PFX_Effect(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                                   uint32_t templateHash, const Kovan_PFX_SpawnVolume* volume, uint16_t spawnFlags,
                                   uint32_t sourceId)
    : Kovan_PFX_EffectBase(spawnFlags), m_xPosition(position), m_xOrientation(orientation), m_uSourceId(sourceId) {
  m_uInternal = kKovanPFXFresh;
  if ((spawnFlags & kKovanPFXHoldWhenFinished) != 0) m_uInternal |= kKovanPFXHold;
  if (volume != nullptr) m_uInternal |= kKovanPFXVolumeOverride;
  // Both windows start as a single point at the spawn position; MoveTo widens them once the effect
  // moves.
  m_xSweptBox = m_xPreviousSweptBox = PointBox(position);
  m_xLocalExtent = PointBox({});
  m_pxTemplate = Kovan_PFX_FindEffectTemplate(templateHash);
  if (m_pxTemplate == nullptr) {
    m_iState = kKovanPFXDead;
  } else {
    // Counted before the emitters are built, so the destructor's decrement is matched even when
    // building fails.
    ++m_pxTemplate->m_uReferenceCount;
    if (!BuildEmitters(volume)) {
      m_iState = kKovanPFXDead;
    } else if ((spawnFlags & kKovanPFXStartDormant) != 0) {
      // A dormant effect has its emitters and bounds but has not started: no lights, no sound and
      // no prewarming until something starts it.
      m_iState = kKovanPFXHeld;
      ComputeBounds();
    } else {
      Start();
      ComputeBounds();
    }
    // Template flags only add to the spawn flags and never clear one. Where this leaves several
    // group flags set, the order in GetRenderGroup decides.
    const uint32_t flags = m_pxTemplate->m_uFlags;
    if ((flags & 0x200u) != 0) m_uFlags |= kKovanPFXNoDepthTest | kKovanPFXGroup1;
    if ((flags & 0x1000u) != 0) m_uFlags |= kKovanPFXGroup1;
    if ((flags & 0x2000u) != 0) m_uFlags |= kKovanPFXGroup3;
    if ((flags & 0x800u) != 0) m_uFlags |= kKovanPFXSlowPathOnly;
  }
  // Set for dead effects as well, so this bit alone does not tell whether the effect runs;
  // m_iState does.
  m_uFlags |= kKovanPFXAlive;
}

// Returns true when at least one emitter has both its templates. False leaves the emitters made so
// far in the list, and the destructor deletes them.
bool Kovan_PFX_Effect::BuildEmitters(const Kovan_PFX_SpawnVolume* volume) {
  const auto& entries = m_pxTemplate->m_axEntries;
  if (entries.empty()) return false;
  bool usable = false;
  m_apxEmitters.reserve(entries.size());
  for (const Kovan_PFX_EffectEntry& entry : entries) {
    Kovan_PFX_Emitter* emitter =
        volume != nullptr
            ? new (std::nothrow) Kovan_PFX_Emitter(this, m_xPosition, m_xOrientation, entry.m_uEmitterTemplate, *volume)
            : new (std::nothrow) Kovan_PFX_Emitter(this, m_xPosition + m_xOrientation.MultiplyVector(entry.m_xOffset),
                                                   m_xOrientation.Multiply(entry.m_xOrientation),
                                                   entry.m_uEmitterTemplate, entry.m_xVolume);
    if (emitter == nullptr) return false;
    // Stored before the templates are checked, so even an emitter that cannot work keeps its place
    // and index i still means entry i.
    m_apxEmitters.push_back(emitter);
    const Kovan_PFX_EmitterTemplate* emitterTemplate = emitter->GetTemplate();
    const Kovan_PFX_ParticleTemplate* particle = emitter->GetParticleTemplate();
    if (emitterTemplate == nullptr || particle == nullptr) continue;
    if ((emitterTemplate->m_uFlags & kKovanPFXEmitterMoving) != 0) {
      emitter->SetVelocity(m_xOrientation.MultiplyVector(entry.m_xDirection));
    }
    // The longest lifetime over all usable emitters becomes the length of the window in
    // UpdateSweptBox.
    m_fLongestLifetime = std::fmax(m_fLongestLifetime, particle->LongestLifetime());
    usable = true;
  }
  return usable;
}

Kovan_PFX_Effect::~Kovan_PFX_Effect() {
  m_xLights.Free();
  if (m_pxTemplate != nullptr && m_pxTemplate->m_uReferenceCount > 0) --m_pxTemplate->m_uReferenceCount;
  for (Kovan_PFX_Emitter* emitter : m_apxEmitters) delete emitter;
  StopSound();
}

// Clears the pointer without lowering the template's reference count. The destructor then sees
// null and leaves the released template alone.
void Kovan_PFX_Effect::DetachTemplate() {
  Kovan_PFX_Log("effect %u killed: its template was released while it lived", m_uHandle);
  for (Kovan_PFX_Emitter* emitter : m_apxEmitters) emitter->ClearParticles();
  m_xLights.Free();
  m_iState = kKovanPFXDead;
  m_pxTemplate = nullptr;
}

void Kovan_PFX_DetachEffectTemplate(const Kovan_PFX_EffectTemplate* effectTemplate) {
  if (effectTemplate == nullptr || effectTemplate->m_uReferenceCount == 0) return;
  // Waits for the update jobs first, since the loop below clears particles and template pointers
  // that such a job could still be using.
  Kovan_PFX_FlushUpdates();
  Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
  for (uint32_t i = 0; i < table.GetCount(); ++i) {
    // The cast gives null for empty slots and for other kinds of effect, so both are passed over.
    auto* effect = dynamic_cast<Kovan_PFX_Effect*>(table.GetSlot(i));
    if (effect != nullptr && effect->GetTemplate() == effectTemplate) effect->DetachTemplate();
  }
}

// ---- Lifecycle

void Kovan_PFX_Effect::Start() {
  // Needs a template, which StartLights reads without a check.
  m_iState = kKovanPFXRunning;
  StartLights();
  PlaySound();
  // The fresh bit limits this to the first start: a loop through Restart does not prewarm here.
  // Kill sets the bit again, so an effect that was held and is started anew is prewarmed once
  // more.
  if (Prewarms(m_pxTemplate) && (m_uInternal & kKovanPFXFresh) != 0) {
    Prewarm();
    m_uInternal &= ~kKovanPFXFresh;
  }
}

void Kovan_PFX_Effect::StartLights() {
  if ((m_pxTemplate->m_uFlags & kKovanPFXEffectLights) == 0 || (m_uFlags & kKovanPFXNoLights) != 0) return;
  // The capacity is worked out from the emitters, so they must be built before this runs. The
  // update straight after gives the lights their values without waiting for the next frame.
  m_xLights.Create(*m_pxTemplate, Kovan_PFX_EffectLights::Capacity(*m_pxTemplate, m_apxEmitters));
  m_xLights.Update(*m_pxTemplate, m_xPosition, m_fElapsed, m_apxEmitters);
}

void Kovan_PFX_Effect::PlaySound() {
  if (m_pxTemplate == nullptr || m_pxTemplate->m_uSoundEvent == 0) return;
  // A one-shot sound is cut and played again from its start on each loop, while a looping one
  // simply carries on: its handle is still set, so the next line returns.
  if (m_iSound != -1 && !Kovan_SoundEvent_IsLooping(m_iSound)) Kovan_SoundEvent_Stop(&m_iSound, 0.0f);
  if (m_iSound != -1) return;
  Kovan_SoundEvent* event = Kovan_SoundEvent_Find(m_pxTemplate->m_uSoundEvent);
  if (event != nullptr) Kovan_SoundEvent_Play(event, &m_iSound, &m_xPosition, 1.0f, m_uSourceId);
}

void Kovan_PFX_Effect::StopSound() {
  if (m_iSound != -1) Kovan_SoundEvent_Stop(&m_iSound, 0.0f);
}

void Kovan_PFX_Effect::Prewarm() {
  if (m_pxTemplate == nullptr) return;
  const float effectDuration = m_pxTemplate->m_fDuration;
  for (Kovan_PFX_Emitter* emitter : m_apxEmitters) {
    const Kovan_PFX_EmitterTemplate* emitterTemplate = emitter->GetTemplate();
    const Kovan_PFX_ParticleTemplate* particle = emitter->GetParticleTemplate();
    if (emitterTemplate == nullptr || particle == nullptr || (emitter->GetStateBits() & kKovanPFXEmitterEmitting) == 0) {
      return;
    }
    const float lifetime = particle->LongestLifetime();
    if (emitterTemplate->m_fDuration < effectDuration) {
      // An emitter shorter than the effect has emitted only in part of each past loop. With an
      // effect of 2 seconds, an emitter of 0.5 and a lifetime of 5, the calls start at 0, 2 and 4
      // and cover 0.5 seconds each.
      for (float s = 0.0f; s < lifetime; s += effectDuration) emitter->EmitOverTime(s, emitterTemplate->m_fDuration);
    } else {
      emitter->EmitOverTime(0.0f, lifetime);
    }
  }
}

// Rewinds the emitters and puts them back in place without clearing particles itself, so those of
// the last loop can live out their time while the new one begins.
void Kovan_PFX_Effect::Restart() {
  m_fElapsed = 0.0f;
  for (int32_t i = 0; i < GetEmitterCount(); ++i) {
    m_apxEmitters[static_cast<size_t>(i)]->SetAge(0.0f);
    m_apxEmitters[static_cast<size_t>(i)]->ClearBurstDone();
    PlaceEmitter(i, &m_xOrientation);
  }
  Start();
}

// Passing no orientation moves the emitter only, with its offset turned by the effect's current
// orientation. A given orientation is applied to the emitter but not stored in the effect; that is
// left to the caller. The index must be valid for both emitters and entries.
void Kovan_PFX_Effect::PlaceEmitter(int32_t index, const Kovan_Matrix33* orientation) {
  if (m_pxTemplate == nullptr) return;
  Kovan_PFX_Emitter& emitter = *m_apxEmitters[static_cast<size_t>(index)];
  const Kovan_PFX_EffectEntry& entry = m_pxTemplate->m_axEntries[static_cast<size_t>(index)];
  const Kovan_Matrix33& turn = orientation != nullptr ? *orientation : m_xOrientation;
  if ((m_uInternal & kKovanPFXVolumeOverride) != 0) {
    emitter.SetPosition(m_xPosition);
    if (orientation != nullptr) emitter.SetOrientation(*orientation);
  } else {
    emitter.SetPosition(m_xPosition + turn.MultiplyVector(entry.m_xOffset));
    if (orientation != nullptr) emitter.SetOrientation(orientation->Multiply(entry.m_xOrientation));
  }
  const Kovan_PFX_EmitterTemplate* emitterTemplate = emitter.GetTemplate();
  if (orientation != nullptr && emitterTemplate != nullptr && (emitterTemplate->m_uFlags & kKovanPFXEmitterMoving) != 0 &&
      (emitterTemplate->m_uFlags & kKovanPFXEmitterFollow) == 0) {
    emitter.SetVelocity(orientation->MultiplyVector(entry.m_xDirection));
  }
}

// Stopping at once also removes the live particles. Otherwise the emitters are told to stop and
// the effect stays in the stopping state until TryToEnd, called from Update, finds nothing left.
void Kovan_PFX_Effect::Stop(bool atOnce) {
  if (atOnce) {
    Kill();
    for (Kovan_PFX_Emitter* emitter : m_apxEmitters) emitter->ClearParticles();
    return;
  }
  m_iState = kKovanPFXStopping;
  for (Kovan_PFX_Emitter* emitter : m_apxEmitters) emitter->Stop(false);
}

void Kovan_PFX_Effect::Kill() {
  // An effect marked to hold when finished keeps its emitters and can be started again; the others
  // are dead from here on.
  m_iState = (m_uInternal & kKovanPFXHold) != 0 ? kKovanPFXHeld : kKovanPFXDead;
  m_xLights.Free();
  StopSound();
  m_uInternal |= kKovanPFXFresh;
}

void Kovan_PFX_Effect::Finish() { Kill(); }

bool Kovan_PFX_Effect::HasLiveParticles() const {
  for (const Kovan_PFX_Emitter* emitter : m_apxEmitters) {
    if (emitter->GetCount() > 0) return true;
  }
  return false;
}

// A looping sound would never end by itself, so it is stopped at once, whereas a one-shot sound
// that is still playing keeps the effect alive. After that the last particle decides.
bool Kovan_PFX_Effect::TryToEnd() {
  if (m_iSound != -1) {
    if (Kovan_SoundEvent_IsLooping(m_iSound)) {
      StopSound();
    } else if (Kovan_SoundEvent_IsPlaying(m_iSound)) {
      return false;
    }
  }
  if (HasLiveParticles()) return false;
  Finish();
  return true;
}

// ---- The frame

void Kovan_PFX_Effect::UpdateSweptBox(float dt) {
  // Follows a moving effect in windows of one longest lifetime. A particle lives no longer than a
  // window, so the current and the previous window together cover every spot where a living one
  // was born. With a lifetime of 3 seconds, a position from second 1 stays covered until second 6.
  if ((m_uInternal & kKovanPFXSampling) == 0) return;
  m_fWindowTimer += dt;
  if (m_fWindowTimer < m_fLongestLifetime) return;
  m_fWindowTimer = 0.0f;
  m_xPreviousSweptBox = m_xSweptBox;
  m_xSweptBox = PointBox(m_xPosition);
  // The closed window is a single point at the present position, so the effect has rested for a
  // whole lifetime and tracking can stop until MoveTo starts it again.
  if (SameBox(m_xPreviousSweptBox, m_xSweptBox)) m_uInternal &= ~kKovanPFXSampling;
  // Adding minimum to minimum and maximum to maximum widens the path by the effect's own extent: a
  // path from 0 to 10 with an extent from -1 to 2 gives -1 to 12.
  SetBounds(Kovan_Bounds::FromMinMax(m_xPreviousSweptBox.Min() + m_xLocalExtent.Min(),
                                     m_xPreviousSweptBox.Max() + m_xLocalExtent.Max()));
}

void Kovan_PFX_Effect::Update() {
  if (m_apxEmitters.empty() || m_pxTemplate == nullptr) return;
  const float dt = Kovan_PFX_GetFrameTimes().m_fDelta;
  UpdateSweptBox(dt);
  const uint8_t visible = GetViewMask(false);
  // Runs on the first visible update after one that was not, so a prewarmed loop does not come
  // into view empty.
  if (visible != 0 && (m_uInternal & kKovanPFXWasVisible) == 0 && Prewarms(m_pxTemplate)) Prewarm();
  if (visible != 0) {
    m_uInternal |= kKovanPFXWasVisible;
  } else {
    m_uInternal &= ~kKovanPFXWasVisible;
  }
  bool heavy = visible != 0;
  // A looping effect that is not moving does its full work only when a viewport's frustum contains
  // it; the others do it whenever they are visible.
  if (IsZero(m_xDisplacement) && Loops(m_pxTemplate)) heavy = GetViewMask(true) != 0;
  const float duration = m_pxTemplate->m_fDuration;
  // Elapsed time is a fraction of the duration: 0.02 seconds of a 2-second effect add 0.01. A
  // duration of zero gives a step of zero, so the clock stands still.
  const float step = duration > 0.0f ? dt / duration : 0.0f;
  m_fElapsed += step;
  if (m_fElapsed > 1.0f) {
    if (Loops(m_pxTemplate) && m_iState == kKovanPFXRunning) {
      Restart();
      // Restart has set the clock to zero, and this frame's step is put back so that the new loop
      // does not begin a frame late.
      m_fElapsed = step;
    } else {
      m_iState = kKovanPFXStopping;
    }
  }
  m_xLights.Update(*m_pxTemplate, m_xPosition, m_fElapsed, m_apxEmitters);
  for (int32_t i = 0; i < GetEmitterCount(); ++i) {
    // Start times are in seconds, so the fraction is scaled back by the duration first. The
    // emitters of later entries are not updated at all until their time has come.
    if (duration * m_fElapsed > m_pxTemplate->m_axEntries[static_cast<size_t>(i)].m_fStartTime) {
      m_apxEmitters[static_cast<size_t>(i)]->Update(visible != 0, heavy, m_pxPath);
    }
  }
  UpdateSoundPosition();
  if (m_iState == kKovanPFXStopping) TryToEnd();
}

void Kovan_PFX_Effect::UpdateSoundPosition() {
  if (m_iSound == -1) return;
  if (Kovan_SoundEvent_IsPlaying(m_iSound)) {
    Kovan_SoundEvent_SetPosition(m_iSound, m_xPosition);
  } else {
    // The sound has finished by itself, so its handle is given back.
    Kovan_SoundEvent_Release(&m_iSound);
  }
}

void Kovan_PFX_Effect::Render() {
  if (m_apxEmitters.empty() || (m_uInternal & kKovanPFXHidden) != 0 || m_pxTemplate == nullptr) return;
  const bool drawNow = (m_pxTemplate->m_uFlags & kKovanPFXEffectDrawInOrder) != 0;
  // Goes from the last entry to the first; the unsigned index is tested before it is lowered, so
  // it cannot wrap below zero inside the loop.
  for (size_t i = m_apxEmitters.size(); i-- > 0;) Kovan_PFX_RenderEmitter(*this, *m_apxEmitters[i], drawNow);
}

void Kovan_PFX_Effect::SetHidden(bool hidden) {
  // Only Render looks at this bit. A hidden effect goes on updating, so it shows its current state
  // when it appears again.
  m_uInternal = hidden ? (m_uInternal | kKovanPFXHidden) : (m_uInternal & ~kKovanPFXHidden);
}

void Kovan_PFX_Effect::MoveParticlesNow(Kovan_PFX_Emitter& emitter) {
  const Kovan_PFX_EmitterTemplate* emitterTemplate = emitter.GetTemplate();
  if (emitterTemplate == nullptr) return;
  Kovan_PFX_MotionInputs motion;
  // The plane is asked for only when the emitter wants collisions, and a false answer turns them
  // off for this step. The attractor works the same way.
  motion.m_bCollide = (emitterTemplate->m_uFlags & kKovanPFXEmitterCollide) != 0 &&
                      GetCollisionPlane(&motion.m_xPlanePoint, &motion.m_xPlaneNormal);
  motion.m_bAttract = (emitterTemplate->m_uFlags & kKovanPFXEmitterAttract) != 0 && GetPosition(&motion.m_xAttractor);
  const Kovan_PFX_FrameTimes times = Kovan_PFX_GetFrameTimes();
  motion.m_fDelta = times.m_fDelta;
  motion.m_fNoiseTime = times.m_fGameClock;
  motion.m_fSizeScale = m_fSizeScale;
  motion.m_pxPath = m_pxPath;
  Kovan_PFX_MoveParticles(emitter.GetParticlesForUpdate(), emitter.GetCount(), *emitterTemplate,
                          emitter.GetParticleTemplate(), motion);
}

// ---- Placement

bool Kovan_PFX_Effect::GetCollisionPlane(Kovan_Vector3* point, Kovan_Vector3* normal) const {
  if ((m_uInternal & kKovanPFXPlaneSet) == 0) return false;
  *point = m_axPlane[0];
  *normal = m_axPlane[1];
  return true;
}

bool Kovan_PFX_Effect::GetPosition(Kovan_Vector3* position) const {
  *position = m_xPosition;
  return true;
}

Kovan_PFX_Emitter* Kovan_PFX_Effect::GetEmitter(int32_t index) const {
  return index >= 0 && index < GetEmitterCount() ? m_apxEmitters[static_cast<size_t>(index)] : nullptr;
}

void Kovan_PFX_Effect::SetCollisionPlane(const Kovan_Vector3& point, const Kovan_Vector3& normal) {
  m_axPlane[0] = point;
  m_axPlane[1] = normal;
  m_uInternal |= kKovanPFXPlaneSet;
}

// Clamps to the range from 0 to 1: 1.5 becomes 1, and negative values or NaN become 0 because the
// comparison fails.
void Kovan_PFX_Effect::SetEmissionScale(float value) { m_fEmissionScale = value > 0.0f ? std::fmin(value, 1.0f) : 0.0f; }

void Kovan_PFX_Effect::SetTime(float fraction) {
  m_fElapsed = fraction;
  const float duration = m_pxTemplate != nullptr ? m_pxTemplate->m_fDuration : 0.0f;
  for (Kovan_PFX_Emitter* emitter : m_apxEmitters) {
    const Kovan_PFX_EmitterTemplate* emitterTemplate = emitter->GetTemplate();
    const float own = emitterTemplate != nullptr ? emitterTemplate->m_fDuration : 0.0f;
    // Turns the effect's time into the emitter's own fraction. Half of a 4-second effect is 2
    // seconds, which is 0.25 of an 8-second emitter and 2.0 of a 1-second one. An emitter without
    // a duration counts as finished, at 1.
    emitter->SetAge(own > 0.0f ? duration * fraction / own : 1.0f);
  }
}

uint32_t Kovan_PFX_Effect::GetParticleCount() const {
  uint32_t count = 0;
  for (const Kovan_PFX_Emitter* emitter : m_apxEmitters) count += emitter->GetCount();
  return count;
}

void Kovan_PFX_Effect::EmitParticles(int32_t entry, uint32_t n) {
  Kovan_PFX_Emitter* emitter = GetEmitter(entry);
  if (emitter == nullptr) return;
  for (uint32_t i = 0; i < n; ++i) emitter->EmitParticle(0.0f);
}

void Kovan_PFX_Effect::SetDisplacementFromVelocity(const Kovan_Vector3& velocity) {
  m_xDisplacement = velocity * Kovan_PFX_GetFrameTimes().m_fDelta;
}

// Estimates the box from the emitters or the path, so the emitters must exist. The result is also
// kept relative to the effect's position, which lets MoveTo shift it without a new estimate.
void Kovan_PFX_Effect::ComputeBounds() {
  Kovan_Bounds box;
  if (m_pxPath != nullptr && m_pxPath->GetPointCount() > 2) {
    float widest = 0.0f;
    for (const Kovan_PFX_Emitter* emitter : m_apxEmitters) {
      const Kovan_PFX_ParticleTemplate* particle = emitter->GetParticleTemplate();
      if (particle == nullptr) continue;
      for (uint32_t i = 0; i < particle->m_xSize.GetSampleCount(); ++i) {
        widest = std::fmax(widest, particle->m_xSize.GetSamples()[i]);
      }
    }
    // The first and last points are left out; of five points, 1 to 3 are used. The box is then
    // widened by the largest size sample, so particles centred on the path fit inside it.
    for (uint32_t i = 1; i + 1 < m_pxPath->GetPointCount(); ++i) box.Extend(m_pxPath->GetPoints()[i]);
    box = Kovan_Bounds::FromMinMax(box.Min() - Kovan_Vector3{widest, widest, widest},
                                   box.Max() + Kovan_Vector3{widest, widest, widest});
  } else {
    for (const Kovan_PFX_Emitter* emitter : m_apxEmitters) emitter->EstimateBounds(box);
  }
  // Minimum above maximum means nothing was added to the box, and the effect's position stands in
  // for it.
  if (box.minX > box.maxX) box = PointBox(m_xPosition);
  m_xLocalExtent = Offset(box, -m_xPosition);
  SetBounds(box);
}

// Moves the living particles along with the effect. Both m_xPosition and m_xOrientation must still
// hold the old values, since the change is worked out against them.
void Kovan_PFX_Effect::CarryParticles(Kovan_PFX_Emitter& emitter, const Kovan_Vector3& newPosition,
                                      const Kovan_Matrix33* orientation, bool rotate) {
  // A job may still be reading these particles to write their instance records, so it has to
  // finish before they are changed.
  emitter.WaitForRecord();
  Kovan_PFX_Particle* particles = emitter.GetParticlesForUpdate();
  const uint32_t count = emitter.GetCount();
  if (rotate && orientation != nullptr) {
    // For a rotation the transpose is the inverse. An unturned effect moves from (10,0,0) to
    // (20,0,0) with a quarter turn that takes x to y: a particle at (11,0,0) is (1,0,0) locally,
    // turns to (0,1,0) and ends at (20,1,0).
    const Kovan_Matrix33 back = m_xOrientation.Transposed();
    const Kovan_Matrix33 turn = orientation->Multiply(back);
    for (uint32_t i = 0; i < count; ++i) {
      const Kovan_Vector3 local = back.MultiplyVector(particles[i].m_xPosition - m_xPosition);
      particles[i].m_xPosition = orientation->MultiplyVector(local) + newPosition;
      particles[i].m_xVelocity = turn.MultiplyVector(particles[i].m_xVelocity);
    }
    return;
  }
  const Kovan_Vector3 shift = newPosition - m_xPosition;
  for (uint32_t i = 0; i < count; ++i) particles[i].m_xPosition = particles[i].m_xPosition + shift;
}

void Kovan_PFX_Effect::MoveTo(const Kovan_Vector3& position, const Kovan_Matrix33* orientation, bool snap) {
  const bool localSpace = (m_uFlags & kKovanPFXLocalSpace) != 0;
  const bool templateFollows = m_pxTemplate != nullptr && (m_pxTemplate->m_uFlags & kKovanPFXEffectFollow) != 0;
  const Kovan_Vector3 change = position - m_xPosition;
  if (!IsZero(change)) {
    if (localSpace) {
      // Particles in local space travel with the effect, so no trail has to be covered and the
      // extent is simply shifted.
      SetBounds(Offset(m_xLocalExtent, position));
    } else {
      if ((m_uInternal & kKovanPFXSampling) == 0) {
        // The first move after a rest begins the path at the old position, where living particles
        // may still be.
        m_xSweptBox = m_xPreviousSweptBox = PointBox(m_xPosition);
        m_fWindowTimer = 0.0f;
        m_uInternal |= kKovanPFXSampling;
      }
      m_xSweptBox.Extend(position);
      Kovan_Bounds both = m_xSweptBox;
      both.Merge(m_xPreviousSweptBox);
      SetBounds(Kovan_Bounds::FromMinMax(both.Min() + m_xLocalExtent.Min(), both.Max() + m_xLocalExtent.Max()));
    }
  }
  const Kovan_Vector3 oldPosition = m_xPosition;
  m_xPosition = position;
  for (int32_t i = 0; i < GetEmitterCount(); ++i) {
    Kovan_PFX_Emitter& emitter = *m_apxEmitters[static_cast<size_t>(i)];
    const Kovan_PFX_EmitterTemplate* emitterTemplate = emitter.GetTemplate();
    PlaceEmitter(i, orientation);
    const bool follows = emitterTemplate != nullptr && (emitterTemplate->m_uFlags & kKovanPFXEmitterFollow) != 0;
    if (localSpace || templateFollows || follows) {
      // PlaceEmitter has just needed the new position, while CarryParticles measures from the old
      // one, so it is put back for the call and then set again for the next emitter.
      m_xPosition = oldPosition;
      const bool rotate = emitterTemplate != nullptr && (emitterTemplate->m_uFlags & kEmitterRotatesParticles) != 0;
      CarryParticles(emitter, position, orientation, rotate);
      m_xPosition = position;
    }
  }
  // A snap counts as no movement, so the jump is not passed on as displacement.
  if (snap) {
    m_xDisplacement = {};
  } else if (!localSpace && !templateFollows) {
    m_xDisplacement = change;
  }
  // Stored only after the loop, because CarryParticles needs the previous orientation for each
  // emitter.
  if (orientation != nullptr) m_xOrientation = *orientation;
}

// Turns only the emitters whose entry carries this slot and leaves living particles where they
// are. Slot 0 also becomes the orientation of the effect itself.
void Kovan_PFX_Effect::SetOrientation(const Kovan_Matrix33& orientation, uint32_t slot) {
  if (m_pxTemplate == nullptr) return;
  for (int32_t i = 0; i < GetEmitterCount(); ++i) {
    if (m_pxTemplate->m_axEntries[static_cast<size_t>(i)].m_uSlot == slot) PlaceEmitter(i, &orientation);
  }
  if (slot == 0) m_xOrientation = orientation;
}

void Kovan_PFX_Effect::SetDirection(const Kovan_Vector3& direction, uint32_t slot) {
  SetOrientation(Kovan_Math_OrthonormalBasis(direction), slot);
}
