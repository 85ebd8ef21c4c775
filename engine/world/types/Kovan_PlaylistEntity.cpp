/*
 * Runs a small state machine over a list of dialogue lines. Trigger and the end of a line lead to
 * PlayNext, where PickNext chooses an entry by the event's mode and PlayEntry sends it; the answer
 * returns through HandleMessage to LineEnded, which goes idle, waits through FrameUpdate or plays
 * on. The event is reached through a link shared by all playlists, which must be installed before
 * Read, since only Read marks the entries that can play. Lines asked for singly leave the state
 * alone.
 */
#include "engine/world/types/Kovan_PlaylistEntity.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

namespace {

constexpr uint16_t kMsgEnableEntries = 108;
constexpr uint16_t kMsgStopPlaying = 109;
constexpr uint16_t kMsgPlayTrack = 115;
constexpr uint32_t kEnablePayloadSize = 8;
constexpr uint32_t kWordPayloadSize = 4;
constexpr int32_t kEntryVersion = 2;
constexpr uint32_t kEntryBytesBeforeDelay = 18;
constexpr uint32_t kSpeakerBytes = 8;

// The pointer is kept and the table is not copied, so an installed table has to outlive its use.
const Kovan_PlaylistDialogueLink* g_pxLink = nullptr;

// The payload is exactly `size` bytes.
bool PayloadOf(const Kovan_Message* message, uint32_t size) {
  return message->m_pPayload != nullptr && message->m_uLength == size;
}

bool ReadBool(Kovan_Stream& stream) {
  uint8_t byte = 0;
  stream.ReadUInt8(byte);
  return byte != 0;
}

// An entry older than version 2 keeps the delay of 0 it was created with, which LineEnded takes as
// having no delay of its own.
void ReadEntry(Kovan_Stream& stream, Kovan_PlaylistEntry& entry) {
  int32_t version = 0;
  stream.ReadInt32(version).ReadUInt32(entry.m_uTrackHash);
  stream.ReadUInt16(entry.m_uStartEvent).ReadUInt16(entry.m_uEndEvent).ReadUInt8(entry.m_uWeight);
  entry.m_bEnabled = ReadBool(stream);
  entry.m_bContinue = ReadBool(stream);
  if (version >= kEntryVersion) stream.ReadFloat(entry.m_fDelay);
}

void WriteEntry(Kovan_Stream& stream, const Kovan_PlaylistEntry& entry) {
  stream.WriteInt32(kEntryVersion).WriteUInt32(entry.m_uTrackHash);
  stream.WriteUInt16(entry.m_uStartEvent).WriteUInt16(entry.m_uEndEvent).WriteUInt8(entry.m_uWeight);
  stream.WriteUInt8(entry.m_bEnabled ? 1 : 0).WriteUInt8(entry.m_bContinue ? 1 : 0).WriteFloat(entry.m_fDelay);
}

}  // namespace

void Kovan_Playlist_SetDialogueLink(const Kovan_PlaylistDialogueLink* link) { g_pxLink = link; }

bool Kovan_Playlist_HasDialogueLink() {
  return g_pxLink != nullptr && g_pxLink->FindEvent != nullptr && g_pxLink->EventListsLine != nullptr &&
         g_pxLink->FindLine != nullptr;
}

Kovan_PlaylistEntity::Kovan_PlaylistEntity(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kKovanTypePlaylist);
}

bool Kovan_PlaylistEntity::FindEvent(Kovan_PlaylistEvent* event) const {
  return Kovan_Playlist_HasDialogueLink() && g_pxLink->FindEvent(m_uEventHash, event);
}

// Doubles as the range check, so PlayEntry must call it before indexing m_axEntries.
bool Kovan_PlaylistEntity::Qualifies(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(m_axEntries.size())) return false;
  const Kovan_PlaylistEntry& entry = m_axEntries[static_cast<size_t>(index)];
  return entry.m_bAvailable && entry.m_bEnabled;
}

// Null covers both -1 and a position from a record that lies outside the list.
const Kovan_PlaylistEntry* Kovan_PlaylistEntity::Current() const {
  return m_iCurrent >= 0 && m_iCurrent < static_cast<int32_t>(m_axEntries.size())
             ? &m_axEntries[static_cast<size_t>(m_iCurrent)]
             : nullptr;
}

void Kovan_PlaylistEntity::FireEntryEvent(uint16_t id) const { Kovan_LogicEvent_Fire(id, GetGuid()); }

