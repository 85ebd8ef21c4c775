#pragma once
// BH_AIAgent: the agent of the game's actors. The game's behaviour classes come with
// the game AI; until then every type id makes a plain behaviour that keeps its place and
// flags in the tree and its record. The program's output tells each agent's first tick,
// so that a run shows its agents are driven.

#include <cstdint>

#include "zell/agent/Zell_Agent.h"

class BH_AIAgent : public Zell_Agent {
 public:
  explicit BH_AIAgent(uint32_t ownerId) : Zell_Agent(ownerId) {}
  ~BH_AIAgent() override;

  Zell_Behaviour* CreateBehaviour(int32_t type, const Kovan_Message* message) override;
  void DestroyBehaviour(Zell_Behaviour** behaviour) override;
  void TimedUpdate(float dt) override;

  int32_t GetTickCount() const { return m_iTicks; }

 private:
  int32_t m_iTicks = 0;
};
