/*
 * Takes a soldier through being incapacitated: Start halts him and requests the enter move, then
 * TimedUpdate requests the leave move and finishes once the human no longer awaits a finish.
 */
#include "game/ai/BH_Behaviour_Downed.h"

#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_Behaviour_Incapacitated.h"
#include "game/characters/BH_Human.h"
#include "game/characters/moves/BH_IncapacitatedMoves.h"

BH_Behaviour_Downed::BH_Behaviour_Downed(BH_AIAgent_Human* agent)
    : Zell_Behaviour(kBHBehaviourDowned, agent), m_pxAgent(agent) {}

bool BH_Behaviour_Downed::Start() {
  Zell_Behaviour::Start();
  BH_Behaviour_StandStill(*m_pxAgent);
  BH_Behaviour_RequestStagedMove(BH_Behaviour_OwnerHuman(*m_pxAgent), kBHMoveEnterIncapacitated);
  return true;
}

void BH_Behaviour_Downed::TimedUpdate(float) {
  BH_Human* human = BH_Behaviour_OwnerHuman(*m_pxAgent);
  // Without a human the behaviour does not finish; it waits and looks again on the next update.
  if (human == nullptr || human->IsAwaitingFinish()) return;
  m_uFlags |= kZellBehaviourFinished;
  BH_Behaviour_RequestStagedMove(human, kBHMoveLeaveIncapacitated);
}

void BH_Behaviour_Downed::Stop() {
  if (m_pxAgent->IsActive()) BH_Behaviour_StopWalking(*m_pxAgent);
  m_uFlags &= ~kZellBehaviourActive;
}
