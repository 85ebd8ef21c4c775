/*
 * Starts, moves, restarts and stops the particles, sound and decal that a contact or a remote
 * message asks for. The shared code reaches the parts through GetPFXPart and GetSoundPart, either
 * of which may give null, so one set of methods serves each combination. A contact goes through
 * Start and later Update, which either restarts the effect or lets it follow; a remote copy goes
 * through StartAt and Move instead. One flags word holds both the configuration and the state
 * bits, and the state bits set here are the ones the message code tests.
 */
#include "engine/fx/Kovan_CollisionFX_Effect.h"

#include <cmath>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_DecalMessage.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"

namespace {

// Roughly the cosine of 5 degrees, compared with the dot product of the normal and the unit
// velocity.
constexpr float kDecalAlongNormalLimit = 0.9962f;

// A nonzero handle can outlast its effect, so the table is asked as well.
bool Alive(const Kovan_CollisionFX_PFXPart* pfx) {
  return pfx != nullptr && pfx->m_uHandle != 0 &&
         Kovan_PFX_GetEffectTable().FindAlive(pfx->m_uHandle) != nullptr;
}

bool Sounding(const Kovan_CollisionFX_SoundPart* sound) {
  return sound != nullptr && sound->m_iHandle != -1 && Kovan_SoundEvent_IsPlaying(sound->m_iHandle);
}

}  // namespace

bool Kovan_CollisionFX_Effect::IsPlaying() { return Alive(GetPFXPart()) || Sounding(GetSoundPart()); }

void Kovan_CollisionFX_Effect::StartParts(const Kovan_Vector3& position, const Kovan_Vector3& direction) {
  if (Kovan_CollisionFX_PFXPart* pfx = GetPFXPart(); pfx != nullptr && pfx->m_uEffect != 0) {
    // Kept in the part because a remote Move that brings only a position turns the particles with
    // this stored direction.
    pfx->m_xDirection = direction;
    pfx->m_uHandle = Kovan_PFX_SpawnEffectFacing(position, direction, pfx->m_uEffect, nullptr,
                                                 pfx->m_uSpawnFlags, kKovanNoContactObject);
    // A spawn that gives handle 0 sets no bits, so it is not marked as started.
    if (pfx->m_uHandle != 0)
      SetState(kKovanCollisionFXParticlesStarted | kKovanCollisionFXMoved | kKovanCollisionFXDirectionChanged,
               true);
  }
  if (Kovan_CollisionFX_SoundPart* sound = GetSoundPart(); sound != nullptr && sound->m_uEvent != 0) {
    if (Kovan_SoundEvent* event = Kovan_SoundEvent_Find(sound->m_uEvent)) {
      Kovan_SoundEvent_Play(event, &sound->m_iHandle, &position, sound->m_fVolume, kKovanNoContactObject);
      SetState(kKovanCollisionFXSoundStarted | kKovanCollisionFXMoved, true);
    }
  }
}

// Call after StartParts. With the interval in use, a time of 10.0 and bounds of 0.3 and 0.5 put
// the next restart between 10.3 and 10.5; equal bounds are used as they are, without drawing a
// random number.
void Kovan_CollisionFX_Effect::FinishStart(const Kovan_Vector3& position) {
  SetState(kKovanCollisionFXActive, true);
  const float now = Kovan_CollisionFX_Now();
  if (!Has(kKovanCollisionFXUseInterval)) {
    // ShouldRestart ignores this time when the interval flag is off.
    m_fNextRetrigger = 0.0f;
  } else if (m_fRetriggerMin == m_fRetriggerMax) {
    m_fNextRetrigger = now + m_fRetriggerMin;
  } else {
    m_fNextRetrigger = now + Kovan_Random_FloatInRange(m_fRetriggerMin, m_fRetriggerMax);
  }
  m_xLastPosition = position;
}

void Kovan_CollisionFX_Effect::Start(const Kovan_CollisionFX_Contact& contact) {
  StartParts(contact.m_xPosition, contact.m_xNormal);
  // Only the static world supplies a surface; after hitting another object the earlier value
  // stays.
  if (contact.m_uObjectB == 0) m_uSurface = contact.m_uSurface;
  FinishStart(contact.m_xPosition);
}

