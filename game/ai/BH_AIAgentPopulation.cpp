/*
 * Fills the population link with two functions that answer for a squad member by its id. Both go
 * through one lookup, which accepts only a squad human whose agent is of the soldier class and has
 * its components.
 */
#include "game/ai/BH_AIAgentPopulation.h"

#include "game/ai/BH_AIAgentHuman.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/objects/BH_PopulationLink.h"

namespace {

// The soldier's agent with its senses and controller; null for anyone else.
BH_AIAgent_Human* SoldierAgent(uint32_t member) {
  BH_Actor* actor = BH_ServerActor_Find(member);
  if (actor == nullptr || actor->GetType() != kBHTypeSquadHuman) return nullptr;
  auto* agent = dynamic_cast<BH_AIAgent_Human*>(actor->GetAgent());
  // The cast gives null for a missing agent as well as for one of another class, so one test
  // covers both.
  return agent != nullptr && agent->HasComponents() ? agent : nullptr;
}

}  // namespace

void BH_AIAgent_AddPopulationEntries(BH_PopulationLink* link) {
  // Captures nothing and finds the agent anew at each call, so no agent pointer is kept between
  // calls. On false, the caller's movement is unwritten.
  link->memberMovement = [](uint32_t member, BH_MemberMovement* movement) {
    BH_AIAgent_Human* agent = SoldierAgent(member);
    if (agent == nullptr) return false;
    movement->m_iState = agent->GetController().m_iMoveState;
    movement->m_uTarget = agent->GetController().m_uTarget;
    return true;
  };
  link->ensureMemberOrder = [](uint32_t member) {
    BH_AIAgent_Human* agent = SoldierAgent(member);
    return agent != nullptr && agent->EnsureOrder();
  };
}
