#pragma once
// Kovan_RandomEventEntity (type 11): on message 5 fires one or all of a list of trigger
// events: the next enabled one in sequence (flags bit 3), one enabled entry drawn by
// weight (bit 0; nothing when the enabled weights sum to 0), or every enabled one. Bit 1
// disables an entry once it fired; bit 2 draws a delay in [minimum, maximum), which the
// selector times itself (keeping the earlier of two pending delays) unless bit 8 hands
// it to the event system. Never sent as a memory record.
//
// Messages: 6/7 {index} enable/disable an entry (disabling cancels its timer); 114
// {index} fire that entry when started and enabled. Indices past the list are ignored.
// Record (version 6): startable record, version, flags, count n, n entries {u16 event,
// u16 flags (bit 0 enabled), weight, and while timers are in use the pending timer},
// minimum delay, maximum delay, next index, skip count k and k bytes. Versions up to 2
// clear flag bits 0 and 1, below 2 keep only bit 0 of the entry flags, below 3 have no
// delays, below 4 no next index; only those above 4 have the skip count.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeRandomEvent = 11;
inline constexpr uint32_t kKovanSelectorWeighted = 1u << 0;
inline constexpr uint32_t kKovanSelectorOneShot = 1u << 1;
inline constexpr uint32_t kKovanSelectorRandomDelay = 1u << 2;
inline constexpr uint32_t kKovanSelectorSequential = 1u << 3;
inline constexpr uint32_t kKovanSelectorDelayInEvents = 1u << 8;
inline constexpr uint16_t kKovanSelectorEntryEnabled = 1;

struct Kovan_SelectorEntry {
  uint16_t m_uEventId = kKovanEventNone;
  uint16_t m_uFlags = 0;
  uint32_t m_uWeight = 0;
};

class Kovan_RandomEventEntity : public Kovan_WithoutMemoryRecord<Kovan_StartableEntity> {
 public:
  explicit Kovan_RandomEventEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Stop() override;
  void Trigger() override;

  const std::vector<Kovan_SelectorEntry>& GetEntries() const { return m_axEntries; }
  bool UsesTimers() const;
  float GetTimer(size_t index) const { return index < m_afTimers.size() ? m_afTimers[index] : 0.0f; }

 private:
  void FireEntry(size_t index);
  void FireNow(size_t index, float extraDelay);
  void PickSequential();
  void PickWeighted();
  bool IsEntryEnabled(size_t index) const;
  void SetEntryEnabled(size_t index, bool enabled);

  std::vector<Kovan_SelectorEntry> m_axEntries;
  std::vector<float> m_afTimers;
  uint32_t m_uFlags = 0;
  float m_fMinimumDelay = 0.0f;
  float m_fMaximumDelay = 0.0f;
  uint32_t m_uNextIndex = 0;
};

void Kovan_RandomEventEntity_Create(uint32_t guid, Kovan_Stream& record);
