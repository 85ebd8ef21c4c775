/*
 * Implements the timed events that drive a cutscene: animations, cameras, fades, triggers and
 * settings of other systems. Kovan_CutsceneEvent_Factory makes the object for a type number,
 * ReadFromFile loads the common fields and then those of the type, and Process is the entry point
 * during a run: it decides whether the event is due and calls Fire, and once fired it calls Update
 * instead. Events that change outside state, such as the time scale or a console variable, save
 * the old value in Reset and put it back in Stop, so Reset has to come before Fire. The saved
 * post-effect block is shared by the events of that type.
 */
#include "engine/cutscene/Kovan_CutsceneEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/text/Kovan_TextParse.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneActor.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "engine/cutscene/Kovan_CutsceneCamera.h"
#include "engine/render/Kovan_RenderCamera.h"

namespace {

// The field of view events hold degrees and the cameras radians; 60 times this is about 1.047.
constexpr float kDegrees = 3.14159265f / 180.0f;
// Bits 30 and 31 of the play flags are read here; this mask takes them off before the rest goes to
// a character.
constexpr uint32_t kPlayFlagsMask = 0x3FFFFFFFu;
constexpr uint32_t kRangeFlag = 1u << 31;
constexpr uint32_t kNoRootMotionFlag = 1u << 30;

// The render camera's block saved while a post-effect event overrides it.
uint32_t g_auSavedPostEffect[kKovanPostEffectWords] = {};
bool g_bPostEffectSaved = false;

Kovan_CutsceneServices& Services() { return Kovan_Cutscene_Services(); }

Kovan_CutsceneCharacter* AsCharacter(Kovan_CutsceneActor* actor) {
  // The IsCharacter test is what makes the static_cast valid, so an actor of another kind comes
  // back as null, as does a null actor.
  return actor != nullptr && actor->IsCharacter() ? static_cast<Kovan_CutsceneCharacter*>(actor) : nullptr;
}

Kovan_CutsceneCamera* AsCamera(Kovan_CutsceneActor* actor) {
  return actor != nullptr && actor->IsCamera() ? static_cast<Kovan_CutsceneCamera*>(actor) : nullptr;
}

Kovan_CutsceneModelActor* AsModelActor(Kovan_CutsceneActor* actor) {
  return actor != nullptr && actor->IsCharacter() ? static_cast<Kovan_CutsceneModelActor*>(actor) : nullptr;
}

}  // namespace

Kovan_CutsceneEvent* Kovan_CutsceneEvent_Factory(int32_t type, Kovan_Cutscene* cutscene) {
  // The game's hook is asked first and can replace a built-in type as well as add new ones; a null
  // answer falls through to the switch. An unknown type gives null, which the caller must handle.
  if (Kovan_Cutscene_GameHooks().CreateEvent != nullptr) {
    Kovan_CutsceneEvent* made = Kovan_Cutscene_GameHooks().CreateEvent(type, cutscene);
    if (made != nullptr) return made;
  }
  switch (type) {
    case kKovanEventPlayAnimation: return new Kovan_CutsceneEvent_PlayAnimation(type, cutscene);
    case kKovanEventTimeScale: return new Kovan_CutsceneEvent_TimeScale(type, cutscene);
    case kKovanEventFieldOfView: return new Kovan_CutsceneEvent_FieldOfView(type, cutscene);
    case kKovanEventPlayLayer: return new Kovan_CutsceneEvent_PlayLayer(type, cutscene);
    case kKovanEventTrigger: return new Kovan_CutsceneEvent_Trigger(type, cutscene);
    case kKovanEventLoop: return new Kovan_CutsceneEvent_Loop(type, cutscene);
    // Types that share a class are told apart again by GetType in Fire.
    case kKovanEventAttachmentOn:
    case kKovanEventAttachmentOff:
    case kKovanEventAttachmentRestart: return new Kovan_CutsceneEvent_AttachmentSwitch(type, cutscene);
    case kKovanEventBeam: return new Kovan_CutsceneEvent_Beam(type, cutscene);
    case kKovanEventScreenFade: return new Kovan_CutsceneEvent_ScreenFade(type, cutscene);
    case kKovanEventMarker: return new Kovan_CutsceneEvent(type, cutscene);
    case kKovanEventShaderState: return new Kovan_CutsceneEvent_ShaderState(type, cutscene);
    case kKovanEventSubtitle: return new Kovan_CutsceneEvent_Subtitle(type, cutscene);
    case kKovanEventText:
    case kKovanEventLookAt: return new Kovan_CutsceneEvent_Text(type, cutscene);
    case kKovanEventCutToCamera: return new Kovan_CutsceneEvent_CutToCamera(type, cutscene);
    case kKovanEventAttachmentSet: return new Kovan_CutsceneEvent_AttachmentSet(type, cutscene);
    case kKovanEventHideActor:
    case kKovanEventShowActor: return new Kovan_CutsceneEvent_Visibility(type, cutscene);
    case kKovanEventCameraShake: return new Kovan_CutsceneEvent_CameraShake(type, cutscene);
    case kKovanEventActorOpacity: return new Kovan_CutsceneEvent_ActorOpacity(type, cutscene);
    case kKovanEventFreeLookLimits: return new Kovan_CutsceneEvent_FreeLookLimits(type, cutscene);
    case kKovanEventMenuPage: return new Kovan_CutsceneEvent_MenuPage(type, cutscene);
    case kKovanEventConsoleVariable: return new Kovan_CutsceneEvent_ConsoleVariable(type, cutscene);
    case kKovanEventPostEffect: return new Kovan_CutsceneEvent_PostEffect(type, cutscene);
    case kKovanEventMixerPreset: return new Kovan_CutsceneEvent_MixerPreset(type, cutscene);
    default: return nullptr;
  }
}

