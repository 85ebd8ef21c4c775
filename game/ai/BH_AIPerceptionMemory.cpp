/*
 * Keeps one soldier's knowledge and turns it each frame into a target, a focus and an alert level.
 * Update runs sight first, then the alert's decay, then the choice of target and focus, then the
 * under-fire timer. Between frames, ReportSighting adds to the seen records that the target is
 * chosen from, and ReportStimulus to the reports that the focus is chosen from, so either takes
 * effect at the next choice. ClassifyStimulus reads only the result of the last choice.
 */
#include "game/ai/BH_AIPerceptionMemory.h"

void BH_AIPerceptionMemory::Reset() {
  ForgetAll();
  m_iAlarmLevel = 0;
  m_iAlertLevel = kBHAlertCalm;
  m_xStimulusPosition = {};
  m_bAlerted = false;
  m_uPrimaryTarget = m_uSecondaryTarget = kBHNoTarget;
  m_bTargetConfirmed = false;
  m_xRememberedTargetPosition = {};
  m_iSensingTicks = 0;
  m_fRefreshTime = 0.0f;
  m_fUnderFireTimer = 0.0f;
  m_iUnderFireCount = 0;
}

namespace {

constexpr float kPerceptionFarAway = 1e30f;
constexpr int32_t kPerceptionCharacterThreat = 3;
constexpr int32_t kPerceptionPlayerThreat = 4;

// Reaction codes of heard event kinds 1 to 4 and of reported classes 1 to 5.
constexpr int32_t kPerceptionHeardReactions[] = {3, 9, 4, 10};
constexpr int32_t kPerceptionReportedReactions[] = {1, 5, 6, 12, 11};

}  // namespace

void BH_AIPerceptionMemory::Update(float dt, uint32_t owner, BH_AIPerceptionWorld& world,
                                   const BH_AISenseState& state) {
  BH_AISensedCharacter self;
  const bool sensed = world.FindCharacter(owner, &self);
  // The sensor gets a null character when the world does not know the owner.
  const BH_AIVisionContext context{sensed ? &self : nullptr, m_iAlertLevel,           state.m_iRootType,
                                   state.m_bSoldier,         state.m_bRestrictedVision, state.m_bBodyInterest,
                                   state.m_uTrackedId};
  const BH_AIVisionResult sight = m_xVision.Sense(dt, context, world);
  m_bLineOfSight = sight.m_bLineOfSight;
  // The clock is cleared before the frame's time is added, so after a refresh it holds one dt.
  if (sight.m_bRefreshed || sight.m_bNewSighting) m_fRefreshTime = 0.0f;
  if (sight.m_bNewSighting) m_iAlertLevel = kBHAlertCombat;
  m_fRefreshTime += dt;
  // Target and focus are still last frame's here, as the choice comes later. Holding one only
  // blocks the drop and does not stop the clock: at 7 s with a target the level stays at combat,
  // and it can fall on the first frame that starts without either.
  if (m_iAlertLevel == kBHAlertCombat && m_fRefreshTime > kBHAlertDecaySeconds &&
      m_xCurrentTarget.m_uSourceId == kZellNoEntity && m_xFocus.m_uSourceId == kZellNoEntity) {
    m_fRefreshTime = 0.0f;
    m_iAlertLevel = kBHAlertSearching;
  }
  // A soldier the world does not know as a character keeps what he was told.
  if (sensed) SelectTargets(self, world, state);
  if (m_fUnderFireTimer > 0.0f) {
    // The count is cleared on the frame after the timer runs out: with a dt of 0.5, 2 s last four
    // frames and the fifth clears it.
    m_fUnderFireTimer -= dt;
    if (m_iUnderFireCount > kBHUnderFireCount) world.Say(owner, kBHSpeechUnderFire);
  } else {
    m_iUnderFireCount = 0;
  }
}