bool Kovan_PlaylistEntity::HandleMessage(Kovan_Message* message) {
  if (IsGone()) return true;
  if (message == nullptr) return Kovan_StartableEntity::HandleMessage(message);
  switch (message->m_uId) {
    case kMsgEnableEntries:
      // Five of the eight bytes are used, but a payload of another size is dropped and still
      // counts as handled.
      if (PayloadOf(message, kEnablePayloadSize)) {
        EnableEntries(Kovan_LoadLittleEndian32(message->m_pPayload), message->m_pPayload[4] != 0);
      }
      return true;
    case kMsgStopPlaying:
      // A missing payload reads as a stop byte of 0: the playlist goes idle and no stop message is
      // sent.
      StopPlaying(message->m_pPayload != nullptr && message->m_uLength >= 1 && message->m_pPayload[0] != 0);
      return true;
    case kMsgPlayTrack:
      if (IsStarted() && PayloadOf(message, kWordPayloadSize)) {
        const uint32_t track = Kovan_LoadLittleEndian32(message->m_pPayload);
        // Only the first entry with this hash is tried; if it is disabled, nothing plays even when
        // a later one with the same hash is enabled.
        const auto found = std::find_if(m_axEntries.begin(), m_axEntries.end(),
                                        [track](const Kovan_PlaylistEntry& entry) { return entry.m_uTrackHash == track; });
        if (found != m_axEntries.end()) PlayEntry(static_cast<int32_t>(found - m_axEntries.begin()), true);
      }
      return true;
    case kKovanMsgPlaylistLineEnded:
      // Only this machine's dialogue player tells a line's end.
      if (message->m_iSenderMachine == 0 && PayloadOf(message, kWordPayloadSize)) {
        LineEnded(Kovan_LoadLittleEndian32(message->m_pPayload));
      }
      return true;
    default:
      return Kovan_StartableEntity::HandleMessage(message);
  }
}

void Kovan_PlaylistEntity::EnableEntries(uint32_t trackHash, bool enabled) {
  for (Kovan_PlaylistEntry& entry : m_axEntries) {
    if (trackHash == 0 || entry.m_uTrackHash == trackHash) entry.m_bEnabled = enabled;
  }
}

void Kovan_PlaylistEntity::StopPlaying(bool stopLine) {
  // A waiting playlist has no line to stop. The state is cleared last because this test needs its
  // old value.
  if (stopLine && m_eState == Kovan_PlaylistState::Playing) {
    Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgPlaylistStopLine, 8, GetType(), nullptr);
    if (message != nullptr) {
      Kovan_StoreLittleEndian32(Current() != nullptr ? Current()->m_uTrackHash : 0, message->m_pPayload);
      Kovan_StoreLittleEndian32(0, message->m_pPayload + 4);
      message->m_uDestination = kKovanRouteAllMachines;
      message->m_uSource = GetGuid();
      Kovan_Message_Send(message, true, true);
    }
  }
  m_eState = Kovan_PlaylistState::Idle;
}

// The order matters: end event, exhaustion check and finish time come before the state test. A
// line whose playlist was stopped meanwhile therefore still fires its event and counts for the
// minimum interval, but nothing follows it.
void Kovan_PlaylistEntity::LineEnded(uint32_t which) {
  if (which > 0) {
    // Counts from 1: in a list of 3 entries, 3 fires the event of entry 2 and 4 is ignored.
    if (which <= m_axEntries.size()) FireEntryEvent(m_axEntries[which - 1].m_uEndEvent);
    return;
  }
  const Kovan_PlaylistEntry* current = Current();
  if (current != nullptr) FireEntryEvent(current->m_uEndEvent);
  FirstAvailable();
  m_fLastFinish = Kovan_Message_GetGameTime();
  if (m_eState == Kovan_PlaylistState::Idle) return;
  if (current == nullptr || !current->m_bContinue) {
    m_eState = Kovan_PlaylistState::Idle;
    return;
  }
  // The entry's own delay wins over the random one. With a delay of 2 and a random range of 1 to 5
  // the wait is 2 seconds; with a delay of 0 it is drawn from the range.
  const float delay = current->m_fDelay;
  if (delay != 0.0f) return Wait(delay);
  if (m_bRandomDelay) return Wait(Kovan_Random_FloatInRange(m_fDelayMinimum, m_fDelayMaximum));
  PlayNext();
}