bool Kovan_CutsceneEvent_IsPostEffectSaved() { return g_bPostEffectSaved; }
void Kovan_CutsceneEvent_ResetPostEffect() {
  g_bPostEffectSaved = false;
  std::memset(g_auSavedPostEffect, 0, sizeof(g_auSavedPostEffect));
}

// --- Base ------------------------------------------------------------------------------

Kovan_CutsceneActor* Kovan_CutsceneEvent::ResolveActor(const char* name) const {
  return name != nullptr && name[0] != 0 && m_pxCutscene != nullptr ? m_pxCutscene->FindActorByName(name) : nullptr;
}

void Kovan_CutsceneEvent::SetTargetName(const char* name) {
  m_xTargetName.Assign(name);
  m_pxTarget = ResolveActor(name);
}

void Kovan_CutsceneEvent::SetCondition(const char* actorName, uint32_t mask) {
  m_xConditionName.Assign(actorName);
  // Process looks at this pointer, not at the name, so a name that matches no actor makes the
  // event an ordinary timed one.
  m_pxCondition = ResolveActor(actorName);
  m_uConditionMask = mask;
}

void Kovan_CutsceneEvent::Reset() {
  m_bFired = false;
  m_fFireTime = m_fTime;
}

void Kovan_CutsceneEvent::BaseFire(Kovan_Cutscene& cutscene) {
  // For a conditional event m_fTime is the interval before it may fire again. With 2 seconds, a
  // firing at 10 sets the fire time to 12, and Update re-arms the event once the time has passed
  // 12.
  if (m_pxCondition != nullptr) m_fFireTime = cutscene.GetTime() + m_fTime;
  m_bFired = true;
}

void Kovan_CutsceneEvent::Fire(Kovan_Cutscene& cutscene) { BaseFire(cutscene); }

void Kovan_CutsceneEvent::Update(Kovan_Cutscene& cutscene) {
  if (m_pxCondition != nullptr && cutscene.GetTime() > m_fFireTime) m_bFired = false;
}

void Kovan_CutsceneEvent::Process(Kovan_Cutscene& cutscene) {
  if (m_bFired) {
    Update(cutscene);
    return;
  }
  if (m_pxCondition != nullptr) {
    // A conditional event is due as soon as one bit of the mask is set in the actor's animation
    // bits. m_bFired is left to BaseFire here, so a Fire that does not call it runs again on the
    // next Process while the bits match.
    if ((m_pxCondition->GetAnimationBits() & m_uConditionMask) == 0) return;
  } else {
    if (cutscene.GetTime() < m_fFireTime) return;
    // Set before Fire, so that the loop event can clear it again for itself while it runs.
    m_bFired = true;
  }
  // Variants count from 1, and 0 means no variant. Variant 3 with a mask of 4 is on, since 4
  // shifted right by 2 leaves bit 0 set. A number outside 1 to 32 is off, and testing that first
  // keeps the shift within the word.
  const bool variantOff =
      m_iVariant != 0 && (m_iVariant < 1 || m_iVariant > 32 || ((cutscene.GetVariantMask() >> (m_iVariant - 1)) & 1u) == 0);
  const bool suppressed = ((m_uFlags & kKovanEventSkipWhenSeeking) != 0 && cutscene.IsSeeking()) ||
                          (m_uFlags & kKovanEventDisabled) != 0 || variantOff;
  if (!suppressed) {
    Fire(cutscene);
    return;
  }
  // A suppressed event is used up just like a fired one, so enabling its variant later does not
  // make it catch up.
  if (m_pxCondition != nullptr) m_fFireTime = cutscene.GetTime() + m_fTime;
  m_bFired = true;
}

void Kovan_CutsceneEvent::Write(Kovan_CutsceneOut& out) const {
  if (FormWord() >= 0) out.U32(static_cast<uint32_t>(FormWord()));
  out.Text(m_xTargetName).I32(m_iReserved).Text(m_xConditionName).U32(m_uConditionMask).U32(m_uFlags).I32(m_iVariant);
  // The length of an extra block that is empty here; ReadCommon reads it and skips that many
  // bytes.
  out.U32(0);
  WriteTypeFields(out);
}

size_t Kovan_CutsceneEvent::GetWriteSize() const {
  // Runs the real Write against a counting sink, so the size follows any change of the fields by
  // itself.
  Kovan_CutsceneOut out = Kovan_CutsceneOut::Counting();
  Write(out);
  return out.Written() + kKovanCtevHeaderBytes;
}

void Kovan_CutsceneEvent::WriteToMemory(uint8_t** cursor) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToMemory(cursor);
  Write(out);
}

void Kovan_CutsceneEvent::Write(Kovan_Stream& stream) const {
  Kovan_CutsceneOut out = Kovan_CutsceneOut::ToStream(stream);
  Write(out);
}

void Kovan_CutsceneEvent::ReadCommon(Kovan_CutsceneIn& in) {
  const int32_t version = in.Version();
  in.Text(m_xTargetName);
  if (version > 3) m_iReserved = in.I32();
  if (version > 7) {
    in.Text(m_xConditionName);
    m_uConditionMask = in.U32();
  }
  if (version > 9) m_uFlags = in.U32();
  if (version > 10) m_iVariant = in.I32();
  if (version >= 9) in.Skip(in.U32());
  // The actors have to be in the cutscene before its events are read, or both pointers stay null.
  m_pxTarget = ResolveActor(m_xTargetName.Text());
  m_pxCondition = ResolveActor(m_xConditionName.Text());
}