void BH_AIPerceptionMemory::SelectTargets(const BH_AISensedCharacter& owner, const BH_AIPerceptionWorld& world,
                                          const BH_AISenseState& state) {
  // SelectFocus writes the focus only when a report wins, so an old one must be emptied first.
  m_xFocus = Zell_Stimulus{};
  const Zell_Stimulus* chosen = nullptr;
  int32_t bestThreat = 1;
  float bestDistance = kPerceptionFarAway;
  for (const auto& [id, record] : m_xVision.m_xSeen) {
    BH_AISensedCharacter source;
    if (!world.FindCharacter(id, &source)) continue;
    float distance = (source.m_xPosition - owner.m_xPosition).LengthSquared();
    if (source.m_bPlayer) distance *= 0.5f;
    const int32_t threat = source.m_bPlayer ? kPerceptionPlayerThreat : kPerceptionCharacterThreat;
    // A character who is no enemy stays in the running only when dead and not flagged as a body.
    if (!world.IsEnemy(owner, source) && (source.m_bAlive || source.m_bBody)) continue;
    // Distance counts between equal threats only, so a far player beats a near character. Off a
    // route node the first of the highest threat in the walk stays chosen.
    if (threat > bestThreat || (threat == bestThreat && state.m_bOnRouteNode && distance < bestDistance)) {
      // Only a pointer to the sensor's record, so the seen records must not change before the last
      // use below.
      chosen = record;
      bestThreat = threat;
      bestDistance = distance;
    }
  }
  SetTarget(chosen != nullptr ? *chosen : Zell_Stimulus{});
  m_axOtherTargets.clear();
  if (chosen != nullptr && m_xVision.m_xSeen.size() > 1) {
    // None of the tests above apply here: a seen friend is listed too, but only while there is a
    // target.
    for (const auto& [id, record] : m_xVision.m_xSeen)
      if (id != chosen->m_uSourceId) m_axOtherTargets.push_back(*record);
  }
  SelectFocus(owner);
}

void BH_AIPerceptionMemory::SetTarget(const Zell_Stimulus& target) {
  m_xCurrentTarget = target;
  m_uPrimaryTarget = target.m_uSourceId;
  m_bTargetConfirmed = target.m_uSourceId != kZellNoEntity;
  // Losing the target leaves the last remembered position in place.
  if (m_bTargetConfirmed) m_xRememberedTargetPosition = target.m_xSourcePosition;
}

void BH_AIPerceptionMemory::SelectFocus(const BH_AISensedCharacter& owner) {
  int32_t bestPriority = 0;
  float bestDistance = kPerceptionFarAway;
  for (const Zell_Stimulus* record : m_xReports.GetRecords()) {
    if (record->m_uSourceId == owner.m_uId) continue;
    const int32_t priority = BH_AIStimulus_Priority(*record);
    const float distance = (record->m_xSourcePosition - owner.m_xPosition).LengthSquared();
    // The starting values let even a report of priority 0 become the focus. A higher priority wins
    // at any distance.
    if (priority > bestPriority || (priority == bestPriority && distance < bestDistance)) {
      m_xFocus = *record;
      bestPriority = priority;
      bestDistance = distance;
    }
  }
}

void BH_AIPerceptionMemory::ReportSighting(uint32_t owner, const Zell_Stimulus& stimulus,
                                           const BH_AIPerceptionWorld& world, const BH_AISenseState& state) {
  const uint32_t source = stimulus.m_uSourceId;
  // A source already seen is not refreshed by a second-hand sighting.
  if (m_xVision.m_xSeen.count(source) != 0 || source == owner) return;
  BH_AISensedCharacter self, from;
  const bool ownerFound = world.FindCharacter(owner, &self);
  const bool sourceFound = world.FindCharacter(source, &from);
  if (ownerFound && sourceFound && !world.IsEnemy(self, from)) return;
  if (!sourceFound || !ownerFound || !self.m_bAlive || !state.m_bPerceives) return;
  // The copy keeps the caller's value and age; the serial, type, kind and position are set anew
  // from the world.
  Zell_Stimulus record = stimulus;
  record.m_uSerial = Zell_Stimulus_NextSerial();
  record.m_uSourceType = from.m_uType;
  record.m_iKind = kBHStimulusSeen;
  record.m_xSourcePosition = from.m_xPosition;
  record.AimFrom(self.m_xPosition);
  m_xVision.AddSeen(record);
  m_iAlertLevel = kBHAlertCombat;
}

