/*
 * Events only shift the target. Update does the moving: it runs down the hold, starts the return
 * to rest, steps the rate through Move at PaceFactor's pace, then picks the band. LoadFor sets the
 * tuning and puts rate and target at rest, so it belongs before the first event.
 */
#include "game/options/BH_HeartRate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/world/entity/Kovan_EntityTables.h"

namespace {

constexpr float kHoldSeconds = 2.0f;
constexpr float kPaceFloor = 0.2f;
constexpr float kPacePerBeat = 0.01f;

// Indexed by event kind, so the order of the keys decides which increment a kind gets.
constexpr uint32_t kIncrementKeys[kBHHeartRateEvents] = {
    0xE9657210u, 0xCEB9DB12u, 0xF4448960u, 0x97848664u, 0xB6E3C6B4u, 0xCF851500u,
    0x6AE46925u, 0x4697E94Du, 0x77192BD9u, 0x075DAB3Fu, 0xA9C90CE7u, 0x7A0C7B7Fu,
};

}  // namespace

void BH_HeartRate::Load() {
  const Kovan_Entity* owner = Kovan_Entity_FindServer(m_uOwner);
  if (owner != nullptr) LoadFor(owner->GetType());
}

void BH_HeartRate::LoadFor(uint16_t entityType) {
  // Other types get hash 0, which skips the lookup and leaves their tuning as it was.
  const uint32_t setHash = entityType == kBHPlayerCharacterType ? kBHPlayerHeartRateSet : 0;
  if (const Kovan_PropertySet* set =
          setHash != 0 ? Kovan_PropertySet_Find(kBHHeartRateCategory, setHash) : nullptr) {
    const struct {
      uint32_t m_uKey;
      float* m_pfField;
    } fields[] = {
        {0xEF3568CAu, &m_fResting},  {0xC47BC1CCu, &m_fChangeRate},     {0x37BDD95Cu, &m_fMinimum},
        {0x09B2C2EEu, &m_fMaximum},  {0x7B4CC1CBu, &m_fLeaveNormalLow}, {0xD1F8F3FFu, &m_fLeaveNormalHigh},
        {0xCF976CC7u, &m_fLeaveLow}, {0x0615EF95u, &m_fLeaveHigh},
    };
    for (const auto& field : fields) *field.m_pfField = set->GetFloat(field.m_uKey, *field.m_pfField);
    for (int32_t kind = 0; kind < kBHHeartRateEvents; ++kind)
      m_afIncrements[kind] = set->GetFloat(kIncrementKeys[kind], m_afIncrements[kind]);
  }
  m_fCurrent = m_fTarget = m_fResting;
}

void BH_HeartRate::AddEvent(uint32_t kind) {
  if (kind >= static_cast<uint32_t>(kBHHeartRateEvents)) return;
  // During the return the target is already the resting rate, so the increment must build on the
  // current rate: drifting through 70 towards 50, an event of 10 aims at 80, not 60.
  if (m_bReturning) {
    m_bReturning = false;
    m_fTarget = m_fCurrent;
  }
  m_fTarget = std::clamp(m_fTarget + m_afIncrements[kind], m_fMinimum, m_fMaximum);
  m_fHold = 0.0f;
}

// 40 beats from rest gives 0.4; below 20 beats the floor of 0.2 applies, without which the
// approach would slow towards a standstill.
float BH_HeartRate::PaceFactor() const {
  if (!m_bReturning || m_fCurrent == m_fResting) return 1.0f;
  return std::max(std::fabs(m_fCurrent - m_fResting) * kPacePerBeat, kPaceFloor);
}

void BH_HeartRate::Move(float step) {
  if (m_fCurrent > m_fTarget) {
    m_fCurrent -= step;
    if (m_fCurrent <= m_fTarget || m_fCurrent < m_fMinimum) m_fHold = kHoldSeconds;
    // Landing exactly on the target is what lets Update compare the two floats for equality.
    m_fCurrent = std::max(m_fCurrent, m_fTarget);
  } else {
    m_fCurrent += step;
    if (m_fCurrent >= m_fTarget || m_fCurrent > m_fMaximum) m_fHold = kHoldSeconds;
    m_fCurrent = std::min(m_fCurrent, m_fTarget);
  }
}

// Moves one band per call at most. With the default thresholds a rate of 85 stays in band 1 when
// climbing and in band 2 when falling.
void BH_HeartRate::UpdateBand() {
  switch (m_iBand) {
    case 0:
      if (m_fCurrent > m_fLeaveLow) m_iBand = 1;
      break;
    case 1:
      if (m_fCurrent > m_fLeaveNormalHigh)
        m_iBand = 2;
      else if (m_fCurrent < m_fLeaveNormalLow)
        m_iBand = 0;
      break;
    default:
      if (m_fCurrent < m_fLeaveHigh) m_iBand = 1;
      break;
  }
}

void BH_HeartRate::Update(float realSeconds, float timeScale) {
  // The hold runs on real seconds alone, so slow motion stretches the movement but not the pause.
  m_fHold = std::max(m_fHold - realSeconds, 0.0f);
  if (m_fCurrent == m_fTarget && m_fCurrent != m_fResting && m_fHold == 0.0f) {
    m_fTarget = m_fResting;
    m_bReturning = true;
  }
  if (m_fCurrent != m_fTarget) Move(m_fChangeRate * realSeconds * timeScale * PaceFactor());
  m_fCurrent = std::clamp(m_fCurrent, m_fMinimum, m_fMaximum);
  UpdateBand();
}
