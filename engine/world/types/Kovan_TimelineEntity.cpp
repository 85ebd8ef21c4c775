/*
 * Plays a list of timed entries against a clock and fires their logic events. Frame updates and
 * the advance message both go through AdvanceTo, which sets the clock first and then scans the
 * whole entry array, so entries need not be sorted by time. The length is cached, and whatever
 * changes the entries or their times must set it back to -1. Messages are offered to the
 * timeline's own handler before the startable base sees them.
 */
#include "engine/world/types/Kovan_TimelineEntity.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

namespace {

constexpr uint16_t kMsgRewind = 14;
constexpr uint16_t kMsgEnableEntry = 24;
constexpr uint16_t kMsgDisableEntry = 25;
constexpr uint16_t kMsgAdvance = 43;
constexpr uint16_t kMsgMoveEntry = 45;
constexpr uint16_t kMsgHalt = 46;
constexpr uint16_t kMsgRun = 47;
// Size of one entry in the record: key 4, time 4, event 2, flags 2.
constexpr int64_t kEntryBytes = 12;

// An entry that does not fire still counts towards the length.
bool Fires(const Kovan_TimelineEntry& entry) {
  return (entry.m_uFlags & kKovanTimelineEntryEnabled) != 0 && entry.m_uEventId != kKovanEventNone;
}

}  // namespace

Kovan_TimelineEntity::Kovan_TimelineEntity(uint32_t guid) : Kovan_StartableEntity(guid) {
  SetType(kKovanTypeTimeline);
}

// A negative cache means stale. The maximum starts at 0, so a computed length is never negative,
// even with no entries or only negative times.
float Kovan_TimelineEntity::GetLength() {
  if (m_fLength >= 0.0f) return m_fLength;
  float length = 0.0f;
  for (const Kovan_TimelineEntry& entry : m_axEntries) length = std::max(length, entry.m_fTime);
  m_fLength = length;
  return length;
}

void Kovan_TimelineEntity::FireBetween(float from, float to) {
  for (const Kovan_TimelineEntry& entry : m_axEntries) {
    // The range is half open, so successive advances neither repeat nor miss an entry: one at 2.0
    // stays silent on the step from 1.9 to 2.0 and fires on the step from 2.0 to 2.1.
    if (Fires(entry) && from <= entry.m_fTime && entry.m_fTime < to)
      Kovan_LogicEvent_Fire(entry.m_uEventId, GetGuid());
  }
}

void Kovan_TimelineEntity::AdvanceTo(float time) {
  const float from = m_fTime;
  // Set before the checks, so a halted timeline can be repositioned, and a running one set back,
  // without firing anything.
  m_fTime = time;
  if (!IsStarted() || m_axEntries.empty() || !(time > from)) return;
  const bool loops = (m_uTimelineFlags & kKovanTimelineLoop) != 0;
  // The length must be strictly passed, so the last entry lies inside the range fired below.
  // Stopping comes before firing, so a start made while the events fire is not overwritten.
  if (!loops && GetLength() < time) SetStarted(false);
  FireBetween(from, time);
  // Asked again because the events just fired may have stopped the timeline, which then must not
  // wrap.
  if (!loops || !IsStarted() || !(GetLength() < time)) return;
  if (GetLength() > 0.0f) {
    // With length 4, a step from 3.5 to 4.5 fires [3.5, 4.5), sets the clock to 0.5 and fires [0,
    // 0.5). A step over several lengths still wraps once.
    m_fTime = std::fmod(time, GetLength());
    FireBetween(0.0f, m_fTime);
  } else {
    // A length of 0 has no remainder to take. Back at 0, entries at time 0 fire again on the next
    // advance.
    m_fTime = 0.0f;
  }
}

void Kovan_TimelineEntity::FrameUpdate() {
  if (IsStarted() && !m_axEntries.empty()) AdvanceTo(m_fTime + Kovan_Time_GetClock().gameDelta);
}

// With duplicate keys the first entry in array order wins. The pointer goes into the vector, so it
// must not be kept across a resize.
Kovan_TimelineEntry* Kovan_TimelineEntity::FindEntry(uint32_t key) {
  for (Kovan_TimelineEntry& entry : m_axEntries) {
    if (entry.m_uKey == key) return &entry;
  }
  return nullptr;
}

