/*
 * Answers the weapon graphs' questions about an actor's weapons straight from its level inventory,
 * so a changed list shows at the next call.
 */
#include "game/characters/BH_ActorWeaponStanceOwner.h"

#include "game/characters/BH_Actor.h"

BH_ActorWeaponStanceOwner::BH_ActorWeaponStanceOwner(BH_Actor* actor)
    : m_pxActor(actor), m_xActorOwner(actor) {}

int32_t BH_ActorWeaponStanceOwner::GetWeaponCount() const {
  return static_cast<int32_t>(m_pxActor->GetLevelFields().m_auInventory.size());
}

uint32_t BH_ActorWeaponStanceOwner::GetWeaponKey(int32_t index) const {
  const auto& keys = m_pxActor->GetLevelFields().m_auInventory;
  // An index outside the list gives 0, so an empty inventory also has 0 as its selected weapon.
  return index >= 0 && static_cast<size_t>(index) < keys.size() ? keys[static_cast<size_t>(index)] : 0;
}

uint32_t BH_ActorWeaponStanceOwner::GetSelectedWeaponKey() const { return GetWeaponKey(0); }

uint32_t BH_ActorWeaponStanceOwner::GetCharacterType() const { return m_pxActor->GetType(); }
