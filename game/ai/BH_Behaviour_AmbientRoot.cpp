/*
 * Runs one ambient child at a time for the agent. TimedUpdate chooses when nothing is chosen;
 * otherwise it watches the running child, removes it once finished and goes back to choosing. A
 * running child is not cut short by a new target or focus here: the change takes effect when the
 * child itself finishes.
 */
#include "game/ai/BH_Behaviour_AmbientRoot.h"

#include "game/ai/BH_AIAgent.h"
#include "game/ai/BH_BehaviourChildren.h"
#include "game/characters/BH_Actor.h"

BH_Behaviour_AmbientRoot::BH_Behaviour_AmbientRoot(BH_AIAgent* agent)
    : Zell_Behaviour(kBHBehaviourAmbientRoot, agent), m_pxAgent(agent) {}

int32_t BH_Behaviour_AmbientRoot::ChildTypeOf(BH_AmbientRootState state) {
  switch (state) {
    case BH_AmbientRootState::kWatch:
      return kBHBehaviourWatchDisturbance;
    case BH_AmbientRootState::kAvoid:
      return kBHBehaviourAvoidThreat;
    case BH_AmbientRootState::kFollow:
      return kBHBehaviourFollowPath;
    case BH_AmbientRootState::kWander:
      return kBHBehaviourWander;
    default:
      return 0;
  }
}

void BH_Behaviour_AmbientRoot::Stop() {
  BH_Behaviour_RemoveAllChildren(*this);
  m_uFlags &= ~kZellBehaviourActive;
}

void BH_Behaviour_AmbientRoot::Run(BH_AmbientRootState state) {
  CreateChild(ChildTypeOf(state), nullptr, true);
  // The state is taken even when no child could be made; TimedUpdate then finds none and chooses
  // again.
  m_eState = state;
}

// A target outranks a focus, and a focus on the character himself is passed over, which leaves the
// route or wandering.
void BH_Behaviour_AmbientRoot::Choose() {
  const BH_AIPerceptionMemory& memory = m_pxAgent->GetPerception();
  if (memory.m_xCurrentTarget.m_uSourceId != kBHNoTarget) return Run(BH_AmbientRootState::kAvoid);
  const uint32_t focus = memory.m_xFocus.m_uSourceId;
  if (focus != kBHNoTarget && focus != m_pxAgent->GetOwnerId()) return Run(BH_AmbientRootState::kWatch);
  const BH_Actor* owner = BH_ServerActor_Find(m_pxAgent->GetOwnerId());
  const bool hasPath = owner != nullptr && owner->GetAssignedPath() != kBHNoTarget;
  Run(hasPath ? BH_AmbientRootState::kFollow : BH_AmbientRootState::kWander);
}

void BH_Behaviour_AmbientRoot::TimedUpdate(float dt) {
  (void)dt;
  if (m_eState == BH_AmbientRootState::kChoose) return Choose();
  Zell_Behaviour* child = FindChildByType(ChildTypeOf(m_eState), false);
  // A child the agent could not make is asked for again, or the character would stand
  // for good.
  if (child != nullptr && !child->HasFlags(kZellBehaviourFinished)) return;
  if (child != nullptr) RemoveChildByType(child->GetType(), true, false);
  // The next child is chosen at the following update, not in this one.
  m_eState = BH_AmbientRootState::kChoose;
}
