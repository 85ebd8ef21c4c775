/*
 * Runs a squad's sight scan and soldier census on the agent's timed tick and passes the scanned
 * points to the squad's brain. StartSightScan sets both up; after that each tick moves the scan
 * on, then the census, and a completed pass refills the brain's list.
 */
#include "game/ai/BH_AIAgentSquad.h"

#include <cstdio>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/objects/BH_SquadBrain.h"

namespace {

constexpr uint32_t kLeadingWord = 0;

}  // namespace

Zell_Behaviour* BH_AIAgent_Squad::CreateBehaviour(int32_t type, const Kovan_Message* message) {
  (void)type;
  (void)message;
  return nullptr;
}

void BH_AIAgent_Squad::StartSightScan(float outerRadius, float innerRadius) {
  m_xScan.SetRadii(outerRadius, innerRadius);
  m_xScan.Reset();
  // The scan keeps a pointer to the census, which is a member of the same agent.
  m_xScan.SetCensus(&m_xCensus);
  m_xCensus.SetEnabled(true);
}

void BH_AIAgent_Squad::TimedUpdate(float dt) {
  if (IsActive() && !IsPaused()) {
    if (m_xScan.IsEnabled()) m_xScan.Update();
    if (m_xCensus.IsEnabled()) {
      // The census takes its centre from the scan, so the scan has to update first for both to
      // work about the same place in a tick.
      m_xCensus.SetCentre(m_xScan.GetCentre());
      m_xCensus.Update();
    }
    if (m_xScan.TakePassComplete()) HandPointsToBrain();
  }
  Zell_Agent::TimedUpdate(dt);
}

void BH_AIAgent_Squad::HandPointsToBrain() {
  if (m_pxBrain == nullptr) return;
  // The list is rebuilt from nothing each time, before the test for printing, so the brain gets
  // new points even when the counts have not changed.
  m_pxBrain->m_axPoints.clear();
  for (int32_t i = 0; i < m_xScan.GetCandidateCount(); ++i) {
    const BH_ScanCandidate& slot = *m_xScan.GetSlot(i);
    m_pxBrain->m_axPoints.push_back({slot.m_uPoint, BH_AIVisionScan::IsSlotHidden(slot)});
  }
  // Both counts start at -1, so the first pass is printed even with 0 points; later, 6 points with
  // 2 visible are printed again only once either number differs.
  if (m_xScan.GetCandidateCount() == m_iReportedCount && m_xScan.GetVisibleCount() == m_iReportedVisible) return;
  m_iReportedCount = m_xScan.GetCandidateCount();
  m_iReportedVisible = m_xScan.GetVisibleCount();
  std::printf("ai: squad %u scans %d facing point%s about the player, %d in his sight\n", GetOwnerId(),
              m_iReportedCount, m_iReportedCount == 1 ? "" : "s", m_iReportedVisible);
  std::fflush(stdout);
}

void BH_AIAgent_Squad::Save(Kovan_Stream& stream) const {
  stream.WriteUInt32(kLeadingWord).WriteUInt32(kLeadingWord);
  Zell_Agent::Save(stream);
}

void BH_AIAgent_Squad::Load(Kovan_Stream& stream) {
  uint32_t leading = 0, agentWord = 0;
  stream.ReadUInt32(leading).ReadUInt32(agentWord);
  if (!stream.IsInError()) Zell_Agent::Load(stream);
}
