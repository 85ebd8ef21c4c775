/*
 * Runs placed strikes: a trigger starts a timed series of detonations, with an optional warning
 * sound and moving effect before the first. The constructor reads the settings and enters the
 * strike in a table searched by guid. Trigger only works out times and loads the shot counter;
 * FrameUpdate compares them with the game clock, calling Explode when an impact is due and
 * Announce for the warning. Write and ReadStrike must keep the same field order.
 */
#include "game/objects/BH_ExplosionStrike.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_GuidTable.h"
#include "game/objects/BH_RunReport.h"

namespace {

constexpr uint16_t kEffectFlags = 15;
constexpr uint32_t kNone = 999;
constexpr float kImpactLift = 0.5f;
constexpr int32_t kTeamMaskBits[3] = {2, 1, 3};  // teams 0, 1 and 2

BH_GuidTable<BH_ExplosionStrike> g_xStrikes;

float GameTime() { return Kovan_Time_GetClock().scaledTotal; }

void Play(Kovan_SoundEvent* sound, const Kovan_Vector3& at) {
  // A sound id of 0 leaves a null pointer, which is skipped here so callers needn't check.
  if (sound != nullptr) Kovan_SoundEvent_Play(sound, nullptr, &at, 1.0f, kNone);
}

}  // namespace

uint32_t BH_ExplosionStrike_MaskFromWord(uint32_t word) {
  uint32_t mask = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    // Each group of four bits folds into one: 0x0F01 has groups 0 and 2 set and gives 5. Bits
    // above the lowest 16 are ignored.
    if (((word >> (4 * k)) & 0xF) != 0) mask |= 1u << k;
  }
  return mask;
}

BH_ExplosionStrike* BH_ExplosionStrike_Find(uint32_t guid) { return g_xStrikes.Find(guid); }

BH_ExplosionStrike::BH_ExplosionStrike(uint32_t guid, Kovan_Stream& record)
    : Kovan_TriggerEntity(guid, record) {
  SetType(kBHTypeExplosionStrike);
  // The base constructor has already read the trigger entity's part, so the stream now stands at
  // the strike's version.
  ReadStrike(record);
  g_xStrikes.Insert(this);
}

// The table holds plain pointers, so the entry has to go before the object does.
BH_ExplosionStrike::~BH_ExplosionStrike() { g_xStrikes.Remove(this); }

void BH_ExplosionStrike::ReadStrike(Kovan_Stream& record) {
  BH_StrikeSettings& s = m_xSettings;
  int32_t version = 0;
  record.ReadInt32(version);
  record.ReadFloat(s.m_xPosition.x).ReadFloat(s.m_xPosition.y).ReadFloat(s.m_xPosition.z);
  record.ReadFloat(s.m_xRotation.x)
      .ReadFloat(s.m_xRotation.y)
      .ReadFloat(s.m_xRotation.z)
      .ReadFloat(s.m_xRotation.w);
  record.ReadUInt32(s.m_uTemplate).ReadFloat(s.m_fRadius).ReadInt32(s.m_iShots).ReadFloat(s.m_fInterval);
  record.ReadFloat(s.m_fSecond)
      .ReadFloat(s.m_fLeadTime)
      .ReadFloat(s.m_fWarningLead)
      .ReadFloat(s.m_fEffectLead);
  record.ReadFloat(s.m_fEffectSpeed)
      .ReadUInt32(s.m_uEffect)
      .ReadUInt32(s.m_uArmingSound)
      .ReadUInt32(s.m_uWarningSound);
  uint8_t warning = 0;
  record.ReadUInt8(warning);
  s.m_bWarning = warning != 0;
  // The outer remainder matters when the position is already aligned: 40 skips 0 bytes rather than
  // 4, while 37 skips 3.
  if (version >= 2) record.Skip(static_cast<size_t>((4 - record.Tell() % 4) % 4));
  uint32_t mask = kBHStrikeAllActors;
  if (version >= 1) record.ReadUInt32(mask);
  // Version 3 holds the mask as it is, versions 1 and 2 need folding, and version 0 has no mask
  // and keeps the default of all actors.
  s.m_uActorMask =
      version >= kBHStrikeVersion ? mask : (version >= 1 ? BH_ExplosionStrike_MaskFromWord(mask) : mask);
  // With no templates loaded nothing can be checked, so the id is kept. An id set to 0 makes
  // Explode skip the blast, while the shots still count down.
  if (BH_Explosion_CountTemplates() > 0 && BH_Explosion_FindTemplate(s.m_uTemplate) == nullptr) {
    Kovan_Console_PrintfA("Strike %u: explosion template 0x%08X is not known; it explodes no more\n",
                          GetGuid(), s.m_uTemplate);
    s.m_uTemplate = 0;
  }
  m_pxArmingSound = s.m_uArmingSound != 0 ? Kovan_SoundEvent_Find(s.m_uArmingSound) : nullptr;
  m_pxWarningSound = s.m_uWarningSound != 0 ? Kovan_SoundEvent_Find(s.m_uWarningSound) : nullptr;
}