void Kovan_TimelineEntity::MoveEntry(uint32_t key, float time) {
  Kovan_TimelineEntry* entry = FindEntry(key);
  if (entry == nullptr) return;
  const float old = entry->m_fTime;
  entry->m_fTime = time;
  m_fLength = -1.0f;
  // Fires only an entry that was still pending and would now be skipped. At time 5, a move from 7
  // to 3 fires at once, while one from 4 to 3 does not, its time having passed already. An old
  // time equal to the clock counts as pending, as in FireBetween.
  if (IsStarted() && IsEnabled() && Fires(*entry) && time < m_fTime && m_fTime <= old) {
    Kovan_LogicEvent_Fire(entry->m_uEventId, GetGuid());
  }
}

bool Kovan_TimelineEntity::HandleTimelineMessage(const Kovan_Message* message) {
  uint32_t key = 0;
  float time = 0.0f;
  switch (message->m_uId) {
    case kMsgRewind:
      m_fTime = 0.0f;
      SetStarted(true);
      return true;
    case kMsgRun:
      SetStarted(true);
      return true;
    case kMsgHalt:
      SetStarted(false);
      return true;
    case kMsgEnableEntry:
    case kMsgDisableEntry:
      // A short payload or an unknown key changes nothing, but the message still counts as
      // handled.
      if (!Kovan_Payload_Word(message, 0, &key)) return true;
      if (Kovan_TimelineEntry* entry = FindEntry(key)) {
        entry->m_uFlags = message->m_uId == kMsgEnableEntry ? (entry->m_uFlags | kKovanTimelineEntryEnabled)
                                                            : (entry->m_uFlags & ~kKovanTimelineEntryEnabled);
      }
      return true;
    case kMsgAdvance:
      if (Kovan_Payload_Float(message, 0, &time) && std::isfinite(time)) AdvanceTo(time);
      return true;
    case kMsgMoveEntry:
      if (Kovan_Payload_Word(message, 0, &key) && Kovan_Payload_Float(message, 1, &time) &&
          std::isfinite(time)) {
        MoveEntry(key, time);
      }
      return true;
    default:
      return false;
  }
}

// The timeline's own ids are taken even from a deleted timeline; the rest are swallowed then.
bool Kovan_TimelineEntity::HandleMessage(Kovan_Message* message) {
  if (message != nullptr && HandleTimelineMessage(message)) return true;
  return Kovan_StartableEntity::HandleMessage(message);
}

void Kovan_TimelineEntity::ReadEntries(Kovan_Stream& stream, int32_t version) {
  uint32_t count = 0;
  stream.ReadFloat(m_fTime).ReadUInt32(count);
  if (!std::isfinite(m_fTime)) m_fTime = 0.0f;
  // Checked before the resize, so a damaged count cannot ask for a huge array. A refused list
  // leaves the timeline empty, since Read has cleared it.
  if (!Kovan_Record_CountFits(stream, count, kEntryBytes)) {
    Kovan_Console_PrintfA("Timeline %u: %u entries refused\n", GetGuid(), static_cast<unsigned>(count));
    return;
  }
  m_axEntries.resize(count);
  for (Kovan_TimelineEntry& entry : m_axEntries) {
    stream.ReadUInt32(entry.m_uKey)
        .ReadFloat(entry.m_fTime)
        .ReadUInt16(entry.m_uEventId)
        .ReadUInt16(entry.m_uFlags);
  }
  if (version != 0) stream.ReadUInt32(m_uTimelineFlags);
  Kovan_Record_SkipCounted(stream);
}

void Kovan_TimelineEntity::Read(Kovan_Stream& stream) {
  // The first word decides the layout: 1000 or more is taken as a leading version, anything lower
  // as the start of an older startable record, whose version follows it.
  int32_t version = static_cast<int32_t>(stream.PeekUInt32());
  if (version >= kKovanTimelineVersion) {
    stream.Skip(4);
    Kovan_StartableEntity::Read(stream);
  } else {
    Kovan_StartableEntity::Read(stream);
    stream.ReadInt32(version);
  }
  m_axEntries.clear();
  m_fLength = -1.0f;
  if (version == 0 || version == 1 || version == kKovanTimelineVersion) ReadEntries(stream, version);
}

void Kovan_TimelineEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kKovanTimelineVersion);
  Kovan_StartableEntity::Write(stream);
  stream.WriteFloat(m_fTime).WriteUInt32(static_cast<uint32_t>(m_axEntries.size()));
  for (const Kovan_TimelineEntry& entry : m_axEntries) {
    stream.WriteUInt32(entry.m_uKey)
        .WriteFloat(entry.m_fTime)
        .WriteUInt16(entry.m_uEventId)
        .WriteUInt16(entry.m_uFlags);
  }
  // The final 0 is the skip count that ReadEntries expects after the flags.
  stream.WriteUInt32(m_uTimelineFlags).WriteInt32(0);
}

void Kovan_TimelineEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_TimelineEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