bool Kovan_CutsceneEvent::ReadFromFile(Kovan_CutsceneIn& in) {
  if (FormWord() >= 0) {
    m_uForm = in.U32();
    if (!in.Ok()) return in.Finish();
    // A form this reader does not know: nothing more is read.
    if (!AcceptsForm(m_uForm)) return true;
  }
  ReadCommon(in);
  if (!in.Ok()) return in.Finish();
  return ReadTypeFields(in) && in.Finish();
}

// --- 0 and 3: animations ---------------------------------------------------------------

void Kovan_CutsceneEvent_PlayAnimation::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.U32(m_uPlayFlags).F32(m_fBlend).I32(m_iAnimation).F32(m_fStartFraction).F32(m_fEndFraction).F32(m_fStartOffset);
}

bool Kovan_CutsceneEvent_PlayAnimation::ReadTypeFields(Kovan_CutsceneIn& in) {
  const int32_t version = in.Version();
  if (version > 4) {
    m_uPlayFlags = in.U32();
    m_fBlend = in.F32();
    m_iAnimation = in.I32();
  } else {
    m_uPlayFlags = in.U32();
    Kovan_String name;
    Kovan_String path;
    in.Text(name);
    if (version > 1) m_fBlend = in.F32();
    if (version > 2) in.Text(path);
    // Checked before the pools are touched, so a cut-off file adds no entries.
    if (!in.Ok()) return in.Finish();
    // Old events carried their texts; they move into the cutscene's pools.
    m_iAnimation = m_pxCutscene->Pool(kKovanPoolAnimationNames).Add(name.Text());
    // The path goes in even when the version has none: ReleaseResources removes both texts by the
    // one index, so the two pools have to grow in step.
    m_pxCutscene->Pool(kKovanPoolAnimationPaths).Add(path.Text());
  }
  if (version > 6) {
    m_fStartFraction = in.F32();
    m_fEndFraction = in.F32();
  }
  if (version > 12) m_fStartOffset = in.F32();
  return true;
}

void Kovan_CutsceneEvent_PlayAnimation::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  if (Kovan_CutsceneCharacter* character = AsCharacter(GetTarget())) {
    if (m_iAnimation < 0) return;
    if ((m_uPlayFlags & kRangeFlag) != 0) {
      character->PlayAnimationRange(m_iAnimation, GetFireTime(), m_fStartFraction, m_fEndFraction,
                                    m_uPlayFlags & kPlayFlagsMask, m_fBlend, m_fStartOffset);
    } else {
      character->PlayAnimationByIndex(m_iAnimation, GetFireTime(), m_uPlayFlags & kPlayFlagsMask, m_fBlend, m_fStartOffset);
    }
    // Set both ways on each start, so an animation without bit 30 clears what an earlier one set.
    character->SetNoRootMotion((m_uPlayFlags & kNoRootMotionFlag) != 0);
  } else if (Kovan_CutsceneCamera* camera = AsCamera(GetTarget())) {
    camera->PlayCameraAnimation(m_iAnimation, GetFireTime(), m_uPlayFlags);
  }
}

bool Kovan_CutsceneEvent_PlayAnimation::LoadResources() {
  Kovan_CutsceneActor* target = GetTarget();
  // An event without a target has nothing to load and counts as loaded.
  return target == nullptr || target->LoadAnimation(m_iAnimation, m_iAnimation);
}

void Kovan_CutsceneEvent_PlayAnimation::ReleaseResources(Kovan_Cutscene& cutscene) {
  if (m_iAnimation >= 0) {
    cutscene.Pool(kKovanPoolAnimationNames).Remove(m_iAnimation);
    cutscene.Pool(kKovanPoolAnimationPaths).Remove(m_iAnimation);
  }
  // A second call then removes nothing, and Fire starts nothing on a character.
  m_iAnimation = -1;
}

void Kovan_CutsceneEvent_PlayLayer::WriteTypeFields(Kovan_CutsceneOut& out) const {
  Kovan_CutsceneEvent_PlayAnimation::WriteTypeFields(out);
  out.F32(m_fWeight).F32(m_fDuration);
}

bool Kovan_CutsceneEvent_PlayLayer::ReadTypeFields(Kovan_CutsceneIn& in) {
  if (!Kovan_CutsceneEvent_PlayAnimation::ReadTypeFields(in)) return false;
  m_fWeight = in.F32();
  m_fDuration = in.F32();
  return true;
}

void Kovan_CutsceneEvent_PlayLayer::Reset() {
  Kovan_CutsceneEvent::Reset();
  // Forgets the handle without stopping the layer; Stop has to run first if one still plays.
  m_iHandle = -1;
}

void Kovan_CutsceneEvent_PlayLayer::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  Kovan_CutsceneCharacter* character = AsCharacter(GetTarget());
  if (character == nullptr || m_iAnimation < 0) return;
  // Without a duration nothing here will end the layer, so unless bit 0 is set it is started as a
  // one-shot.
  const bool oneShot = m_fDuration == 0.0f && (m_uPlayFlags & 1u) == 0;
  // The range call also drops bit 0 from the flags; the plain call keeps it.
  const int32_t handle =
      (m_uPlayFlags & kRangeFlag) != 0
          ? character->PlayLayerRange(m_iAnimation, GetFireTime(), m_fStartFraction, m_fEndFraction,
                                      m_uPlayFlags & 0x3FFFFFFEu, m_fWeight, m_fBlend, oneShot, m_fStartOffset)
          : character->PlayLayer(m_iAnimation, GetFireTime(), m_uPlayFlags & kPlayFlagsMask, m_fWeight, m_fBlend, oneShot,
                                 m_fStartOffset);
  // The handle is kept only for layers that Update has to end. A layer fired at 3 with a duration
  // of 2 is stopped at the first update at or after 5.
  if (m_fDuration != 0.0f) m_iHandle = handle;
}

