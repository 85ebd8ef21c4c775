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

void BH_AIPerceptionMemory::Update(float dt, uint32_t owner, BH_AIPerceptionWorld& world) {
  m_fRefreshTime += dt;
  if (m_iAlertLevel == kBHAlertCombat && m_fRefreshTime > kBHAlertDecaySeconds &&
      m_xCurrentTarget.m_uSourceId == kZellNoEntity && m_xFocus.m_uSourceId == kZellNoEntity) {
    m_fRefreshTime = 0.0f;
    m_iAlertLevel = kBHAlertSearching;
  }
  if (m_fUnderFireTimer > 0.0f) {
    m_fUnderFireTimer -= dt;
    if (m_iUnderFireCount > kBHUnderFireCount) world.Say(owner, kBHSpeechUnderFire);
  } else {
    m_iUnderFireCount = 0;
  }
}

bool BH_AIPerceptionMemory::WalkReports(uint32_t source, int32_t reportClass) {
  const int32_t priority = BH_AIStimulus_ReportedPriority(reportClass);
  const bool underFire = priority >= BH_AIStimulus_ReportedPriority(kBHReportShot);
  for (Zell_Stimulus* record : m_xReports.GetRecords()) {
    if (underFire) {
      record->m_fAge = 0.0f;
      ++m_iUnderFireCount;
      m_fUnderFireTimer = kBHUnderFireSeconds;
    }
    if (record->m_uSourceId == source &&
        (record->m_iKind == kBHStimulusHeard || BH_AIStimulus_Priority(*record) >= priority))
      return true;
  }
  return false;
}

void BH_AIPerceptionMemory::ReportStimulus(uint32_t owner, uint32_t source, int32_t reportClass,
                                           const BH_AIPerceptionWorld& world) {
  if (WalkReports(source, reportClass) || source == owner) return;
  BH_AIPerceivedEntity self, from;
  if (!world.Describe(owner, owner, &self) || !self.m_bAlive || !world.Describe(owner, source, &from)) return;
  if (from.m_bCharacter && !from.m_bEnemy) return;
  if (const Zell_Stimulus* held = m_xReports.Find(source)) {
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

void BH_AIPerceptionMemory::ForgetAll() {
  m_xReports.Clear();
  m_xCurrentTarget = Zell_Stimulus{};
  m_xFocus = Zell_Stimulus{};
}

void BH_AIPerceptionMemory::RaiseAlert(int32_t level) {
  if (level == kBHAlertCombat || m_iAlertLevel != kBHAlertCombat) m_iAlertLevel = level;
}

void BH_AIPerceptionMemory::AddStimulus(const Kovan_Vector3& position) {
  m_xStimulusPosition = position;
  m_bAlerted = true;
}
