#pragma once
// BH_AIStimulusTable: what others reported to a soldier (alarms, noises and shots near him,
// players at arm's length, damage), one record per report in the AI's stimulus pool, the
// newest last. A report the pool has no record for is dropped and logged.

#include <cstdint>
#include <vector>

#include "zell/perception/Zell_Stimulus.h"

// Reported classes: 1 an alarm naming the source, 2 its noise within 3 units, 3 its shot
// passing within 2.5 units, 4 a player within 1.5 units in plain view, 5 its damage.
inline constexpr int32_t kBHReportAlarm = 1;
inline constexpr int32_t kBHReportNoise = 2;
inline constexpr int32_t kBHReportShot = 3;
inline constexpr int32_t kBHReportPlayerNear = 4;
inline constexpr int32_t kBHReportDamage = 5;
inline constexpr int32_t kBHStimulusReported = 2;
inline constexpr int32_t kBHStimulusHeard = 1;
inline constexpr int32_t kBHStimulusSeen = 0;

// How much a report, a heard event and any record weigh when the focus is chosen.
int32_t BH_AIStimulus_ReportedPriority(int32_t reportClass);
int32_t BH_AIStimulus_HeardPriority(int32_t eventKind);
int32_t BH_AIStimulus_Priority(const Zell_Stimulus& record);

class BH_AIStimulusTable {
 public:
  BH_AIStimulusTable() = default;
  ~BH_AIStimulusTable() { Clear(); }
  BH_AIStimulusTable(const BH_AIStimulusTable&) = delete;
  BH_AIStimulusTable& operator=(const BH_AIStimulusTable&) = delete;

  // A copy of the record in a pool record; false (logged) when the pool has none.
  bool Add(const Zell_Stimulus& record);
  void Remove(const Zell_Stimulus* record);
  void Clear();
  Zell_Stimulus* Find(uint32_t sourceId) const;
  // The record with the smallest age; null when empty.
  const Zell_Stimulus* NewestReported() const;
  const std::vector<Zell_Stimulus*>& GetRecords() const { return m_xRecords; }
  bool IsEmpty() const { return m_xRecords.empty(); }

 private:
  std::vector<Zell_Stimulus*> m_xRecords;
};