void Kovan_CutsceneEvent_PlayLayer::StopLayer() {
  if (Kovan_CutsceneCharacter* character = AsCharacter(GetTarget())) character->StopLayer(m_iHandle);
  m_iHandle = -1;
}

void Kovan_CutsceneEvent_PlayLayer::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  if (m_iHandle >= 0 && cutscene.GetTime() >= GetFireTime() + m_fDuration) StopLayer();
}

void Kovan_CutsceneEvent_PlayLayer::Stop() {
  if (m_iHandle >= 0) StopLayer();
}

// --- 1 time scale ----------------------------------------------------------------------

void Kovan_CutsceneEvent_TimeScale::WriteTypeFields(Kovan_CutsceneOut& out) const { out.F32(m_fScale); }

bool Kovan_CutsceneEvent_TimeScale::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_fScale = in.F32();
  return true;
}

void Kovan_CutsceneEvent_TimeScale::Reset() {
  Kovan_CutsceneEvent::Reset();
  // The stored scale: the clock answers 0 while paused, which must not come back at Stop.
  m_fSavedScale = *Kovan_Time_GetTimeScaleStorage();
}

void Kovan_CutsceneEvent_TimeScale::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  Kovan_Time_SetTimeScale(m_fScale);
}

// Sets the scale found at Reset, whether or not the event fired.
void Kovan_CutsceneEvent_TimeScale::Stop() { Kovan_Time_SetTimeScale(m_fSavedScale); }

// --- 2 field of view -------------------------------------------------------------------

void Kovan_CutsceneEvent_FieldOfView::WriteTypeFields(Kovan_CutsceneOut& out) const { out.F32(m_fDuration).F32(m_fTarget); }

bool Kovan_CutsceneEvent_FieldOfView::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_fDuration = in.F32();
  m_fTarget = in.F32();
  return true;
}

void Kovan_CutsceneEvent_FieldOfView::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  if (!GetTargetName().IsEmpty()) {
    const Kovan_CutsceneCamera* camera = AsCamera(GetTarget());
    // The blend starts from the current angle, converted to degrees. With no camera to ask, start
    // and target are equal and the blend holds still.
    m_fStart = camera != nullptr ? camera->GetFov() / kDegrees : m_fTarget;
  } else {
    const Kovan_RenderCamera* render = Kovan_RenderCamera_GetCurrent();
    // The render camera stores half the angle in radians, so it is doubled before the conversion:
    // 0.5236 gives about 60 degrees.
    m_fStart = render != nullptr ? 2.0f * render->m_fHorizontalHalfAngle / kDegrees : m_fTarget;
  }
  m_bDone = false;
  Update(cutscene);
}

void Kovan_CutsceneEvent_FieldOfView::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  // m_bDone is left alone while cameras are suppressed, so the angle can still be applied once the
  // suppression ends.
  if (m_bDone || Kovan_Cutscene_IsCameraSuppressed()) return;
  const float elapsed = cutscene.GetTime() - GetFireTime();
  float degrees = m_fTarget;
  if (elapsed >= m_fDuration) {
    m_bDone = true;
  } else {
    // From 60 to 40 over 2 seconds, an elapsed time of 0.5 gives 60 + 0.25 * -20 = 55.
    degrees = m_fStart + elapsed / m_fDuration * (m_fTarget - m_fStart);
  }
  if (!GetTargetName().IsEmpty()) {
    if (Kovan_CutsceneCamera* camera = AsCamera(GetTarget())) camera->SetFov(degrees * kDegrees);
    return;
  }
  // Without a target name the angle goes to every camera of the cutscene; a name that matches no
  // camera changes nothing.
  for (auto& actor : cutscene.Actors()) {
    if (Kovan_CutsceneCamera* camera = AsCamera(actor.get())) camera->SetFov(degrees * kDegrees);
  }
}

// --- 4 trigger event -------------------------------------------------------------------

void Kovan_CutsceneEvent_Trigger::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uTrigger); }

bool Kovan_CutsceneEvent_Trigger::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uTrigger = static_cast<uint16_t>(in.U32() & 0xFFFFu);
  return true;
}

void Kovan_CutsceneEvent_Trigger::Fire(Kovan_Cutscene& cutscene) {
  // Triggers belong to the server; clients that play the same cutscene only mark the event as
  // fired, as does a silent seek.
  if (m_uTrigger != 0xFFFF && Services().IsServer() && !cutscene.IsSilentSeek()) {
    // During a seek the lateness is passed along as a negative number: an event at 3, with the
    // cutscene time at 5, passes -2.
    Services().FireTriggerEvent(m_uTrigger, 999, cutscene.IsSeeking() ? GetTime() - cutscene.GetTime() : 0.0f);
  }
  BaseFire(cutscene);
}

void Kovan_CutsceneEvent_Trigger::ReleaseResources(Kovan_Cutscene&) {
  if (m_uTrigger != 0xFFFF) Services().DeleteTriggerEvent(m_uTrigger);
  // Marks the event as having no trigger, so a second release deletes nothing.
  m_uTrigger = 0xFFFF;
}

// --- 5 loop ------------------------------------------------------------------------------

void Kovan_CutsceneEvent_Loop::WriteTypeFields(Kovan_CutsceneOut& out) const { out.F32(m_fLength).I32(m_iStartEvent); }

bool Kovan_CutsceneEvent_Loop::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_fLength = in.F32();
  if (in.Version() >= 6) m_iStartEvent = in.I32();
  return true;
}