int32_t BH_AIPerceptionMemory::ClassifyStimulus(Zell_Stimulus* out, const BH_AIPerceptionWorld& world,
                                                uint32_t owner) const {
  // The target hides the focus. The record is copied before it is classified, so a result of none
  // can still come with a filled record.
  if (m_xCurrentTarget.m_uSourceId != kZellNoEntity) {
    *out = m_xCurrentTarget;
  } else if (m_xFocus.m_uSourceId != kZellNoEntity) {
    *out = m_xFocus;
  } else {
    *out = Zell_Stimulus{};
    return kBHReactNone;
  }
  const int32_t value = out->m_iValue;
  switch (out->m_iKind) {
    case kBHStimulusSeen: {
      BH_AISensedCharacter self, source;
      if (!world.FindCharacter(out->m_uSourceId, &source)) return kBHReactNone;
      const int32_t ownSide = world.FindCharacter(owner, &self) ? self.m_iSide : kBHSideNeutral;
      // This compares sides and does not ask IsEnemy; an owner the world does not know counts as
      // neutral.
      if (source.m_bAlive && source.m_iSide != ownSide) return kBHReactEnemySeen;
      return !source.m_bAlive && !source.m_bBody ? kBHReactBodySeen : kBHReactNone;
    }
    case kBHStimulusHeard:
      // The range test guards the table index: value 2 reads entry 1 and gives 9, value 5 gives
      // none.
      return value >= 1 && value <= 4 ? kPerceptionHeardReactions[value - 1] : kBHReactNone;
    case kBHStimulusReported:
      return value >= kBHReportAlarm && value <= kBHReportDamage ? kPerceptionReportedReactions[value - 1] : kBHReactNone;
    default:
      return kBHReactNone;
  }
}

bool BH_AIPerceptionMemory::CanSee(uint32_t owner, uint32_t source, const BH_AIPerceptionWorld& world) const {
  BH_AISensedCharacter self, target;
  if (source == kZellNoEntity || !world.FindCharacter(owner, &self) || !world.FindCharacter(source, &target))
    return false;
  return m_xVision.HasLineOfSight(self, target, false, world);
}

bool BH_AIPerceptionMemory::WalkReports(uint32_t source, int32_t reportClass) {
  const int32_t priority = BH_AIStimulus_ReportedPriority(reportClass);
  const bool underFire = priority >= BH_AIStimulus_ReportedPriority(kBHReportShot);
  for (Zell_Stimulus* record : m_xReports.GetRecords()) {
    // Each report visited before the walk ends counts once: with three held and none blocking, the
    // count rises by 3; if the second blocks, by 2. With none held, the timer is not armed.
    if (underFire) {
      record->m_fAge = 0.0f;
      ++m_iUnderFireCount;
      m_fUnderFireTimer = kBHUnderFireSeconds;
    }
    // A heard record of the same source blocks whatever its priority.
    if (record->m_uSourceId == source &&
        (record->m_iKind == kBHStimulusHeard || BH_AIStimulus_Priority(*record) >= priority))
      return true;
  }
  return false;
}

void BH_AIPerceptionMemory::ReportStimulus(uint32_t owner, uint32_t source, int32_t reportClass,
                                           const BH_AIPerceptionWorld& world) {
  // The walk comes first because of its side effects: even a report turned away here or below has
  // renewed ages and the under-fire timer.
  if (WalkReports(source, reportClass) || source == owner) return;
  BH_AIPerceivedEntity self, from;
  if (!world.Describe(owner, owner, &self) || !self.m_bAlive || !world.Describe(owner, source, &from)) return;
  // Only characters must be enemies; a report about an object passes.
  if (from.m_bCharacter && !from.m_bEnemy) return;
  if (const Zell_Stimulus* held = m_xReports.Find(source)) {
    // An equal or higher class already held stays; a lower one is replaced.
    if (held->m_iValue >= reportClass) return;
    m_xReports.Remove(held);
  }
  Zell_Stimulus record;
  record.m_uSerial = Zell_Stimulus_NextSerial();
  record.m_uSourceId = source;
  record.m_uSourceType = from.m_uType;
  record.m_iKind = kBHStimulusReported;
  record.m_iValue = reportClass;
  record.m_xSourcePosition = from.m_xPosition;
  record.AimFrom(self.m_xPosition);
  m_xReports.Add(record);
}

// Clears records only; the alert level and the under-fire count stay, and Reset sets the level
// itself.
void BH_AIPerceptionMemory::ForgetAll() {
  m_xVision.ForgetEverything();
  m_axOtherTargets.clear();
  m_xReports.Clear();
  m_xCurrentTarget = Zell_Stimulus{};
  m_xFocus = Zell_Stimulus{};
}

void BH_AIPerceptionMemory::RaiseAlert(int32_t level) {
  // Combat can only be set again, not lowered, but searching can fall to calm: from 2 a call with
  // 1 leaves 2, from 1 a call with 0 gives 0.
  if (level == kBHAlertCombat || m_iAlertLevel != kBHAlertCombat) m_iAlertLevel = level;
}

void BH_AIPerceptionMemory::AddStimulus(const Kovan_Vector3& position) {
  // Neither the alert level nor the records change here.
  m_xStimulusPosition = position;
  m_bAlerted = true;
}
