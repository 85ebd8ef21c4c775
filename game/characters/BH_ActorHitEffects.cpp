/*
 * Turns damage events into what a client sees and hears: an impact effect for a hit or death, and
 * a kill sound in multiplayer. The free functions settle the surface, the killer and the sound
 * from the event alone or place an effect or decal, and the client actor's handlers combine them
 * with its own body surface, model and place. The body surfaces come from ApplyProperties and stay
 * 0 until it has run.
 */
#include "game/characters/BH_ActorHitEffects.h"

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorRules.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/options/BH_ImpactEffects.h"
#include "game/options/BH_SurfaceEffects.h"

namespace {

constexpr uint32_t kNone = 999;

}  // namespace

uint32_t BH_ActorHit_SurfaceOf(const BH_DamageEvent& event, uint32_t bodySurface) {
  // A surface of -1 leaves the choice to the actor's body, and only for an event that did damage;
  // otherwise the material decides. In both cases 0 stands for no surface.
  if (event.m_iSurface == -1) return event.m_fAmount > 0.0f ? bodySurface : 0;
  const Kovan_RenderMaterial* material = Kovan_RenderMaterial_Find(event.m_uMaterial, true);
  return material != nullptr ? material->m_uSurfaceSet : 0;
}

uint32_t BH_ActorHit_KillerOf(const BH_DamageEvent& event) {
  // The third id takes precedence; the first one counts only when the third is 999.
  return event.m_auIds[2] != kNone ? event.m_auIds[2] : event.m_auIds[0];
}

uint32_t BH_ActorHit_KillSound(const BH_DamageEvent& event, bool killerIsLocalPlayer) {
  if (!killerIsLocalPlayer || event.m_uType == kBHOwnKillEvent) return 0;
  return event.m_iPassThrough == kBHKillSoundSpecialPart ? kBHKillSoundSpecial : kBHKillSound;
}

bool BH_ActorHit_SpawnBoneEffect(const BH_DamageEvent& event, uint32_t effect, uint32_t owner,
                                 BH_ImpactModel& model) {
  // The effect faces along the hit, and is the owner's.
  BH_DamageEvent hit = event;
  // Only the copy is changed, so the caller's event keeps its first id and second vector.
  hit.m_auIds[0] = owner;
  hit.m_xSecond = event.m_xDirection;
  uint8_t record[kBHDamageOutcomeSize];
  hit.ToPayload(record);
  return BH_ImpactEffects_SpawnOnModel(record, kBHDamageOutcomeSize, effect, &model);
}

bool BH_ActorHit_PlaceGroundDecal(const Kovan_Vector3& point, uint32_t decalSet) {
  const Kovan_Collision_Ray ray(point, Kovan_Vector3{0.0f, 1.0f, 0.0f}, kKovanNoEntity, kBHGroundDecalReach);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCastEnvironment(ray);
  // Written as a negated less-than so that a hit exactly at the reach, or a distance that is not a
  // number, is refused too.
  if (hit == nullptr || hit->m_bHitEnvironment == 0 || !(hit->m_fDistance < kBHGroundDecalReach)) return false;
  // The ray runs along +y, so the distance adds to y alone: from y 2, a hit 0.5 away lies at 2.5.
  const Kovan_Vector3 ground{point.x, point.y + hit->m_fDistance, point.z};
  BH_SurfaceEffects_GetSink().PlaceDecal(static_cast<int32_t>(decalSet), ground, hit->m_xNormal);
  return true;
}

// The client actor's hits -------------------------------------------------------------------

void BH_ActorClient::ApplyProperties(const Kovan_PropertySet& properties) {
  BH_ClientObject::ApplyProperties(properties);
  // An absent key sets the surface to 0 here; it does not keep the earlier one.
  m_auBodySurfaces[0] = properties.GetHash(kBHBodySurfaceKey, 0);
  m_auBodySurfaces[1] = properties.GetHash(kBHBodySurfaceAlternateKey, 0);
}

uint32_t BH_ActorClient::GetBodyPartSurfaceType(int32_t part, bool alternate) const {
  (void)part;  // one surface for the whole body until the body-part mapping comes
  return m_auBodySurfaces[alternate ? 1 : 0];
}

void BH_ActorClient::PlayHitEffect(const BH_DamageEvent& event) {
  const uint32_t surface = BH_ActorHit_SurfaceOf(event, GetBodyPartSurfaceType(event.m_iPassThrough, false));
  Kovan_Animation_HierarchyInstance* instance = GetAnimatedInstance();
  // An actor without an animated model still gets its effect, only with no model to attach it to.
  if (instance == nullptr) {
    BH_ImpactEffects_OnDamageOutcome(event, surface, GetGuid(), nullptr);
    return;
  }
  Kovan_Matrix33 orientation;
  GetLatestOrientationMatrix(&orientation);
  // Placed by the latest position and orientation. It lives on the stack, so it is valid only
  // during the call below.
  BH_HierarchyImpactModel model(*instance,
                                {GetLatestPosition(), Kovan_Quaternion::FromMatrix33(orientation)});
  BH_ImpactEffects_OnDamageOutcome(event, surface, GetGuid(), &model);
}

void BH_ActorClient::OnHit(const BH_DamageEvent& event) { PlayHitEffect(event); }

void BH_ActorClient::OnKilled(const BH_DamageEvent& event) {
  PlayHitEffect(event);
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // The impact effect above plays in every kind of game; only the kill sound is kept to
  // multiplayer.
  if (!rules.IsMultiplayer()) return;
  const uint32_t sound = BH_ActorHit_KillSound(event, rules.IsLocalPlayerActor(BH_ActorHit_KillerOf(event)));
  // A sound of 0 means none is due, and a hash that finds no event leaves the kill silent.
  Kovan_SoundEvent* played = sound != 0 ? Kovan_SoundEvent_Find(sound) : nullptr;
  if (played != nullptr) Kovan_SoundEvent_Play(played, nullptr, nullptr, 1.0f, kKovanNoEntity);
}