void BH_ExplosionStrike::Write(Kovan_Stream& stream) const {
  const BH_StrikeSettings& s = m_xSettings;
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kBHStrikeVersion);
  stream.WriteFloat(s.m_xPosition.x).WriteFloat(s.m_xPosition.y).WriteFloat(s.m_xPosition.z);
  stream.WriteFloat(s.m_xRotation.x)
      .WriteFloat(s.m_xRotation.y)
      .WriteFloat(s.m_xRotation.z)
      .WriteFloat(s.m_xRotation.w);
  stream.WriteUInt32(s.m_uTemplate).WriteFloat(s.m_fRadius).WriteInt32(s.m_iShots).WriteFloat(s.m_fInterval);
  stream.WriteFloat(s.m_fSecond)
      .WriteFloat(s.m_fLeadTime)
      .WriteFloat(s.m_fWarningLead)
      .WriteFloat(s.m_fEffectLead);
  stream.WriteFloat(s.m_fEffectSpeed).WriteUInt32(s.m_uEffect).WriteUInt32(s.m_uArmingSound);
  stream.WriteUInt32(s.m_uWarningSound).WriteUInt8(s.m_bWarning ? 1 : 0);
  while (stream.Tell() % 4 != 0) stream.WriteUInt8(0);
  // The mask is written in its folded form under version 3, so a strike read from an older record
  // isn't folded twice when read back.
  stream.WriteUInt32(s.m_uActorMask);
}

Kovan_Vector3 BH_ExplosionStrike::GetAxis() const {
  return m_xSettings.m_xRotation.RotateVector({0.0f, -1.0f, 0.0f});
}

bool BH_ExplosionStrike::MayDamageActor(int32_t team, uint32_t stateFlags) const {
  const uint32_t mask = m_xSettings.m_uActorMask;
  // This state decides alone, whatever the team.
  if ((stateFlags & 0x10) != 0) return (mask & 1) != 0;
  // Other team numbers may be damaged, and leaving here also keeps the index within the
  // three-entry table. With a mask of 4, team 0 may be damaged and team 1 may not.
  if (team < 0 || team > 2) return true;
  return (mask & (1u << kTeamMaskBits[team])) != 0;
}

void BH_ExplosionStrike::Trigger() {
  // A trigger during a running series is ignored, so it neither restarts the schedule nor adds
  // shots.
  if (m_iShotsLeft > 0) return;
  const BH_StrikeSettings& s = m_xSettings;
  m_fNextImpact = GameTime();
  m_uEffectHandle = 0;
  if (s.m_bWarning) {
    m_fNextImpact += s.m_fLeadTime;
    m_bWarningPending = true;
    m_bEffectPending = true;
    // Both leads count back from the impact. Triggered at 100 with a lead time of 5, a warning
    // lead of 2 and an effect lead of 1, the impact is due at 105, the warning at 103 and the
    // effect at 104.
    m_fWarningTime = m_fNextImpact - s.m_fWarningLead;
    m_fEffectTime = m_fNextImpact - s.m_fEffectLead;
    Play(m_pxArmingSound, s.m_xPosition);
    BH_RunReport("objects: strike %u: armed, the first impact in %.1f s\n", GetGuid(), s.m_fLeadTime);
  }
  m_iShotsLeft = s.m_iShots;
  Kovan_TriggerEntity::Trigger();
}

