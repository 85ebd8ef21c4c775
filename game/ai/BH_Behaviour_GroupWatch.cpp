/*
 * Recounts, on every update, the living members of the owner's entity group that are not waiting
 * to be finished off and have an agent. The count is not saved, and Load reads in the order Save
 * writes.
 */
#include "game/ai/BH_Behaviour_GroupWatch.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_BehaviourChildren.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_EntityGroup.h"

namespace {

constexpr uint32_t kGroupWatchWord = 0;

}  // namespace

BH_Behaviour_GroupWatch::BH_Behaviour_GroupWatch(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourGroupWatch, agent),
      m_pxAgent(agent),
      m_pxTable(new (std::nothrow) std::array<BH_GroupWatchEntry, kBHGroupWatchEntries>()) {}

void BH_Behaviour_GroupWatch::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kGroupWatchWord);
  Zell_Behaviour::Save(stream);
}

void BH_Behaviour_GroupWatch::Load(Kovan_Stream& stream) {
  uint32_t word = 0;
  stream.ReadUInt32(word);
  Zell_Behaviour::Load(stream);
}

void BH_Behaviour_GroupWatch::Stop() {
  // Only the constructor allocates the table, so it stays null if the behaviour is started again.
  m_pxTable.reset();
  BH_Behaviour_RemoveAllChildren(*this);
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_GroupWatch::PerFrameUpdate(float dt) {
  (void)dt;
  // Cleared before the lookup, so an owner without a group reports 0 instead of the previous
  // count.
  m_iWatched = 0;
  const BH_EntityGroup* group = BH_EntityGroup_Find(m_pxAgent->GetOwnerId());
  if (group == nullptr) return;
  for (const BH_GroupMember& member : group->GetMembers()) {
    const BH_Human* human = BH_ServerHuman_Find(member.m_uGuid);
    // With four members, one at health 0, one awaiting the finish and one without an agent, the
    // count ends at 1.
    if (human == nullptr || human->GetHealth() <= 0.0f || (human->GetPostureFlags() & kBHPostureAwaitingFinish) != 0)
      continue;
    if (human->GetAgent() != nullptr) ++m_iWatched;
  }
}