void Kovan_PlaylistEntity::Wait(float seconds) {
  m_fCountdown = seconds;
  m_eState = Kovan_PlaylistState::Waiting;
  // The countdown needs FrameUpdate, so the entity joins the frame-updated list here; FrameUpdate
  // takes it out again when the wait is over.
  SetInTypeList(false);
}

void Kovan_PlaylistEntity::FrameUpdate() {
  if (IsGone() || m_eState != Kovan_PlaylistState::Waiting) return;
  m_fCountdown -= Kovan_Time_GetClock().realFrameTime;
  // The wait ends below zero: 0.02 seconds left and frames of 0.016 give 0.004, then -0.012, so
  // the line starts in the second frame.
  if (m_fCountdown < 0.0f) {
    m_fCountdown = 0.0f;
    PlayNext();
  }
  if (m_eState != Kovan_PlaylistState::Waiting) SetInTypeList(true);
}

void Kovan_PlaylistEntity::Trigger() {
  Kovan_PlaylistEvent event;
  if (!FindEvent(&event)) return;
  if (m_bChanceCheck) {
    // With a chance of 30, draws of 1 to 30 pass. Only a pass turns the check off, so a failed
    // trigger may be followed by a new draw; a pass counts even if the interval below then refuses
    // the line.
    if (Kovan_Random_IntInRange(1, 100) > event.m_uChance) return;
    m_bChanceCheck = false;
  }
  // -1 means that no line has ended yet. With an interval of 10, a last end at 50 and the time now
  // 57, 10 > 7 and the trigger is ignored.
  if (m_fLastFinish != -1.0f && event.m_fMinimumInterval > Kovan_Message_GetGameTime() - m_fLastFinish) return;
  if (m_eState == Kovan_PlaylistState::Idle) PlayNext();
}

void Kovan_PlaylistEntity::PlayNext() {
  const int32_t index = PickNext();
  if (index < 0) {
    m_eState = Kovan_PlaylistState::Idle;
    return;
  }
  PlayEntry(index, false);
}

void Kovan_PlaylistEntity::PlayEntry(int32_t index, bool single) {
  uint32_t speakerId = 0;
  Kovan_PlaylistEvent event;
  // The order of the tests is needed: Qualifies guards the index and the link check guards the
  // pointer, both of which the FindLine call uses.
  const bool playable = Qualifies(index) && Kovan_Playlist_HasDialogueLink() &&
                        g_pxLink->FindLine(m_axEntries[static_cast<size_t>(index)].m_uTrackHash, &speakerId);
  if (!playable) {
    // A failed single request must not disturb a line or wait in progress.
    if (!single) m_eState = Kovan_PlaylistState::Idle;
    return;
  }
  Kovan_PlaylistEntry& entry = m_axEntries[static_cast<size_t>(index)];
  // A speaker id without a pair goes out as kKovanGuidNone; of duplicate ids the first pair
  // counts.
  uint32_t speaker = kKovanGuidNone;
  for (const Kovan_PlaylistSpeaker& pair : m_axSpeakers) {
    if (pair.m_uSpeakerId == speakerId) {
      speaker = pair.m_uGuid;
      break;
    }
  }
  FireEntryEvent(entry.m_uStartEvent);
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgPlaylistLine, kKovanPlaylistLinePayloadSize, GetType(), nullptr);
  if (message != nullptr) {
    // Five words make the 20 bytes allocated above. Entry 2 asked for singly sends 3, the same
    // numbering that LineEnded takes; 0 stands for a line of the running playlist.
    const uint32_t words[] = {entry.m_uTrackHash, speaker, FindEvent(&event) ? event.m_uVolume : 100u, 0,
                              single ? static_cast<uint32_t>(index) + 1 : 0};
    for (size_t i = 0; i < std::size(words); ++i) Kovan_StoreLittleEndian32(words[i], message->m_pPayload + 4 * i);
    message->m_uDestination = kKovanRouteAllMachines;
    message->m_uSource = GetGuid();
    Kovan_Message_Send(message, true, true);
  }
  // Disabled when sent and not when finished, so LineEnded already counts the entry as used up.
  if (m_bOneShot) entry.m_bEnabled = false;
  m_iCurrent = index;
  if (!single) m_eState = Kovan_PlaylistState::Playing;
}