void BH_ExplosionStrike::Explode(float now) {
  const BH_StrikeSettings& s = m_xSettings;
  // The effect announces the first impact only; with the handle cleared, later shots skip this.
  if (s.m_bWarning && m_uEffectHandle != 0) {
    Kovan_PFX_GetEffectTable().StopEffect(m_uEffectHandle, false);
    m_uEffectHandle = 0;
  }
  if (s.m_uTemplate != 0) {
    const Kovan_Vector3 point = s.m_xPosition + Kovan_Vector3{0.0f, kImpactLift, 0.0f};
    BH_Explosion_Detonate(GetGuid(), kNone, point, GetAxis(), s.m_uTemplate, -1.0f, &s.m_xPosition);
    // Relies on the counter dropping further down: with 5 shots and 5 left this reports 1 of 5.
    BH_RunReport("objects: strike %u: explosion %d of %d\n", GetGuid(), s.m_iShots - m_iShotsLeft + 1,
                 s.m_iShots);
  }
  --m_iShotsLeft;
  // Counted from now and not from the time that was due, so a long frame brings no burst of late
  // explosions. An interval of 0.2 gives a gap of 0.1 to 0.2 s.
  m_fNextImpact = now + Kovan_Random_FloatInRange(s.m_fInterval * 0.5f, s.m_fInterval);
}

void BH_ExplosionStrike::Announce(float now) {
  const BH_StrikeSettings& s = m_xSettings;
  if (m_bWarningPending && !(now < m_fWarningTime)) {
    Play(m_pxWarningSound, s.m_xPosition);
    m_bWarningPending = false;
    BH_RunReport("objects: strike %u: warning\n", GetGuid());
  }
  if (m_bEffectPending && !(now < m_fEffectTime)) {
    m_uEffectHandle = Kovan_PFX_SpawnEffect(s.m_xPosition, s.m_xRotation.ToMatrix33(), s.m_uEffect, nullptr,
                                            kEffectFlags, kNone);
    m_bEffectPending = false;
    BH_RunReport("objects: strike %u: effect\n", GetGuid());
  }
  Kovan_PFX_Effect* effect =
      m_uEffectHandle != 0 ? Kovan_PFX_GetEffectTable().FindAlive(m_uEffectHandle) : nullptr;
  // The distance from the impact point shrinks with the time left: at speed 40 it is 20 with 0.5 s
  // to go and 0 at the impact. A newly spawned effect is moved here in the same call.
  if (effect != nullptr)
    effect->SetPosition(s.m_xPosition + GetAxis() * ((m_fNextImpact - now) * s.m_fEffectSpeed), true);
}

bool BH_ExplosionStrike::HandleMessage(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgTrigger) return Kovan_TriggerEntity::HandleMessage(message);
  Trigger();
  return true;
}

void BH_ExplosionStrike::FrameUpdate() {
  // The shot counter doubles as the running flag; 0 means idle until the next trigger.
  if (m_iShotsLeft < 1) return;
  const float now = GameTime();
  if (!(now < m_fNextImpact)) Explode(now);
  if (m_xSettings.m_bWarning) Announce(now);
}

void BH_ExplosionStrike_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The pointer is dropped because the constructor has entered the strike in the table. If the
  // allocation fails, the record stays unread.
  static_cast<void>(new (std::nothrow) BH_ExplosionStrike(guid, record));
}
