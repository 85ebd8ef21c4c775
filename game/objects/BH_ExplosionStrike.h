#pragma once
// Type 0x8046: a placed point where level logic sets off a series of explosions. A
// trigger (message 5) detonates the strike's explosion template `shot count` times, each
// after a random half to whole interval; with the warning on, the first impact comes only
// after the lead time, the arming sound plays at the trigger, the warning sound and a
// particle effect that travels down the strike's axis to the impact point shortly before
// it. The schedule runs only while the strike is started; it never triggers on its own.
// Its actor mask says which actors its blasts may damage (bit 0: actors in state 0x10,
// bits 1 to 3: teams 1, 0 and 2).
//
// Level record: the trigger entity's record, then version (3 written), position,
// rotation (x, y, z, w), template, radius value, shot count, interval, second value,
// lead time, warning sound lead, effect lead, effect speed, effect template, arming
// sound, warning sound, the warning byte, from version 2 padding up to a multiple of 4
// of the stream position, and from version 1 the mask (versions 1 and 2 in a 16-bit form
// of four bits per mask bit). Main thread.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

class Kovan_SoundEvent;

inline constexpr uint16_t kBHTypeExplosionStrike = 0x8046;
inline constexpr int32_t kBHStrikeVersion = 3;
inline constexpr uint32_t kBHStrikeAllActors = 15;

struct BH_StrikeSettings {
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xRotation;
  uint32_t m_uTemplate = 0;
  float m_fRadius = -1.0f;
  int32_t m_iShots = 1;
  float m_fInterval = 0.2f;
  float m_fSecond = 1.0f;
  bool m_bWarning = false;
  float m_fLeadTime = 0.0f;
  float m_fWarningLead = 0.0f;
  float m_fEffectLead = 0.0f;
  float m_fEffectSpeed = 0.0f;
  uint32_t m_uEffect = 0;
  uint32_t m_uArmingSound = 0;
  uint32_t m_uWarningSound = 0;
  uint32_t m_uActorMask = kBHStrikeAllActors;
};

class BH_ExplosionStrike : public Kovan_TriggerEntity {
 public:
  BH_ExplosionStrike(uint32_t guid, Kovan_Stream& record);
  ~BH_ExplosionStrike() override;

  // A strike arms on message 5 even while stopped; it explodes once started.
  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Write(Kovan_Stream& stream) const override;
  bool SavesMemoryRecord() const override { return false; }
  void Trigger() override;
  bool EnterCheck() override { return false; }
  bool LeaveCheck() override { return false; }

  const BH_StrikeSettings& GetSettings() const { return m_xSettings; }
  int32_t GetShotsLeft() const { return m_iShotsLeft; }
  float GetNextImpactTime() const { return m_fNextImpact; }
  uint32_t GetEffectHandle() const { return m_uEffectHandle; }
  bool IsWarningPending() const { return m_bWarningPending; }
  bool IsEffectPending() const { return m_bEffectPending; }
  // The axis the strike comes down: its rotation applied to (0, -1, 0).
  Kovan_Vector3 GetAxis() const;
  // Whether its blasts may damage an actor of that team and state.
  bool MayDamageActor(int32_t team, uint32_t stateFlags) const;

 private:
  void ReadStrike(Kovan_Stream& record);
  void Explode(float now);
  void Announce(float now);

  BH_StrikeSettings m_xSettings;
  Kovan_SoundEvent* m_pxArmingSound = nullptr;
  Kovan_SoundEvent* m_pxWarningSound = nullptr;
  int32_t m_iShotsLeft = 0;
  float m_fNextImpact = 0.0f;
  uint32_t m_uEffectHandle = 0;
  bool m_bWarningPending = false;
  bool m_bEffectPending = false;
  float m_fWarningTime = 0.0f;
  float m_fEffectTime = 0.0f;
};

BH_ExplosionStrike* BH_ExplosionStrike_Find(uint32_t guid);
void BH_ExplosionStrike_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The mask of a record's 16-bit form: bit k when any of bits 4k to 4k + 3 is set.
uint32_t BH_ExplosionStrike_MaskFromWord(uint32_t word);