void Kovan_CutsceneEvent_Loop::Fire(Kovan_Cutscene& cutscene) {
  auto& events = cutscene.Events();
  // b is where the repeated stretch begins: the time of the start event when there is one,
  // otherwise the loop's own time less its length.
  float b = GetTime() - m_fLength;
  if (m_iStartEvent >= 0 && static_cast<size_t>(m_iStartEvent) < events.size() && events[static_cast<size_t>(m_iStartEvent)]) {
    b = events[static_cast<size_t>(m_iStartEvent)]->GetTime();
    m_fLength = std::max(GetTime() - b, 0.0f);
  }
  const float length = GetTime() - b;
  if (length == 0.0f) return;
  // a is the loop end nearest to the current time. With the event at 10, a length of 4 and a
  // current time of 14.1, 4.1 / 4 rounds to 1 and a is 14.
  float a = GetTime() + length * std::nearbyint((cutscene.GetTime() - GetTime()) / length);
  if (cutscene.GetTime() >= a + length) a += length;
  for (auto& event : events) {
    if (!event || event->GetTime() < b) continue;
    if (GetTarget() != nullptr && event->GetTarget() != GetTarget()) continue;
    // The loop event is not before b either, so it is re-armed with the rest. In the example b is
    // 6: an event at 7 gets 7 + 14 - 6 = 15, and the loop itself gets 18.
    event->SetFired(false);
    // From the event's own time: adding to the fire time a shift that already counts
    // the earlier rounds would push each round a further period away.
    event->SetFireTime(event->GetTime() + a - b);
  }
}

// --- 6, 7, 11 and 19: attachments --------------------------------------------------------

void Kovan_CutsceneEvent_AttachmentSwitch::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uTag); }

bool Kovan_CutsceneEvent_AttachmentSwitch::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uTag = in.U32();
  return true;
}

void Kovan_CutsceneEvent_AttachmentSwitch::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  Kovan_CutsceneModelActor* actor = AsModelActor(GetTarget());
  if (actor == nullptr || m_uTag == 0) return;
  // A restart passes both tests, switching the attachment off and then on.
  if (GetType() != kKovanEventAttachmentOn) actor->SetAttachmentActive(m_uTag, false);
  if (GetType() != kKovanEventAttachmentOff) actor->SetAttachmentActive(m_uTag, true);
}

void Kovan_CutsceneEvent_AttachmentSet::WriteTypeFields(Kovan_CutsceneOut& out) const {
  uint32_t count = 0;
  // Pairs with mode 0 are not written, so they have to be left out of the count as well.
  for (const Pair& pair : m_axPairs) count += pair.m_uMode != 0 ? 1u : 0u;
  out.U32(count);
  for (const Pair& pair : m_axPairs) {
    if (pair.m_uMode != 0) out.U32(pair.m_uTag).U32(pair.m_uMode);
  }
}

bool Kovan_CutsceneEvent_AttachmentSet::ReadTypeFields(Kovan_CutsceneIn& in) {
  const uint32_t count = in.U32();
  if (!in.Ok()) return in.Finish();
  // The count comes from the file, so it is checked against 8 bytes per pair before memory is
  // taken for it.
  if (!in.Holds(count, 8, "attachment pairs")) return false;
  m_axPairs.resize(count);
  for (Pair& pair : m_axPairs) {
    pair.m_uTag = in.U32();
    pair.m_uMode = in.U32();
  }
  return true;
}

void Kovan_CutsceneEvent_AttachmentSet::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  Kovan_CutsceneModelActor* actor = AsModelActor(GetTarget());
  if (actor == nullptr) return;
  for (const Pair& pair : m_axPairs) {
    if (pair.m_uMode < 1 || pair.m_uMode > 3) continue;
    // Mode 1 switches on, mode 2 off, and mode 3 first off and then on.
    if (pair.m_uMode != 1) actor->SetAttachmentActive(pair.m_uTag, false);
    if (pair.m_uMode != 2) actor->SetAttachmentActive(pair.m_uTag, true);
  }
}

// --- 9 beam ------------------------------------------------------------------------------

void Kovan_CutsceneEvent_Beam::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.Vector(m_xStart).Vector(m_xEnd).U32(m_xBeam.m_uTileHash);
  for (float value : m_xBeam.m_afValues) out.F32(value);
  out.F32(m_fDuration);
  for (float value : m_xBeam.m_afMoreValues) out.F32(value);
}

bool Kovan_CutsceneEvent_Beam::ReadTypeFields(Kovan_CutsceneIn& in) {
  in.Vector(m_xStart);
  in.Vector(m_xEnd);
  m_xBeam.m_uTileHash = in.U32();
  for (float& value : m_xBeam.m_afValues) value = in.F32();
  m_fDuration = in.F32();
  for (float& value : m_xBeam.m_afMoreValues) value = in.F32();
  return true;
}

void Kovan_CutsceneEvent_Beam::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  // A beam without a duration is not spawned, which also keeps the reciprocal below finite.
  if (m_fDuration == 0.0f) return;
  m_xBeam.m_fReciprocalDuration = 1.0f / m_fDuration;
  m_xBeam.m_iTileIndex = Services().TextureTileIndex(m_xBeam.m_uTileHash);
  m_iHandle = Services().SpawnBeam(m_xStart, m_xEnd, m_xBeam);
  // Counting from the event's time rather than the current one makes the Update below advance the
  // beam by however late the event fired.
  m_fLastAdvance = GetTime();
  Update(cutscene);
}

void Kovan_CutsceneEvent_Beam::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  // The time of the last advance is compared, so the step that crosses the end is still made and
  // later ones are not.
  if (m_iHandle < 0 || m_fLastAdvance >= GetTime() + m_fDuration) return;
  Services().AdvanceBeam(m_iHandle, cutscene.GetTime() - m_fLastAdvance);
  m_fLastAdvance = cutscene.GetTime();
}

void Kovan_CutsceneEvent_Beam::Stop() {
  if (m_iHandle >= 0) Services().ReleaseBeam(m_iHandle);
  m_iHandle = -1;
}

// --- 10 screen fade ----------------------------------------------------------------------

