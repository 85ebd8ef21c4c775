#include "game/characters/BH_HumanSoldiers.h"

#include <cstdio>

#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/characters/BH_BasicHuman.h"
#include "game/characters/BH_CombatHuman.h"
#include "game/characters/BH_HumanEquipment.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/objects/BH_Soldiers.h"

namespace {

// One entry of the named "Equipment Sets" set, drawn uniformly; 0 for none.
uint32_t DrawEquipment(uint32_t equipmentSets) {
  const Kovan_PropertySet* sets =
      equipmentSets != 0 ? Kovan_PropertySet_Find(BH_HumanEquipment_SetsCategory(), equipmentSets) : nullptr;
  Kovan_PropertyVariant entry;
  if (sets == nullptr || sets->GetEntryCount() == 0 ||
      !sets->GetEntryByIndex(Kovan_Random_IntInRange(0, sets->GetEntryCount() - 1), &entry))
    return 0;
  return entry.AsHash();
}

// Nothing loads a spawned human: it is readied the way a loaded one is after its record.
void Ready(BH_Human& human, uint32_t setHash, uint32_t categoryHash, const Kovan_Vector3& position,
           const Kovan_Matrix33& orientation) {
  human.SetEnabled(true);
  human.SetPropertyHashes(setHash, categoryHash);
  human.BindResource();
  human.SetTransform(position, orientation, false);
  human.PostLoad();
}

}  // namespace

BH_Human* BH_Human_CreateOfType(uint16_t type, uint32_t guid) {
  switch (type) {
    case kBHTypeCombatHuman:
      return BH_CombatHuman_Create(guid);
    case kBHTypeBasicHuman:
      return BH_BasicHuman_Create(guid);
    case kBHTypeSquadHuman:
      return BH_SquadHuman_Create(guid);
    default:
      return nullptr;
  }
}

uint32_t BH_HumanSoldiers_Create(const BH_SoldierDesc& soldierDesc) {
  BH_Human* human = BH_Human_CreateOfType(soldierDesc.m_uType, Kovan_Entity_NextGuid());
  if (human == nullptr) return kKovanGuidNone;
  if (const uint32_t equipment = DrawEquipment(soldierDesc.m_uEquipment)) human->TakeSpawnedEquipment(equipment);
  // Before PostLoad, which builds the stance graph on the row.
  if (soldierDesc.m_uType == kBHTypeBasicHuman) static_cast<BH_BasicHuman*>(human)->TakeSpawnerValue(soldierDesc.m_uActorValue);
  Ready(*human, soldierDesc.m_uSetHash, soldierDesc.m_uCategoryHash, soldierDesc.m_xPosition,
        soldierDesc.m_xOrientation.ToMatrix33());
  // Spawned soldiers are the AI's: each gets its agent, configured as a placed one's is
  // when it is activated (it starts under its root behaviour).
  human->StartAgent();
  human->ConfigureAgent();
  const Kovan_Vector3& at = soldierDesc.m_xPosition;
  std::printf("humans: spawner %u makes human %u of type 0x%04X and set 0x%08X at %.1f %.1f %.1f\n",
              soldierDesc.m_uSpawner, human->GetGuid(), human->GetType(), soldierDesc.m_uSetHash, at.x, at.y, at.z);
  std::fflush(stdout);
  return human->GetGuid();
}

BH_Human* BH_HumanSoldiers_SpawnPlayerHuman(uint32_t guid, uint32_t characterSet, const Kovan_Vector3& position,
                                            const Kovan_Matrix33& orientation) {
  BH_SquadHuman_Spawn(guid);
  BH_SquadHuman* human = BH_ServerSquadHuman_Find(guid);
  if (human == nullptr) return nullptr;
  Ready(*human, characterSet, kBHActorCategory, position, orientation);
  return human;
}