// With neither flag set the effect does not restart. RetriggerWhenDone waits for silence,
// UseInterval waits for the time, and both together need both: with the next time at 10.4, an
// effect that ended at 10.2 waits, and one still playing at 10.5 waits too.
bool Kovan_CollisionFX_Effect::ShouldRestart() {
  const bool due = Kovan_CollisionFX_Now() >= m_fNextRetrigger;
  if (Has(kKovanCollisionFXRetriggerWhenDone))
    return !IsPlaying() && (!Has(kKovanCollisionFXUseInterval) || due);
  return Has(kKovanCollisionFXUseInterval) && due;
}

// The part is used without a null test, so callers check Alive first. Without the orient flag or a
// direction, only the position changes and the direction bit is left alone.
void Kovan_CollisionFX_Effect::MoveParticles(const Kovan_Vector3& position, const Kovan_Vector3* direction) {
  Kovan_CollisionFX_PFXPart* pfx = GetPFXPart();
  if (Has(kKovanCollisionFXOrient) && direction != nullptr) {
    pfx->m_xDirection = *direction;
    Kovan_PFX_GetEffectTable().SetEffectDirection(&pfx->m_uHandle, position, pfx->m_xDirection);
    SetState(kKovanCollisionFXMoved | kKovanCollisionFXDirectionChanged, true);
  } else {
    Kovan_PFX_GetEffectTable().SetEffectPosition(&pfx->m_uHandle, position);
    SetState(kKovanCollisionFXMoved, true);
  }
}

// Needs a sound part, which callers establish through Sounding.
void Kovan_CollisionFX_Effect::MoveSound(const Kovan_Vector3& position) {
  Kovan_SoundEvent_SetPosition(GetSoundPart()->m_iHandle, position);
  SetState(kKovanCollisionFXMoved, true);
}

bool Kovan_CollisionFX_Effect::FollowTo(const Kovan_Vector3& position, const Kovan_Vector3* direction) {
  const bool alive = Alive(GetPFXPart());
  const bool sounding = Sounding(GetSoundPart());
  if (Has(kKovanCollisionFXFollow)) {
    if (alive) MoveParticles(position, direction);
    if (sounding) MoveSound(position);
  }
  // True even when the follow flag is off, so Update still records the contact position for an
  // effect that stays where it started.
  return alive || sounding;
}

void Kovan_CollisionFX_Effect::Update(const Kovan_CollisionFX_Contact& contact) {
  if (ShouldRestart()) {
    Retrigger(contact);
    // Stop must come before Start, because Start overwrites the particle handle and the old effect
    // could then no longer be reached. Start is virtual, so a decal effect may leave another mark
    // on each restart.
    Stop(false);
    Start(contact);
    return;
  }
  if (FollowTo(contact.m_xPosition, &contact.m_xNormal)) m_xLastPosition = contact.m_xPosition;
}

void Kovan_CollisionFX_Effect::Stop(bool instant) {
  if (Kovan_CollisionFX_PFXPart* pfx = GetPFXPart()) {
    Kovan_PFX_GetEffectTable().StopEffect(pfx->m_uHandle, instant);
    // From here Alive is false for this part, whether or not the stop was instant.
    pfx->m_uHandle = 0;
  }
  if (Kovan_CollisionFX_SoundPart* sound = GetSoundPart(); sound != nullptr && sound->m_iHandle != -1) {
    // Only a sound that is still playing gets the fade; an ended one is stopped with a fade of 0.
    const bool cut = instant || !Kovan_SoundEvent_IsPlaying(sound->m_iHandle);
    Kovan_SoundEvent_Stop(&sound->m_iHandle, cut ? 0.0f : Kovan_CollisionFX_GetSettings().m_fSoundStopFade);
  }
  SetState(kKovanCollisionFXActive, false);
}

void Kovan_CollisionFX_Effect::SetVolume(float volume) {
  Kovan_CollisionFX_SoundPart* sound = GetSoundPart();
  if (sound == nullptr || volume < 0.0f) return;
  // Compared before the store below, which would otherwise hide the difference.
  const bool changed = sound->m_fVolume != volume;
  // Stored even while silent, so the next StartParts plays at this volume.
  sound->m_fVolume = volume;
  if (!Sounding(sound)) return;
  Kovan_SoundEvent_SetVolume(sound->m_iHandle, volume);
  if (changed) SetState(kKovanCollisionFXVolumeChanged, true);
}