void Kovan_CutsceneEvent_ScreenFade::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.F32(m_afColour[0]).F32(m_afColour[1]).F32(m_afColour[2]).F32(m_fDuration).U32(m_uFadeFlags);
}

bool Kovan_CutsceneEvent_ScreenFade::ReadTypeFields(Kovan_CutsceneIn& in) {
  for (float& c : m_afColour) c = in.F32();
  m_fDuration = in.F32();
  m_uFadeFlags = in.U32();
  return true;
}

void Kovan_CutsceneEvent_ScreenFade::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  // The alpha byte is full and the three channels follow at shifts 16, 8 and 0. A colour of 1, 0.5
  // and 0 gives 255, 128 and 0, so the word is 0xFFFF8000.
  uint32_t argb = 0xFF000000u;
  for (int32_t i = 0; i < 3; ++i) {
    const auto channel = static_cast<uint32_t>(std::lround(std::clamp(m_afColour[i], 0.0f, 1.0f) * 255.0f));
    argb |= channel << (16 - 8 * i);
  }
  float fade = m_fDuration;
  // A seek past the start shortens the fade by the part already gone: 2 seconds from 4, with the
  // time at 5, leaves 1.
  if (cutscene.IsSeeking()) fade = std::max(fade - (cutscene.GetTime() - GetTime()), 0.0f);
  if (cutscene.IsSeeking() && cutscene.IsSilentSeek() && fade == 0.0f) return;
  Services().StopScreenFade();
  Services().StartScreenFade((m_uFadeFlags & 1u) != 0 ? 1 : 2, fade, argb);
}

void Kovan_CutsceneEvent_ScreenFade::Stop() {
  // A fade without the flag of value 2 is left as it is when the event stops.
  if ((m_uFadeFlags & 2u) != 0) Services().StopScreenFade();
}

// --- 14 shader state, 15 subtitle, 16 text, 18 look-at -------------------------------

void Kovan_CutsceneEvent_ShaderState::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.I32(m_iState).F32(m_fSpeed).U32(m_uStateFlags);
}

bool Kovan_CutsceneEvent_ShaderState::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_iState = in.I32();
  m_fSpeed = in.F32();
  m_uStateFlags = in.U32();
  return true;
}

void Kovan_CutsceneEvent_ShaderState::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  if (Kovan_CutsceneCharacter* character = AsCharacter(GetTarget())) character->SetShaderState(m_iState, m_fSpeed, m_uStateFlags);
}

void Kovan_CutsceneEvent_Subtitle::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uKey).F32(m_fDuration); }

bool Kovan_CutsceneEvent_Subtitle::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uKey = in.U32();
  m_fDuration = in.F32();
  return true;
}

void Kovan_CutsceneEvent_Subtitle::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  float end = cutscene.GetDuration();
  for (auto& event : cutscene.Events()) {
    // The search stops at the first later subtitle in list order, which is the next one on screen
    // as long as the events are sorted by time.
    if (event && event->GetType() == kKovanEventSubtitle && event->GetTime() > GetTime()) {
      end = event->GetTime();
      break;
    }
  }
  // At 2 with a duration of 4 and the next subtitle at 5, the end is 5; with a duration of 2 it is
  // 4. A duration of 0 leaves the text up until the next subtitle or the end of the cutscene.
  if (m_fDuration != 0.0f) end = std::min(end, GetTime() + m_fDuration);
  cutscene.SetSubtitle(m_uKey, end);
}

void Kovan_CutsceneEvent_Text::WriteTypeFields(Kovan_CutsceneOut& out) const { out.Text(m_xText); }

bool Kovan_CutsceneEvent_Text::ReadTypeFields(Kovan_CutsceneIn& in) {
  in.Text(m_xText);
  return true;
}

void Kovan_CutsceneEvent_Text::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  // Plain text events do nothing but mark themselves as fired.
  if (GetType() != kKovanEventLookAt) return;
  if (Kovan_CutsceneCamera* camera = AsCamera(GetTarget())) camera->SetLookAtByName(m_xText.Text());
}

// --- 13, 17, 20, 21, 22 ------------------------------------------------------------------

void Kovan_CutsceneEvent_CutToCamera::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  // A target that is not a camera leaves the active camera as it is.
  if (AsCamera(GetTarget()) != nullptr) cutscene.SetActiveCamera(GetTarget());
}

void Kovan_CutsceneEvent_Visibility::Fire(Kovan_Cutscene&) {
  Kovan_CutsceneModelActor* actor = AsModelActor(GetTarget());
  if (actor == nullptr) return;
  // Only the hidden bit changes; the other character flags are read first and written back.
  const uint32_t flags = actor->GetCharacterFlags();
  actor->SetCharacterFlags(GetType() == kKovanEventHideActor ? flags | kKovanCharacterHidden : flags & ~kKovanCharacterHidden);
}

void Kovan_CutsceneEvent_CameraShake::WriteTypeFields(Kovan_CutsceneOut& out) const {
  m_xShake.Write(out);
  out.F32(m_fBlend);
}

bool Kovan_CutsceneEvent_CameraShake::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_xShake.Read(in);
  m_fBlend = in.F32();
  return true;
}

void Kovan_CutsceneEvent_CameraShake::Fire(Kovan_Cutscene&) {
  if (Kovan_CutsceneCamera* camera = AsCamera(GetTarget())) camera->StartShake(m_xShake, m_fBlend);
}

// --- 23 actor opacity --------------------------------------------------------------------

Kovan_CutsceneEvent_ActorOpacity::Kovan_CutsceneEvent_ActorOpacity(int32_t type, Kovan_Cutscene* cutscene)
    : Kovan_CutsceneEvent(type, cutscene) {
  m_xCurve.InitRamp(8, 0.0f, 1.0f, 0.0f, 1.0f);
}

