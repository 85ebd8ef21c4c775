#pragma once
// Kovan_TimelineEntity (type 42): a clock that fires keyed events as its time passes
// their times, once or looping (timeline flags bit 0). Advancing from t0 to t fires the
// enabled entries in [t0, t) in array order; a looping timeline past its length (the
// largest entry time) wraps and fires [0, t mod length) as well; a one-shot one stops.
//
// Messages: 14 rewind and run; 47 run; 46 halt; 24/25 {key} enable/disable an entry;
// 43 {time} advance to it; 45 {key, time} move an entry (firing it at once when it
// moves back past the current time).
// Record: version 1000, startable record, time, entry count n, n {key, time, u16 event,
// u16 flags (bit 0 enabled)}, timeline flags, skip count k and k bytes. Older records
// put the startable record before the version; version 0 has no timeline flags; other
// versions leave the timeline empty.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeTimeline = 42;
inline constexpr int32_t kKovanTimelineVersion = 1000;
inline constexpr uint32_t kKovanTimelineLoop = 1;
inline constexpr uint16_t kKovanTimelineEntryEnabled = 1;

struct Kovan_TimelineEntry {
  uint32_t m_uKey = 0;
  float m_fTime = 0.0f;
  uint16_t m_uEventId = kKovanEventNone;
  uint16_t m_uFlags = 0;
};

class Kovan_TimelineEntity : public Kovan_StartableEntity {
 public:
  explicit Kovan_TimelineEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  void AdvanceTo(float time);
  float GetTime() const { return m_fTime; }
  float GetLength();

 private:
  void FireBetween(float from, float to);
  Kovan_TimelineEntry* FindEntry(uint32_t key);
  void MoveEntry(uint32_t key, float time);
  bool HandleTimelineMessage(const Kovan_Message* message);
  void ReadEntries(Kovan_Stream& stream, int32_t version);

  std::vector<Kovan_TimelineEntry> m_axEntries;
  float m_fTime = 0.0f;
  uint32_t m_uTimelineFlags = 0;
  float m_fLength = -1.0f;
};

void Kovan_TimelineEntity_Create(uint32_t guid, Kovan_Stream& record);
