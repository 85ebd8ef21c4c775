#include "game/ai/BH_AIAgent.h"

#include <cstdio>
#include <new>

#include "zell/agent/Zell_Behaviour.h"

BH_AIAgent::~BH_AIAgent() { DestroyBehaviours(); }

Zell_Behaviour* BH_AIAgent::CreateBehaviour(int32_t type, const Kovan_Message* message) {
  Zell_Behaviour* behaviour = new (std::nothrow) Zell_Behaviour(type, this);
  if (behaviour != nullptr && message != nullptr) behaviour->HandleMessageTree(message, true);
  return behaviour;
}

void BH_AIAgent::DestroyBehaviour(Zell_Behaviour** behaviour) {
  delete *behaviour;
  *behaviour = nullptr;
}

void BH_AIAgent::TimedUpdate(float dt) {
  if (IsActive() && !IsPaused() && m_iTicks++ == 0) {
    const Zell_Behaviour* top = GetTopBehaviour();
    std::printf("ai: agent of %u first tick (%.2f s, top behaviour %d)\n", GetOwnerId(), dt,
                top != nullptr ? top->GetType() : -1);
    std::fflush(stdout);
  }
  Zell_Agent::TimedUpdate(dt);
}
