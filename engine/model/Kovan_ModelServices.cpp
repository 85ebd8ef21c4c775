/*
 * Holds the current audio, lighting and effects tables and hands them out by reference. Each
 * pointer starts at a default table, and passing null to a setter restores it, so the getters have
 * a table to return. The parameter-list methods clamp counts to the four values stored.
 */
#include "engine/model/Kovan_ModelServices.h"

#include <algorithm>

#include "engine/audio/events/Kovan_SoundEvent.h"

namespace {

void PlayEngineSound(uint32_t soundHash, int32_t* handle, const Kovan_Vector3& position, float volume,
                     uint32_t sourceEntity) {
  Kovan_SoundEvent_Play(Kovan_SoundEvent_Find(soundHash), handle, &position, volume, sourceEntity);
}

void StopEngineSound(int32_t* handle, float fadeSeconds) { Kovan_SoundEvent_Stop(handle, fadeSeconds); }

Kovan_Model_AudioLink EngineAudio() {
  Kovan_Model_AudioLink link;
  // The engine's definitions carry no skip flag: every one found is playable.
  link.SoundExists = [](uint32_t soundHash) { return Kovan_SoundEvent_Find(soundHash) != nullptr; };
  link.PlaySound = PlayEngineSound;
  link.StopSound = StopEngineSound;
  link.IsSoundPlaying = Kovan_SoundEvent_IsPlaying;
  link.SetSoundPosition = Kovan_SoundEvent_SetPosition;
  return link;
}

// Only the sound-event entries are filled; the dialogue and voice entries stay null, so callers
// must test them.
const Kovan_Model_AudioLink g_xEngineAudio = EngineAudio();
const Kovan_Model_AudioLink* g_pxAudio = &g_xEngineAudio;
const Kovan_Model_LightingLink g_xNoLighting;
const Kovan_Model_LightingLink* g_pxLighting = &g_xNoLighting;
const Kovan_Model_EffectsLink g_xNoEffects;
const Kovan_Model_EffectsLink* g_pxEffects = &g_xNoEffects;

}  // namespace

// Keeps the pointer and makes no copy, so the caller's table must outlive its installation.
void Kovan_Model_SetAudioLink(const Kovan_Model_AudioLink* link) {
  g_pxAudio = link != nullptr ? link : &g_xEngineAudio;
}
const Kovan_Model_AudioLink& Kovan_Model_GetAudio() { return *g_pxAudio; }

void Kovan_Model_SetLightingLink(const Kovan_Model_LightingLink* link) {
  g_pxLighting = link != nullptr ? link : &g_xNoLighting;
}
const Kovan_Model_LightingLink& Kovan_Model_GetLighting() { return *g_pxLighting; }

void Kovan_Model_SetEffectsLink(const Kovan_Model_EffectsLink* link) {
  g_pxEffects = link != nullptr ? link : &g_xNoEffects;
}
const Kovan_Model_EffectsLink& Kovan_Model_GetEffects() { return *g_pxEffects; }

bool Kovan_Model_ParamList::Differs(const Kovan_Model_ParamList& other) const {
  // The raw counts are compared first: {5, 0} differs from {5}.
  if (m_iCount != other.m_iCount) return true;
  const int32_t count = std::clamp(m_iCount, 0, 4);
  return !std::equal(m_auValues, m_auValues + count, other.m_auValues);
}

void Kovan_Model_ParamList::Assign(const Kovan_Model_ParamList& other) {
  m_iCount = std::clamp(other.m_iCount, 0, 4);
  // Values past the count keep their old contents, which Differs and IsUnset do not read.
  std::copy(other.m_auValues, other.m_auValues + m_iCount, m_auValues);
}

bool Kovan_Model_ParamList::IsUnset() const {
  const int32_t count = std::clamp(m_iCount, 0, 4);
  return std::all_of(m_auValues, m_auValues + count, [](uint32_t v) { return v == 0 || v == kOff; });
}
