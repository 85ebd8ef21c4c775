/*
 * Looks up a marker on a gun's client actor, trying the animated instance first and the actor
 * itself if that gives nothing.
 */
#include "game/ai/BH_SentryGunModel.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "game/characters/BH_ActorClient.h"

bool BH_SentryGunModel_FindMarker(uint32_t gun, uint32_t marker, Kovan_Vector3* position, Kovan_Matrix33* orientation) {
  BH_ActorClient* twin = BH_ClientActor_Find(gun);
  if (twin == nullptr) return false;
  Kovan_Vector3 place;
  Kovan_Matrix33 turn;
  Kovan_Animation_HierarchyInstance* animated = twin->GetAnimatedInstance();
  const bool found = (animated != nullptr && animated->GetMarkerTransform(marker, &place, &turn, true)) ||
                     twin->GetMarkerTransform(marker, &place, &turn);
  if (!found) return false;
  // Written only on success; either pointer may be null if the caller needs just the other.
  if (position != nullptr) *position = place;
  if (orientation != nullptr) *orientation = turn;
  return true;
}
