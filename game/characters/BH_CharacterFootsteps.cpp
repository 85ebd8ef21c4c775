/*
 * Turns the step events of a character's animation into contact sounds and effects on the ground
 * below it. A caller finds the ground with a short ray, then hands it to the player of steps
 * together with the gait and events. The gait picks the sound set, the event bits pick the feet,
 * and a small ring of sound slots is shared by the kept steps of successive frames.
 */
#include "game/characters/BH_CharacterFootsteps.h"

#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "game/options/BH_SurfaceEffects.h"

uint32_t BH_Footsteps_SetKey(BH_Gait gait) {
  switch (gait) {
    case BH_Gait::kCrouched:
      return kBHStepSetCrouchedKey;
    case BH_Gait::kSprinting:
      return kBHStepSetSprintingKey;
    case BH_Gait::kStepping:
      return kBHStepSetSteppingKey;
    case BH_Gait::kWalking:
      break;
  }
  return kBHStepSetWalkingKey;
}

uint32_t BH_Footsteps_FeetStepping(uint32_t events, int32_t footCount) {
  uint32_t feet = 0;
  // A single bit of a foot's mask is enough, and the two masks share none. The second bound keeps
  // the index inside the mask table when a body has more feet.
  for (int32_t foot = 0; foot < footCount && foot < kBHFeetMost; ++foot)
    if ((events & kBHFootEvents[foot]) != 0) feet |= 1u << foot;
  return feet;
}

// The ray starts a reach above the place, so a foot sunk a little into the floor still
// finds it, and looks a reach below (y points down).
bool BH_Footsteps_FindGround(const Kovan_Vector3& place, uint32_t self, BH_FootGround* out) {
  // With a place at y 10 the ray starts at 9.5; a hit at distance 0.7 puts the ground at 10.2.
  const Kovan_Vector3 from{place.x, place.y - kBHFootReach, place.z};
  const Kovan_Collision_Ray ray(from, Kovan_Vector3{0.0f, 1.0f, 0.0f}, self, 2.0f * kBHFootReach);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCast(ray);
  if (hit == nullptr || !(hit->m_fDistance < 2.0f * kBHFootReach)) return false;
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(hit->m_uSurfaceHash, true);
  out->m_uSurface = material != nullptr ? material->m_uSurfaceSet : 0;
  out->m_xPoint = {from.x, from.y + hit->m_fDistance, from.z};
  out->m_xNormal = hit->m_xNormal;
  return true;
}

int32_t BH_Footsteps::Play(const Kovan_PropertySet& resource, BH_Gait gait, uint32_t events,
                           int32_t footCount, const BH_FootGround& ground, float volume, bool keepSounds) {
  const uint32_t feet = BH_Footsteps_FeetStepping(events, footCount);
  const uint32_t set = resource.GetHash(BH_Footsteps_SetKey(gait), 0);
  // Leaving here keeps the ring where it is, so a frame without steps or a gait without a set uses
  // up no slot.
  if (feet == 0 || set == 0) return 0;
  int32_t stepped = 0;
  for (int32_t foot = 0; foot < kBHFeetMost; ++foot) {
    if ((feet & (1u << foot)) == 0) continue;
    int32_t* slot = nullptr;
    if (keepSounds) {
      slot = &m_aiSlots[m_iNext];
      // The ring moves on per foot, not per frame: two feet landing together take two slots, and
      // after slot 4 comes slot 0.
      m_iNext = (m_iNext + 1) % kBHFootstepSlots;
    }
    BH_SurfaceEffects_PlayContact(set, ground.m_uSurface, ground.m_xPoint, ground.m_xNormal, volume, slot);
    ++stepped;
  }
  return stepped;
}
