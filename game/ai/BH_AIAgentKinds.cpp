/*
 * Makes the agent that fits a kind and gives the rooted agents their shared work: restarting with
 * the root behaviour their constructor fixed, keeping a record with a leading word, and sensing
 * through the simple sight. Sensing runs from the sight into the perception memory, which holds
 * the target between frames.
 */
#include "game/ai/BH_AIAgentKinds.h"

#include <cstdio>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIPerceptionGameWorld.h"
#include "game/characters/BH_Actor.h"

namespace {

constexpr uint32_t kLeadingWord = 0;

BH_AIAgent* New(int32_t kind, uint32_t ownerId) {
  switch (kind) {
    case kBHAgentKindPlain:
      return new (std::nothrow) BH_AIAgent(ownerId);
    case kBHAgentKindBasic:
      return new (std::nothrow) BH_AIAgent_Basic(ownerId);
    case kBHAgentKindHuman:
      return new (std::nothrow) BH_AIAgent_Human(ownerId);
    case kBHAgentKindStationary:
      return new (std::nothrow) BH_AIAgent_Stationary(ownerId);
    case kBHAgentKindGroup:
      return new (std::nothrow) BH_AIAgent_Group(ownerId);
    default:
      return nullptr;
  }
}

}  // namespace

void BH_AIAgent_Rooted::Configure(const Kovan_PropertySet& set) {
  (void)set;
  RestartWithRoot(m_iRootType);
}

void BH_AIAgent_Rooted::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kLeadingWord);
  BH_AIAgent::Save(stream);
}

void BH_AIAgent_Rooted::Load(Kovan_Stream& stream) {
  uint32_t leading = 0;
  stream.ReadUInt32(leading);
  // The word's value is not checked, but a failed read of it stops here, before the game agent's
  // part is touched.
  if (!stream.IsInError()) BH_AIAgent::Load(stream);
}

void BH_AIAgent_Rooted::SenseNearestEnemy() {
  const BH_Actor* owner = BH_ServerActor_Find(GetOwnerId());
  // An inactive or paused agent keeps the target it last had, since the memory is left as it is.
  if (!IsActive() || IsPaused() || owner == nullptr) return;
  const BH_AIPerceptionGameWorld world;
  m_xSight.Update(BH_AIPerceptionGameWorld_Sense(*owner), owner->GetOrientation().GetColumn(2), world);
  BH_AIPerceptionMemory& memory = GetPerception();
  // Compared before the memory is overwritten below; afterwards the two ids would agree and no
  // change would be printed.
  if (m_xSight.GetTarget().m_uSourceId != memory.m_uPrimaryTarget) {
    std::printf("ai: %u sees %u\n", GetOwnerId(), m_xSight.GetTarget().m_uSourceId);
    std::fflush(stdout);
  }
  memory.m_xCurrentTarget = m_xSight.GetTarget();
  memory.m_uPrimaryTarget = m_xSight.GetTarget().m_uSourceId;
}

BH_AIAgent* BH_AIAgent_Make(int32_t kind, uint32_t ownerId) {
  BH_AIAgent* agent = New(kind, ownerId);
  if (agent == nullptr) return nullptr;
  std::printf("ai: agent of %u is %s\n", ownerId, agent->GetClassName());
  std::fflush(stdout);
  return agent;
}