// A missing event or an unknown mode number gives -1, which PlayNext turns into Idle.
int32_t Kovan_PlaylistEntity::PickNext() {
  Kovan_PlaylistEvent event;
  if (!FindEvent(&event)) return -1;
  switch (static_cast<Kovan_PlaylistMode>(event.m_iMode)) {
    case Kovan_PlaylistMode::Sequence:
      return PickInOrder(false);
    case Kovan_PlaylistMode::Loop:
      return PickInOrder(true);
    case Kovan_PlaylistMode::WeightedRandom:
      return PickWeighted();
    case Kovan_PlaylistMode::Shuffle:
      return PickShuffled();
  }
  return -1;
}

// Looks ahead from the current entry, at most once round the list. With 3 entries and current 2,
// looping turns index 3 into 0 and may come back to 2 itself, while a sequence ends its search at
// index 3. An empty list skips the loop, so count is never a zero divisor.
int32_t Kovan_PlaylistEntity::PickInOrder(bool wrap) {
  const auto count = static_cast<int32_t>(m_axEntries.size());
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t index = m_iCurrent + step;
    if (!wrap && index >= count) break;
    // Adding count brings a negative position from a record into range: with 4 entries and index
    // -2, -2 % 4 is -2, and adding 4 gives 2.
    const int32_t wrapped = (index % count + count) % count;
    if (!Qualifies(wrapped)) continue;
    // The last line of a sequence always goes on, so that its end reaches the end of the list.
    if (!wrap && wrapped == count - 1) m_axEntries[static_cast<size_t>(wrapped)].m_bContinue = true;
    return wrapped;
  }
  // Back to before the first entry, so that the next trigger searches from entry 0.
  if (!wrap) m_iCurrent = -1;
  return -1;
}

// Each qualifying entry listed as often as it weighs; none (all weigh 0) picks nothing
// instead of drawing from an empty range.
int32_t Kovan_PlaylistEntity::PickWeighted() {
  int32_t total = 0;
  for (int32_t index = 0; index < static_cast<int32_t>(m_axEntries.size()); ++index) {
    if (Qualifies(index)) total += m_axEntries[static_cast<size_t>(index)].m_uWeight;
  }
  if (total <= 0) return -1;
  // With weights 1 and 3 the total is 4: a draw of 0 takes the first entry and 1 to 3 the second.
  // A draw of 2 becomes 1, then -2, and stops there. An entry of weight 0 cannot bring the draw
  // below zero, so it is never taken.
  int32_t pick = Kovan_Random_IntInRange(0, total - 1);
  for (int32_t index = 0; index < static_cast<int32_t>(m_axEntries.size()); ++index) {
    if (!Qualifies(index)) continue;
    pick -= m_axEntries[static_cast<size_t>(index)].m_uWeight;
    if (pick < 0) return index;
  }
  return -1;
}

// Walks the shuffled order once, passing over entries disabled since. Only Read shuffles, so after
// the last entry this keeps returning -1.
int32_t Kovan_PlaylistEntity::PickShuffled() {
  while (++m_iShufflePosition < static_cast<int32_t>(m_aiShuffle.size())) {
    const int32_t index = m_aiShuffle[static_cast<size_t>(m_iShufflePosition)];
    if (Qualifies(index)) return index;
  }
  return -1;
}

// Selects nothing: it fires the exhausted links unless some entry still qualifies.
void Kovan_PlaylistEntity::FirstAvailable() {
  for (int32_t index = 0; index < static_cast<int32_t>(m_axEntries.size()); ++index) {
    if (Qualifies(index)) return;
  }
  FireEventLinks(kKovanLinkOnPlaylistExhausted);
}

// Lists the entries that qualify at load; one enabled later is not in the order. The position
// starts at -1 because PickShuffled advances before it reads.
void Kovan_PlaylistEntity::Shuffle() {
  m_aiShuffle.clear();
  for (int32_t index = 0; index < static_cast<int32_t>(m_axEntries.size()); ++index) {
    if (Qualifies(index)) m_aiShuffle.push_back(index);
  }
  const auto count = static_cast<uint32_t>(m_aiShuffle.size());
  for (uint32_t position = 0; position < count; ++position) {
    std::swap(m_aiShuffle[position], m_aiShuffle[Kovan_Random_Global().Next() % count]);
  }
  m_iShufflePosition = -1;
}

