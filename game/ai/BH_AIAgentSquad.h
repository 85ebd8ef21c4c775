#pragma once
// BH_AIAgent_Squad (kind 5): the agent a squad entity (0x802A) makes and activates with
// itself. It runs no behaviours; its 0.1 s tick runs the squad's sight scan of the
// facing points around the player and the census of the soldiers near him while they
// are on, and hands the squad's brain the scanned points after every collection, those
// last found out of the player's sight marked unusable.
//
// Record: a word (0), the game agent's word (0) and the Zell_Agent record.

#include <cstdint>

#include "game/ai/BH_AISquadCensus.h"
#include "game/ai/BH_AIVisionScan.h"
#include "zell/agent/Zell_Agent.h"

struct BH_SquadBrain;

inline constexpr int32_t kBHAgentKindSquad = 5;

class BH_AIAgent_Squad : public Zell_Agent {
 public:
  // The brain (not owned; null: none) receives the scanned points.
  BH_AIAgent_Squad(uint32_t squadId, BH_SquadBrain* brain) : Zell_Agent(squadId), m_pxBrain(brain) {}

  int32_t GetAgentKind() const { return kBHAgentKindSquad; }
  Zell_Behaviour* CreateBehaviour(int32_t type, const Kovan_Message* message) override;
  void DestroyBehaviour(Zell_Behaviour** behaviour) override { (void)behaviour; }
  void TimedUpdate(float dt) override;
  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;

  // Scans the ring between the radii around the player from an empty table, and counts
  // the soldiers about him.
  void StartSightScan(float outerRadius, float innerRadius);
  const BH_AIVisionScan& GetSightScan() const { return m_xScan; }
  const BH_AISquadCensus& GetCensus() const { return m_xCensus; }

 private:
  void HandPointsToBrain();

  BH_SquadBrain* m_pxBrain;
  BH_AIVisionScan m_xScan;
  BH_AISquadCensus m_xCensus;
  // What the last line told of the scan, so that only a change is told.
  int32_t m_iReportedCount = -1;
  int32_t m_iReportedVisible = -1;
};