void Kovan_CutsceneEvent_ActorOpacity::WriteTypeFields(Kovan_CutsceneOut& out) const { out.F32(m_fDuration).Curve(m_xCurve); }

bool Kovan_CutsceneEvent_ActorOpacity::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_fDuration = in.F32();
  if (!in.Ok()) return in.Finish();
  if (!m_xCurve.Read(in.Stream())) return in.Refuse("the opacity curve is broken");
  return true;
}

// Mean of the curve by the trapezoid rule, taking the samples as evenly spaced. Samples 0, 1 and 1
// add up to 0.5 + 1 = 1.5, and over 2 intervals the mean is 0.75. One sample stands for itself,
// and with none the curve is evaluated at 0.
float Kovan_CutsceneEvent_ActorOpacity::Average() const {
  const uint32_t n = m_xCurve.GetSampleCount();
  const float* s = m_xCurve.GetSamples();
  if (n == 0 || s == nullptr) return m_xCurve.Evaluate(0.0f);
  if (n == 1) return s[0];
  float sum = 0.0f;
  for (uint32_t i = 0; i + 1 < n; ++i) sum += 0.5f * (s[i] + s[i + 1]);
  return sum / static_cast<float>(n - 1);
}

void Kovan_CutsceneEvent_ActorOpacity::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  // With no duration there is nothing to run through, so the curve collapses to its mean.
  if (GetTarget() != nullptr && m_fDuration == 0.0f) GetTarget()->SetOpacity(Average());
}

void Kovan_CutsceneEvent_ActorOpacity::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  const float elapsed = cutscene.GetTime() - GetTime();
  // After the end nothing is written, so this event leaves the actor at the last opacity set
  // within the duration.
  if (GetTarget() != nullptr && m_fDuration > 0.0f && elapsed <= m_fDuration) {
    GetTarget()->SetOpacity(m_xCurve.Evaluate(elapsed / m_fDuration));
  }
}

// --- 24 free-look limits -----------------------------------------------------------------

void Kovan_CutsceneEvent_FreeLookLimits::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.F32(m_fPitch).F32(m_fYaw).F32(m_fDuration);
}

bool Kovan_CutsceneEvent_FreeLookLimits::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_fPitch = in.F32();
  m_fYaw = in.F32();
  m_fDuration = in.F32();
  return true;
}

void Kovan_CutsceneEvent_FreeLookLimits::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  Kovan_CutsceneCamera* camera = AsCamera(GetTarget());
  if (camera == nullptr) return;
  if (m_fDuration != 0.0f) {
    m_fSavedPitch = camera->GetPitchLimit();
    m_fSavedYaw = camera->GetYawLimit();
  } else {
    camera->SetLimits(m_fPitch, m_fYaw);
  }
}

void Kovan_CutsceneEvent_FreeLookLimits::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  Kovan_CutsceneCamera* camera = AsCamera(GetTarget());
  if (camera == nullptr) return;
  const float elapsed = cutscene.GetTime() - GetTime();
  if (m_fDuration > 0.0f && elapsed <= m_fDuration) {
    const float f = elapsed / m_fDuration;
    // Returns the saved value untouched at f of 0 or when both agree, without rounding. From 10 to
    // 30 at f of 0.25 the result is 7.5 + 7.5 = 15.
    auto blend = [f](float saved, float value) { return f == 0.0f || saved == value ? saved : saved * (1.0f - f) + value * f; };
    camera->SetLimits(blend(m_fSavedPitch, m_fPitch), blend(m_fSavedYaw, m_fYaw));
    return;
  }
  camera->SetLimits(m_fPitch, m_fYaw);
  SetFired(false);
}

// --- 25 menu page ------------------------------------------------------------------------

void Kovan_CutsceneEvent_MenuPage::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uPage).F32(m_fDuration); }

bool Kovan_CutsceneEvent_MenuPage::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uPage = in.U32();
  m_fDuration = in.F32();
  return true;
}

bool Kovan_CutsceneEvent_MenuPage::Showing(const Kovan_Cutscene& cutscene) const {
  // The end is exclusive, and a page that the services do not have is never drawn or advanced.
  return cutscene.GetTime() < GetTime() + m_fDuration && Services().HasMenuPage(m_uPage);
}

void Kovan_CutsceneEvent_MenuPage::Fire(Kovan_Cutscene& cutscene) {
  if (!Showing(cutscene)) return;
  m_fLastAdvance = GetTime();
  Services().AdvanceMenuPage(m_uPage, cutscene.GetTime() - GetTime());
  Services().DrawMenuPage(m_uPage);
}

void Kovan_CutsceneEvent_MenuPage::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  if (!Showing(cutscene)) return;
  Services().AdvanceMenuPage(m_uPage, cutscene.GetTime() - m_fLastAdvance);
  m_fLastAdvance = cutscene.GetTime();
}

void Kovan_CutsceneEvent_MenuPage::Animate(Kovan_Cutscene& cutscene) {
  if (Showing(cutscene)) Services().DrawMenuPage(m_uPage);
}

// --- 26 console variable -----------------------------------------------------------------

void Kovan_CutsceneEvent_ConsoleVariable::SetVariable(const char* name, const char* value) {
  m_xVariable.Assign(name);
  // The services are asked by hash, so it has to change with the name.
  m_uVariableHash = Kovan_Hash_NameNoCase(name);
  m_xValue.Assign(value);
}

void Kovan_CutsceneEvent_ConsoleVariable::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.Text(m_xValue).U32(m_uReferenceForm);
  // A reference to no variable is stored as an empty name.
  Kovan_String empty;
  empty.Init("");
  out.Text(m_xVariable.EqualsNoCase(" *None* ") || m_xVariable.Text() == nullptr ? empty : m_xVariable);
}

