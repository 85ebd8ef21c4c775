#pragma once
// BH_AIAgent_Squad (kind 5): the agent a squad entity (0x802A) makes and activates with
// itself. It runs no behaviours; its 0.1 s tick has the squad's target scanner look for
// targets while the scanner is enabled. Until the squad's sight scan exists the scanner
// only counts its scans.
//
// Record: a word (0), the game agent's word (0) and the Zell_Agent record.

#include <cstdint>

#include "zell/agent/Zell_Agent.h"

inline constexpr int32_t kBHAgentKindSquad = 5;

struct BH_AISquadScanner {
  bool m_bEnabled = false;
  int32_t m_iScans = 0;
};

class BH_AIAgent_Squad : public Zell_Agent {
 public:
  explicit BH_AIAgent_Squad(uint32_t squadId) : Zell_Agent(squadId) {}

  int32_t GetAgentKind() const { return kBHAgentKindSquad; }
  Zell_Behaviour* CreateBehaviour(int32_t type, const Kovan_Message* message) override;
  void DestroyBehaviour(Zell_Behaviour** behaviour) override { (void)behaviour; }
  void TimedUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  BH_AISquadScanner& GetScanner() { return m_xScanner; }

 private:
  BH_AISquadScanner m_xScanner;
};
