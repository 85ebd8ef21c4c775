/*
 * Plays two sound events through one handle slot each, where -1 marks a slot with no instance.
 * Both cries go through Cry, which needs the events that Bind looked up.
 */
#include "game/characters/BH_CharacterVoice.h"

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/props/Kovan_PropertySet.h"

BH_CharacterVoice::~BH_CharacterVoice() {
  for (int32_t& handle : m_aiHandles) Kovan_SoundEvent_Stop(&handle, 0.0f);
}

void BH_CharacterVoice::Bind(const Kovan_PropertySet& resource) {
  const uint32_t keys[2] = {kBHPainSoundKey, kBHDeathSoundKey};
  for (int32_t cry : {kPain, kDeath}) {
    m_auNames[cry] = resource.GetHash(keys[cry], 0);
    // A resource without the key yields name 0, which skips the lookup; the null event then makes
    // Cry return false.
    m_apxEvents[cry] = m_auNames[cry] != 0 ? Kovan_SoundEvent_Find(m_auNames[cry]) : nullptr;
  }
}

bool BH_CharacterVoice::CryInPain(const Kovan_Vector3& at, uint32_t ownerGuid) {
  // The handle can outlast its sound, so a cry that has ended but is not yet released does not
  // block the next.
  if (m_aiHandles[kPain] != -1 && Kovan_SoundEvent_IsPlaying(m_aiHandles[kPain])) return false;
  return Cry(kPain, at, ownerGuid);
}

bool BH_CharacterVoice::CryInDeath(const Kovan_Vector3& at, uint32_t ownerGuid) {
  Kovan_SoundEvent_Stop(&m_aiHandles[kDeath], 0.0f);
  return Cry(kDeath, at, ownerGuid);
}

bool BH_CharacterVoice::Cry(int32_t cry, const Kovan_Vector3& at, uint32_t ownerGuid) {
  if (m_apxEvents[cry] == nullptr) return false;
  // A finished cry still holds its instance until released.
  Kovan_SoundEvent_Release(&m_aiHandles[cry]);
  Kovan_SoundEvent_Play(m_apxEvents[cry], &m_aiHandles[cry], &at, 1.0f, ownerGuid);
  // Play reports through the handle: -1 here counts as no cry.
  return m_aiHandles[cry] != -1;
}

void BH_CharacterVoice::ReleaseEnded() {
  for (int32_t& handle : m_aiHandles)
    if (handle != -1 && !Kovan_SoundEvent_IsPlaying(handle)) Kovan_SoundEvent_Release(&handle);
}
