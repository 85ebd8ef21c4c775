/*
 * Recounts the AI's soldiers near the centre from scratch on each Update, which passes those there
 * is room for to List. List stores distance and alert level and keeps the running nearest as
 * indices into the entries. The getters read that table, so they describe the last Update, not the
 * present moment.
 */
#include "game/ai/BH_AISquadCensus.h"

#include "game/ai/BH_AIAgent.h"
#include "game/characters/BH_Human.h"

namespace {

constexpr float kFarther = 1e8f;

}  // namespace

void BH_AISquadCensus::Update() {
  m_iWithinReach = m_iListed = m_iSearching = m_iFighting = 0;
  m_iNearest = m_iNearestFighting = -1;
  for (const BH_Human* human : BH_ServerHuman_All()) {
    if (!BH_AISquadCensus_Counts(*human)) continue;
    const float d = (human->GetPosition() - m_xCentre).LengthSquared();
    if (!(d < kBHCensusReach * kBHCensusReach)) continue;
    ++m_iWithinReach;
    // Soldiers past the twentieth still count as within reach but are not listed, so the nearest
    // is the nearest of the first 20 met, not of all.
    if (m_iListed >= kBHCensusMostListed) continue;
    auto* agent = dynamic_cast<BH_AIAgent*>(human->GetAgent());
    List(human->GetGuid(), d, agent != nullptr ? agent->GetPerception().m_iAlertLevel : kBHAlertCalm);
  }
}

void BH_AISquadCensus::List(uint32_t soldier, float distanceSquared, int32_t alertLevel) {
  const int32_t index = m_iListed++;
  BH_CensusEntry& entry = m_axEntries[index];
  entry = {soldier, kBHAlertCalm, distanceSquared};
  const float nearest = m_iNearest < 0 ? kFarther : m_axEntries[m_iNearest].m_fDistanceSquared;
  // A tie keeps the earlier entry; the first one listed wins, as squared distances here stay under
  // 2025, far below 1e8.
  if (distanceSquared < nearest) m_iNearest = index;
  if (alertLevel == kBHAlertSearching) {
    entry.m_iAlertLevel = kBHAlertSearching;
    ++m_iSearching;
  } else if (alertLevel == kBHAlertCombat) {
    entry.m_iAlertLevel = kBHAlertCombat;
    ++m_iFighting;
    const float fighting = m_iNearestFighting < 0 ? kFarther : m_axEntries[m_iNearestFighting].m_fDistanceSquared;
    if (distanceSquared < fighting) m_iNearestFighting = index;
  }
}

int32_t BH_AISquadCensus::GetLevel(int32_t index) const {
  return index >= 0 && index < m_iListed ? m_axEntries[index].m_iAlertLevel : kBHAlertCalm;
}

uint32_t BH_AISquadCensus::GetNearestId() const {
  return m_iNearest >= 0 ? m_axEntries[m_iNearest].m_uSoldier : 999;
}

bool BH_AISquadCensus_Counts(const BH_Human& human) {
  return human.GetAllegiance() == kBHAISide && human.IsActive() && human.GetHealth() > 0.0f;
}