// Fills one placement for both the local decal and the message, so the two describe the same mark.
void Kovan_CollisionFX_DecalEffect::PlaceDecal(const Kovan_CollisionFX_Contact& contact) {
  Kovan_DecalPlacement placement;
  placement.m_uSetId = m_xDecal.m_uSet;
  placement.m_iVariant = m_xDecal.m_iVariant;
  placement.m_fSize = m_xDecal.m_fSize;
  placement.m_fRotation = m_xDecal.m_fRotation;
  placement.m_xPosition = contact.m_xPosition;
  placement.m_xNormal = contact.m_xNormal;
  if (Has(kKovanCollisionFXDecalAlongVelocity)) {
    Kovan_Vector3 up = contact.m_xVelocity;
    // Unit length makes the dot product below a cosine. With normal (0, -1, 0), velocity (0, 9, 1)
    // gives about 0.994 and is placed, while (0, 9, 0.5) gives about 0.998 and returns with
    // neither a decal nor a message.
    up.Normalise();
    // Struck head-on the velocity gives no direction across the surface.
    if (std::fabs(Kovan_Dot(contact.m_xNormal, up)) >= kDecalAlongNormalLimit) return;
    placement.m_bHasUp = true;
    placement.m_xUp = up;
    Kovan_Decal_PlaceOriented(placement.m_xPosition, placement.m_xNormal, up, placement.m_uSetId,
                              placement.m_iVariant, placement.m_fSize, placement.m_fRotation);
  } else {
    Kovan_Decal_Place(placement.m_xPosition, placement.m_xNormal, placement.m_uSetId, placement.m_iVariant,
                      placement.m_fSize, placement.m_fRotation);
  }
  if (!Has(kKovanCollisionFXLocalOnly)) Kovan_Decal_SendPlace(placement);
}

// Marks only the static world, and only when a decal set is given; the particles and sound start
// in either case.
void Kovan_CollisionFX_DecalEffect::Start(const Kovan_CollisionFX_Contact& contact) {
  if (contact.m_uObjectB == 0 && m_xDecal.m_uSet != 0) PlaceDecal(contact);
  Kovan_CollisionFX_PFXSoundEffect::Start(contact);
}

namespace {

Kovan_CollisionFX_PFXPart RemotePFX(const Kovan_CollisionFX_Entry& entry) {
  Kovan_CollisionFX_PFXPart part;
  part.m_uEffect = entry.m_uParticles;
  // The entry's bits are added to the part's default flags and cannot clear any of them.
  part.m_uSpawnFlags = static_cast<uint16_t>(part.m_uSpawnFlags | entry.m_uSpawnFlags);
  return part;
}

Kovan_CollisionFX_SoundPart RemoteSound(const Kovan_CollisionFX_Entry& entry) {
  Kovan_CollisionFX_SoundPart part;
  part.m_uEvent = entry.m_uSound;
  part.m_fVolume = entry.m_fVolume;
  return part;
}

}  // namespace

// Follow and orient let Move reach the playing parts. Neither restart flag is set, so
// ShouldRestart stays false for a remote copy.
Kovan_CollisionFX_RemoteEffect::Kovan_CollisionFX_RemoteEffect(const Kovan_CollisionFX_Entry& entry)
    : Kovan_CollisionFX_PFXSoundEffect(kKovanCollisionFXFollow | kKovanCollisionFXOrient, RemotePFX(entry),
                                       RemoteSound(entry)) {}

void Kovan_CollisionFX_RemoteEffect::StartAt(const Kovan_Vector3& position, const Kovan_Vector3& direction) {
  StartParts(position, direction);
  FinishStart(position);
}

// A null argument means that value is unchanged. Direction and position are stored before anything
// moves, so a message with only a direction turns the particles at the last known position, and
// one with only a position keeps the last direction.
void Kovan_CollisionFX_RemoteEffect::Move(const Kovan_Vector3* position, const Kovan_Vector3* direction,
                                          const float* volume) {
  if (volume != nullptr) SetVolume(*volume);
  if (direction != nullptr) GetPFXPart()->m_xDirection = *direction;
  if (position != nullptr) m_xLastPosition = *position;
  if (!Has(kKovanCollisionFXFollow)) return;
  if (position != nullptr && Sounding(GetSoundPart())) MoveSound(*position);
  const bool turned = direction != nullptr && Has(kKovanCollisionFXOrient);
  if ((position != nullptr || turned) && Alive(GetPFXPart()))
    MoveParticles(m_xLastPosition, &GetPFXPart()->m_xDirection);
}
