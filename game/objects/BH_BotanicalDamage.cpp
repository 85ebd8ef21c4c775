/*
 * Walks the botanical groups and turns one blast into new damage states on the plants it touches.
 * The blast is first boxed, and that box sorts out whole groups, then single instances. For a
 * plant that passes, the state bytes are copied into a temporary instance, BH_Foliage_ApplyBlast
 * works on that copy, and the bytes that differ go back through the set. The result counts plants
 * changed, not plants reached.
 */
#include "game/objects/BH_BotanicalDamage.h"

#include <algorithm>
#include <cstring>

#include "engine/fx/Kovan_Botanical.h"
#include "game/objects/BH_RunReport.h"

namespace {

constexpr uint32_t kChannelStates[kBHFoliageChannels] = {0xB02E8B6F, 0xE30F0A77};

// The cube around the blast's sphere: radius 3 at (10, 0, 0) spans (7, -3, -3) to (13, 3, 3). Its
// corners lie outside the sphere, so passing this test does not yet mean damage.
Kovan_Bounds BlastBox(const BH_FoliageBlast& blast) {
  const float r = blast.m_fOuterRadius;
  return Kovan_Bounds::FromMinMax(blast.m_xCentre - Kovan_Vector3{r, r, r}, blast.m_xCentre + Kovan_Vector3{r, r, r});
}

// One instance: its damage bytes out of its state record, the blast, and each raised
// byte back through the set.
bool DamageInstance(const BH_FoliageBlast& blast, const BH_FoliageType& type, const Kovan_Botanical_Set& set,
                    Kovan_Botanical_Group& group, uint32_t index) {
  const Kovan_Botanical_Instance& planted = group.m_axInstances[index];
  uint8_t* record = group.StateRecord(index);
  // Bounded by the damage bytes and by the set's switch count, so a state without a switch is
  // neither read from the record nor written to it.
  const uint32_t states = std::min<uint32_t>(kBHFoliageDamageBytes, static_cast<uint32_t>(set.m_axSwitches.size()));
  BH_FoliageInstance instance;
  instance.m_xPosition = planted.m_xPosition;
  std::memcpy(instance.m_aiOrientation, planted.m_aiMatrix, sizeof(instance.m_aiOrientation));
  for (uint32_t state = 0; state < states; ++state)
    instance.m_auDamage[state] = record[set.m_xLayout.m_uStateBytes + state];
  if (BH_Foliage_ApplyBlast(blast, type, &instance) == 0) return false;
  bool raised = false;
  for (uint32_t state = 0; state < states; ++state) {
    if (instance.m_auDamage[state] == record[set.m_xLayout.m_uStateBytes + state]) continue;
    set.SetInstanceState(state, instance.m_auDamage[state], record);
    raised = true;
  }
  return raised;
}

}  // namespace

BH_FoliageType BH_BotanicalDamage_TypeOf(const Kovan_Botanical_Set& set) {
  BH_FoliageType type;
  for (uint32_t channel = 0; channel < kBHFoliageChannels; ++channel) {
    const int32_t state = set.FindState(kChannelStates[channel]);
    // DamageInstance carries only the first kBHFoliageDamageBytes states, so a state found beyond
    // them counts as absent, like a negative index.
    type.m_aiDamageByte[channel] = state >= 0 && state < static_cast<int32_t>(kBHFoliageDamageBytes) ? state
                                                                                                 : kBHFoliageNoChannel;
  }
  type.m_axBoxes.push_back(set.m_xBounds);
  return type;
}

int32_t BH_BotanicalDamage_Apply(const BH_FoliageBlast& blast) {
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  const Kovan_Bounds reach = BlastBox(blast);
  int32_t damaged = 0;
  for (uint32_t g = 0; g < system.GetGroupCount(); ++g) {
    Kovan_Botanical_Group* group = system.GetGroup(g);
    const Kovan_Botanical_Set* set = group != nullptr ? system.FindSet(group->m_uSetId) : nullptr;
    // A set without state bytes has nowhere to keep damage, and DamageInstance relies on this
    // check before it adds to that offset.
    if (set == nullptr || set->m_xLayout.m_uStateBytes == kKovanBotanicalNone || !group->m_xBounds.Overlaps(reach))
      continue;
    const BH_FoliageType type = BH_BotanicalDamage_TypeOf(*set);
    for (uint32_t index = 0; index < group->m_axInstances.size(); ++index) {
      const Kovan_Vector3& at = group->m_axInstances[index].m_xPosition;
      const Kovan_Bounds box = Kovan_Bounds::FromMinMax(at + set->m_xBounds.Min(), at + set->m_xBounds.Max());
      if (box.Overlaps(reach)) damaged += DamageInstance(blast, type, *set, *group, index) ? 1 : 0;
    }
  }
  if (damaged > 0)
    BH_RunReport("objects: a blast at (%.2f, %.2f, %.2f) damages %d plants\n", static_cast<double>(blast.m_xCentre.x),
                 static_cast<double>(blast.m_xCentre.y), static_cast<double>(blast.m_xCentre.z), damaged);
  return damaged;
}

int32_t BH_BotanicalDamage_ApplyRecord(const uint8_t* record, uint32_t length) {
  BH_FoliageBlast blast;
  // -1 keeps a refused record apart from 0, a valid blast that changed no plant.
  if (!BH_FoliageBlast_FromRecord(record, length, &blast)) return -1;
  return BH_BotanicalDamage_Apply(blast);
}