// Uses the link untested, so it may run only after FindEvent has succeeded, as it does in Read.
void Kovan_PlaylistEntity::RefreshAvailability() {
  for (Kovan_PlaylistEntry& entry : m_axEntries) {
    entry.m_bAvailable = g_pxLink->EventListsLine(m_uEventHash, entry.m_uTrackHash);
  }
}

void Kovan_PlaylistEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  int32_t state = 0;
  uint32_t count = 0;
  stream.ReadInt32(version);
  m_bOneShot = ReadBool(stream);
  m_bRandomDelay = ReadBool(stream);
  stream.ReadFloat(m_fDelayMinimum).ReadFloat(m_fDelayMaximum).ReadUInt32(m_uEventHash);
  stream.ReadInt32(m_iCurrent).ReadFloat(m_fCountdown).ReadInt32(state).ReadUInt32(count);
  // A number outside the enum becomes Idle; kept as it is, it would match no state and Trigger
  // could never start the playlist.
  m_eState = state >= 1 && state <= 3 ? static_cast<Kovan_PlaylistState>(state) : Kovan_PlaylistState::Idle;
  if (!Kovan_Record_CountFits(stream, count, kEntryBytesBeforeDelay)) {
    Kovan_Console_PrintfA("Playlist %u: %u entries refused\n", GetGuid(), static_cast<unsigned>(count));
    return;
  }
  m_axEntries.assign(count, Kovan_PlaylistEntry{});
  for (Kovan_PlaylistEntry& entry : m_axEntries) ReadEntry(stream, entry);
  if (!Kovan_PlaylistSpeakers_Read(stream, &m_axSpeakers)) {
    Kovan_Console_PrintfA("Playlist %u: its speakers refused\n", GetGuid());
    return;
  }
  if (version >= kKovanPlaylistVersion) {
    m_bChanceCheck = ReadBool(stream);
    stream.ReadFloat(m_fLastFinish);
  }
  Kovan_PlaylistEvent event;
  // The entries just read are still unavailable here, so without the dialogue event none of them
  // can qualify.
  if (!FindEvent(&event)) return;
  RefreshAvailability();
  if (static_cast<Kovan_PlaylistMode>(event.m_iMode) == Kovan_PlaylistMode::Shuffle) Shuffle();
}

// Availability and shuffle order are not stored, because Read works them out again.
void Kovan_PlaylistEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  stream.WriteInt32(kKovanPlaylistVersion).WriteUInt8(m_bOneShot ? 1 : 0).WriteUInt8(m_bRandomDelay ? 1 : 0);
  stream.WriteFloat(m_fDelayMinimum).WriteFloat(m_fDelayMaximum).WriteUInt32(m_uEventHash);
  stream.WriteInt32(m_iCurrent).WriteFloat(m_fCountdown).WriteInt32(static_cast<int32_t>(m_eState));
  stream.WriteUInt32(static_cast<uint32_t>(m_axEntries.size()));
  for (const Kovan_PlaylistEntry& entry : m_axEntries) WriteEntry(stream, entry);
  Kovan_PlaylistSpeakers_Write(stream, m_axSpeakers);
  stream.WriteUInt8(m_bChanceCheck ? 1 : 0).WriteFloat(m_fLastFinish);
}

void Kovan_PlaylistEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_PlaylistEntity(guid);
  if (entity != nullptr) entity->Read(record);
}

bool Kovan_PlaylistSpeakers_Read(Kovan_Stream& stream, std::vector<Kovan_PlaylistSpeaker>* speakers) {
  uint32_t count = 0;
  stream.ReadUInt32(count);
  // Checked before the assign, so that a bad count cannot demand a huge allocation.
  if (!Kovan_Record_CountFits(stream, count, kSpeakerBytes)) return false;
  speakers->assign(count, Kovan_PlaylistSpeaker{});
  for (Kovan_PlaylistSpeaker& pair : *speakers) stream.ReadUInt32(pair.m_uSpeakerId).ReadUInt32(pair.m_uGuid);
  return !stream.IsInError();
}

void Kovan_PlaylistSpeakers_Write(Kovan_Stream& stream, const std::vector<Kovan_PlaylistSpeaker>& speakers) {
  stream.WriteUInt32(static_cast<uint32_t>(speakers.size()));
  for (const Kovan_PlaylistSpeaker& pair : speakers) stream.WriteUInt32(pair.m_uSpeakerId).WriteUInt32(pair.m_uGuid);
}