bool Kovan_CutsceneEvent_ConsoleVariable::ReadTypeFields(Kovan_CutsceneIn& in) {
  in.Text(m_xValue);
  m_uReferenceForm = in.U32();
  in.Text(m_xVariable);
  m_uVariableHash = Kovan_Hash_NameNoCase(m_xVariable.Text());
  return true;
}

void Kovan_CutsceneEvent_ConsoleVariable::Reset() {
  Kovan_CutsceneEvent::Reset();
  m_xSaved = {};
  // The type is limited to the three that Fire can parse; anything else falls back to an empty
  // value.
  if (!Services().GetConsoleVariable(m_uVariableHash, &m_xSaved) || m_xSaved.m_iType < 0 || m_xSaved.m_iType > 2) {
    m_xSaved = {};
  }
}

void Kovan_CutsceneEvent_ConsoleVariable::Fire(Kovan_Cutscene&) {
  // Starts as a copy of the saved value, so the type carries over and only the parsed field
  // differs. A text that does not parse leaves the variable alone.
  Kovan_CutsceneVariableValue value = m_xSaved;
  const char* text = m_xValue.TextOrEmpty();
  bool parsed = false;
  switch (m_xSaved.m_iType) {
    case 0: {
      uint8_t on = 0;
      parsed = Kovan_Text_ParseBool(text, &on);
      value.m_bBool = on != 0;
      break;
    }
    case 1: parsed = Kovan_Text_ParseInt(text, &value.m_iInt, false); break;
    case 2: parsed = Kovan_Text_ParseFloat(text, &value.m_fFloat); break;
    default: break;
  }
  if (parsed) Services().SetConsoleVariable(m_uVariableHash, value);
}

void Kovan_CutsceneEvent_ConsoleVariable::Stop() {
  if (m_xSaved.m_iType >= 0) Services().SetConsoleVariable(m_uVariableHash, m_xSaved);
}

// --- 27 post effect ------------------------------------------------------------------------

namespace {

// Where the file's values go in the block: floats of the first part, then the second.
constexpr int32_t kFirstWords[] = {5, 10, 4, 7, 6, 8};
constexpr int32_t kSecondFloats[] = {12, 13, 14};
// Byte offsets into the block: 44 and 45 both lie in word 11, which is why the two lists do not
// name that word.
constexpr size_t kEnableA = 44;
constexpr size_t kEnableB = 45;

uint8_t BlockByte(const uint32_t* block, size_t offset) { return reinterpret_cast<const uint8_t*>(block)[offset]; }
void SetBlockByte(uint32_t* block, size_t offset, uint8_t value) { reinterpret_cast<uint8_t*>(block)[offset] = value; }

}  // namespace

void Kovan_CutsceneEvent_PostEffect::WriteTypeFields(Kovan_CutsceneOut& out) const {
  out.F32(m_fDuration).U8(BlockByte(m_auBlock, kEnableA));
  for (int32_t word : kFirstWords) out.U32(m_auBlock[word]);
  out.U32(m_auBlock[9]).U8(BlockByte(m_auBlock, kEnableB));
  for (int32_t word : kSecondFloats) out.U32(m_auBlock[word]);
  out.U32(m_auBlock[15]).U32(m_auBlock[16]);
}

bool Kovan_CutsceneEvent_PostEffect::ReadTypeFields(Kovan_CutsceneIn& in) {
  // Cleared first, because form 0 stops after the first six words and form 1 after word 9; what
  // the file lacks stays zero.
  std::memset(m_auBlock, 0, sizeof(m_auBlock));
  m_fDuration = in.F32();
  SetBlockByte(m_auBlock, kEnableA, in.U8());
  for (int32_t word : kFirstWords) m_auBlock[word] = in.U32();
  if (m_uForm > 0) m_auBlock[9] = in.U32();
  if (m_uForm >= 2) {
    SetBlockByte(m_auBlock, kEnableB, in.U8());
    for (int32_t word : kSecondFloats) m_auBlock[word] = in.U32();
    m_auBlock[15] = in.U32();
    m_auBlock[16] = in.U32();
  }
  return true;
}

void Kovan_CutsceneEvent_PostEffect::Fire(Kovan_Cutscene& cutscene) {
  if (cutscene.GetTime() >= GetTime() + m_fDuration) return;
  // Only the first override saves the block; a second one that fires meanwhile would otherwise
  // save the first one's values as the original.
  if (!g_bPostEffectSaved) {
    Services().GetPostEffectBlock(g_auSavedPostEffect);
    g_bPostEffectSaved = true;
  }
  Services().SetPostEffectBlock(m_auBlock);
}

void Kovan_CutsceneEvent_PostEffect::Restore() {
  Services().SetPostEffectBlock(g_auSavedPostEffect);
  // Lets the next override save the block afresh, and keeps Stop from restoring twice.
  g_bPostEffectSaved = false;
}

void Kovan_CutsceneEvent_PostEffect::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  if (g_bPostEffectSaved && cutscene.GetTime() > GetTime() + m_fDuration) Restore();
}

void Kovan_CutsceneEvent_PostEffect::Stop() {
  if (g_bPostEffectSaved) Restore();
}

// --- 29 mixer preset -----------------------------------------------------------------------

void Kovan_CutsceneEvent_MixerPreset::WriteTypeFields(Kovan_CutsceneOut& out) const { out.U32(m_uPreset); }

bool Kovan_CutsceneEvent_MixerPreset::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_uPreset = in.U32();
  return true;
}

void Kovan_CutsceneEvent_MixerPreset::Fire(Kovan_Cutscene& cutscene) {
  BaseFire(cutscene);
  cutscene.SetMixerPreset(m_uPreset);
}
