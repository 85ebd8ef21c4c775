/*
 * Weighs stimuli by kind and value, and keeps a soldier's reports in records borrowed from a
 * shared pool. Add takes a record and copies the report into it; Remove and Clear give records
 * back, and the destructor clears, so the table holds each record until then. Reports from one
 * source are not merged.
 */
#include "game/ai/BH_AIStimulusTable.h"

#include <algorithm>
#include <cstdio>

#include "zell/perception/Zell_StimulusPool.h"

int32_t BH_AIStimulus_ReportedPriority(int32_t reportClass) {
  switch (reportClass) {
    case kBHReportAlarm:
      return 1;
    case kBHReportNoise:
      return 24;
    case kBHReportShot:
      return 23;
    case kBHReportPlayerNear:
      return 22;
    case kBHReportDamage:
      return 25;
    default:
      return 0;
  }
}

int32_t BH_AIStimulus_HeardPriority(int32_t eventKind) {
  switch (eventKind) {
    case 1:
      return 2;
    case 2:
      return 6;
    case 3:
      return 3;
    case 4:
      return 4;
    case 0x10006:
      return 1;
    case 0x10007:
      return 5;
    default:
      return 0;
  }
}

// The value is a report class or an event kind depending on the record's kind: value 2 weighs 24
// when reported but 6 when heard.
int32_t BH_AIStimulus_Priority(const Zell_Stimulus& record) {
  if (record.m_iKind == kBHStimulusReported) return BH_AIStimulus_ReportedPriority(record.m_iValue);
  if (record.m_iKind == kBHStimulusHeard) return BH_AIStimulus_HeardPriority(record.m_iValue);
  return 0;
}

bool BH_AIStimulusTable::Add(const Zell_Stimulus& record) {
  Zell_Stimulus* slot = Zell_StimulusPool_Take();
  if (slot == nullptr) {
    std::fprintf(stderr, "ai: report of class %d from %u dropped: no stimulus record free\n", record.m_iValue,
                 record.m_uSourceId);
    return false;
  }
  *slot = record;
  m_xRecords.push_back(slot);
  return true;
}

void BH_AIStimulusTable::Remove(const Zell_Stimulus* record) {
  const auto at = std::find(m_xRecords.begin(), m_xRecords.end(), record);
  if (at == m_xRecords.end()) return;
  // Given back before the erase, which invalidates the iterator; the caller must not use its
  // pointer afterwards.
  Zell_StimulusPool_Give(*at);
  m_xRecords.erase(at);
}

void BH_AIStimulusTable::Clear() {
  for (Zell_Stimulus* record : m_xRecords) Zell_StimulusPool_Give(record);
  m_xRecords.clear();
}

Zell_Stimulus* BH_AIStimulusTable::Find(uint32_t sourceId) const {
  // Newer reports stand later, so this finds the source's earliest one still held.
  for (Zell_Stimulus* record : m_xRecords)
    if (record->m_uSourceId == sourceId) return record;
  return nullptr;
}

const Zell_Stimulus* BH_AIStimulusTable::NewestReported() const {
  const Zell_Stimulus* newest = nullptr;
  for (const Zell_Stimulus* record : m_xRecords)
    if (newest == nullptr || record->m_fAge < newest->m_fAge) newest = record;
  return newest;
}
