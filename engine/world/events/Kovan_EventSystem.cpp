/*
 * Stores events as lists of message actions and turns a fired event into messages, at once or
 * later. Loading and editing fill the slots of two banks, whose lists own the payloads of their
 * actions; a 16-bit id picks bank and slot. Firing rolls the probability first, then sends the
 * action or copies it into the delayed queue. That queue is one array used from both ends: waiting
 * records sit at the front, due ones at the back, and UpdateDelayed moves them across, sorts them
 * and sends them. Kovan_EventSystem_Init has to run before event chunks are loaded, since it hands
 * the loader the bank functions.
 */
#include "engine/world/events/Kovan_EventSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/entity/Kovan_EventChunks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"

namespace {

constexpr int32_t kFirstVersionWithDelay = 3;
constexpr int32_t kFirstVersionWithProbability = 5;
constexpr int32_t kFirstVersionWithExtra = 6;
constexpr uint32_t kListSkipFlag = 1;
// id, length, destination, delay, probability, extra, time left, source.
constexpr int64_t kDelayedRecordFixedBytes = 28;
constexpr float kRandomScale = 1.0f / 2147483648.0f;
constexpr uint16_t kKovanMsgRedirect = 73;
constexpr uint32_t kKovanDestinationTarget = 12;
constexpr uint32_t kKovanNoGuid = 999;

// 999 on either side switches the replacement off, so callers pass it twice to copy an event with
// its destinations unchanged.
uint32_t Redirected(uint32_t destination, uint32_t oldGuid, uint32_t newGuid) {
  if (oldGuid == kKovanNoGuid || newGuid == kKovanNoGuid) return destination;
  return destination == oldGuid ? newGuid : destination;
}

uint8_t* AllocPayload(size_t size) {
  if (size == 0) return nullptr;
  Kovan_Memory_CategoryScope category(kKovanEventMessageCategory);
  return static_cast<uint8_t*>(Kovan_AlignedAlloc16(size));
}

// Rounds up to a multiple of 4: a length of 5 gives 8, a length of 4 stays 4.
size_t Padded(uint16_t length) { return (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3); }

// The payload of `length` bytes, `stored` of them in the stream; false on a short read.
bool ReadPayload(Kovan_Stream& stream, Kovan_EventAction* action, size_t stored) {
  if (stored == 0) return true;
  action->m_pPayload = AllocPayload(stored);
  if (action->m_pPayload == nullptr) return false;
  // After a short read the payload stays attached to the action, so whoever owns the action still
  // has to free it.
  return stream.Read(stored, action->m_pPayload) == stored;
}

Kovan_EventActionList* AsList(void* event) { return static_cast<Kovan_EventActionList*>(event); }

// The loader sees events only as void pointers and goes through these functions. The lists it gets
// back remain owned by the bank, so it must not delete them.
const Kovan_EventBankFunctions kBankFunctions = {
    [](int32_t bank, uint16_t count) { return Kovan_EventSystem_Global().GetBank(bank).Resize(count); },
    [](int32_t bank, uint16_t slot, uint32_t messages) -> void* {
      Kovan_EventActionList* list = Kovan_EventSystem_Global().GetBank(bank).CreateAt(slot);
      // Sizes the list up front because ReadLegacy fills existing actions, while Read appends its
      // own.
      if (list != nullptr && messages > 0 && !list->Resize(messages)) return nullptr;
      return list;
    },
    [](void* event, Kovan_Stream& stream, int32_t version, bool flag) {
      return AsList(event)->ReadLegacy(stream, version, flag);
    },
    [](void* event, Kovan_Stream& stream) { return AsList(event)->Read(stream); },
};

}  // namespace

bool Kovan_EventAction_Copy(const Kovan_EventAction& source, Kovan_EventAction* copy) {
  *copy = source;
  // Drops the pointer taken over by the plain assignment before anything can fail; otherwise a
  // failed copy would share the source's payload and both would free it.
  copy->m_pPayload = nullptr;
  // A length without a payload is a valid action and is copied as such: Send and the snapshot
  // writer both treat it as that many zero bytes.
  if (source.m_uPayloadLength == 0 || source.m_pPayload == nullptr) return true;
  copy->m_pPayload = AllocPayload(Padded(source.m_uPayloadLength));
  if (copy->m_pPayload == nullptr) return false;
  std::memcpy(copy->m_pPayload, source.m_pPayload, source.m_uPayloadLength);
  return true;
}

void Kovan_EventAction_Free(Kovan_EventAction* action) {
  Kovan_AlignedFree16(action->m_pPayload);
  // Only this record forgets the memory. Plain copies of the action still hold the old pointer and
  // must not be used or freed afterwards.
  action->m_pPayload = nullptr;
}

bool Kovan_EventAction_ShouldFire(const Kovan_EventAction& action) {
  // A certain action returns before the random generator is touched, so it does not advance the
  // random sequence.
  if (action.m_fProbability == 1.0f) return true;
  const float r = static_cast<float>(Kovan_Random_Global().Next()) * kRandomScale;
  // A draw of 1073741824 scales to 0.5: an action of probability 0.5 or more fires, one of 0.25
  // does not.
  return !(r > action.m_fProbability);
}

// Copies the payload into the message, so the action keeps its own and the caller may free it once
// this returns. If no message can be allocated, the action is dropped silently.
void Kovan_EventAction_Send(const Kovan_EventAction& action, uint32_t source) {
  Kovan_Message* message = Kovan_Message_Alloc(action.m_uMessageId, action.m_uPayloadLength, 0, nullptr);
  if (message == nullptr) return;
  message->m_uDestination = action.m_uDestination;
  message->m_uSource = source;
  if (action.m_uPayloadLength != 0) {
    if (action.m_pPayload != nullptr) {
      std::memcpy(message->m_pPayload, action.m_pPayload, action.m_uPayloadLength);
    } else {
      std::memset(message->m_pPayload, 0, action.m_uPayloadLength);
    }
  }
  Kovan_Message_Send(message, true, true);
}

Kovan_EventActionList::~Kovan_EventActionList() {
  for (uint32_t i = 0; i < m_uCount; ++i) Kovan_EventAction_Free(&m_pxActions[i]);
  delete[] m_pxActions;
}

bool Kovan_EventActionList::Append(const Kovan_EventAction& action) {
  if (m_uCount == m_uCapacity) {
    // Capacity runs 0, 4, 8, 16 and so on.
    const uint32_t grown = m_uCapacity == 0 ? 4 : m_uCapacity * 2;
    auto* bigger = new (std::nothrow) Kovan_EventAction[grown];
    if (bigger == nullptr) return false;
    // Plain copies hand the payload pointers to the new array. Deleting the old array frees no
    // payload, because Kovan_EventAction has no destructor; giving it one that frees would break
    // this.
    std::copy(m_pxActions, m_pxActions + m_uCount, bigger);
    delete[] m_pxActions;
    m_pxActions = bigger;
    m_uCapacity = grown;
  }
  m_pxActions[m_uCount++] = action;
  return true;
}

// Existing actions and their payloads go first, so nothing is carried over. When the allocation
// fails the list is left empty, with count and capacity both 0.
bool Kovan_EventActionList::Resize(uint32_t count) {
  for (uint32_t i = 0; i < m_uCount; ++i) Kovan_EventAction_Free(&m_pxActions[i]);
  delete[] m_pxActions;
  m_pxActions = count > 0 ? new (std::nothrow) Kovan_EventAction[count] : nullptr;
  m_uCount = m_uCapacity = m_pxActions != nullptr ? count : 0;
  return count == 0 || m_pxActions != nullptr;
}

// Fills the actions that Resize has already created; the count is not in this data. Fields too new
// for the version keep their defaults: version 4 reads a delay but leaves the probability at 1 and
// the extra word at 0.
bool Kovan_EventActionList::ReadLegacy(Kovan_Stream& stream, int32_t version, bool skipFour) {
  for (uint32_t i = 0; i < m_uCount; ++i) {
    Kovan_EventAction& action = m_pxActions[i];
    stream.ReadUInt16(action.m_uMessageId).ReadUInt16(action.m_uPayloadLength).ReadUInt32(action.m_uDestination);
    if (version >= kFirstVersionWithDelay) stream.ReadFloat(action.m_fDelay);
    if (version >= kFirstVersionWithProbability) stream.ReadFloat(action.m_fProbability);
    if (version >= kFirstVersionWithExtra) stream.ReadUInt32(action.m_uExtra);
    if (skipFour) stream.Skip(4);
    // The stream holds the payload padded to 4 bytes, so the padding is read too, or the next
    // action would start at the wrong place. m_uPayloadLength keeps the unpadded length.
    if (stream.IsInError() || !ReadPayload(stream, &action, Padded(action.m_uPayloadLength))) return false;
  }
  return true;
}

bool Kovan_EventActionList::Read(Kovan_Stream& stream) {
  int32_t unused = 0;
  int32_t listVersion = 0;
  uint32_t flags = 0;
  uint32_t count = 0;
  stream.ReadInt32(unused).ReadInt32(listVersion).ReadUInt32(flags).ReadUInt32(count);
  // Actions are read as they come, so a hostile count allocates no more than the data.
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
    Kovan_EventMessageRecord record;
    if (!Kovan_Event_ReadMessage(listVersion, stream, &record, (flags & kListSkipFlag) != 0)) return false;
    Kovan_EventAction action;
    action.m_uMessageId = record.m_uMessageId;
    action.m_uPayloadLength = record.m_uPayloadLength;
    action.m_uDestination = record.m_uTarget;
    action.m_fDelay = record.m_fFirst;
    action.m_fProbability = record.m_fSecond;
    action.m_uExtra = record.m_uExtra;
    // The payload changes hands here without a copy: from the record to the action, and from there
    // to the list once Append succeeds.
    action.m_pPayload = record.m_pPayload;
    if (!Append(action)) {
      // Append did not take the action over, so its payload still belongs to this function.
      Kovan_EventAction_Free(&action);
      return false;
    }
  }
  return !stream.IsInError();
}

void Kovan_EventActionList::Fire(uint32_t source, float extraDelay, Kovan_EventSystem* system) {
  // A null system still fires the list; delayed actions then go to the global queue.
  Kovan_EventSystem& target = system != nullptr ? *system : Kovan_EventSystem_Global();
  for (uint32_t i = 0; i < m_uCount; ++i) {
    const Kovan_EventAction& action = m_pxActions[i];
    // The roll happens here, before queueing, and is not repeated when a delayed action comes due.
    if (!Kovan_EventAction_ShouldFire(action)) continue;
    // Only the sum counts: a delay of 0.5 with an extra delay of -0.5 is sent at once. The list
    // position i goes along as the sequence, which keeps list order among actions due at the same
    // moment.
    if (action.m_fDelay + extraDelay > 0.0f) {
      target.AddDelayed(action, source, i, extraDelay);
    } else {
      Kovan_EventAction_Send(action, source);
    }
  }
}

void Kovan_EventActionList::FireWithTarget(uint32_t target, uint16_t redirect, Kovan_EventSystem* system) {
  for (uint32_t i = 0; i < m_uCount; ++i) {
    const Kovan_EventAction* action = &m_pxActions[i];
    if (!Kovan_EventAction_ShouldFire(*action)) continue;
    if (action->m_uMessageId == kKovanMsgRedirect) {
      // A redirect needs a system to look the event up in and 4 payload bytes for the action
      // number; without them it is skipped.
      if (system == nullptr || action->m_uPayloadLength < 4 || action->m_pPayload == nullptr) continue;
      int32_t n = 0;
      std::memcpy(&n, action->m_pPayload, 4);
      // The count is 0 for an event that does not exist, so passing this check also guarantees
      // that GetAction below returns an action.
      if (n < 0 || static_cast<uint32_t>(n) >= system->GetActionCount(redirect)) continue;
      action = system->GetAction(redirect, static_cast<uint32_t>(n));
      // The replacement must pass its own roll as well as the redirect's: 0.5 on both fires about
      // one time in four. Redirects are followed one step only.
      if (!Kovan_EventAction_ShouldFire(*action)) continue;
    }
    // A plain copy that borrows the payload so the destination can change without touching the
    // stored event. It must not be freed; AddDelayed and Send each make their own copy.
    Kovan_EventAction targeted = *action;
    if (action->m_uDestination == kKovanDestinationTarget) {
      if (target == kKovanNoGuid) continue;
      targeted.m_uDestination = target;
    }
    // Without a system there is no queue to use, so a delayed action is sent at once.
    if (targeted.m_fDelay > 0.0f && system != nullptr) {
      system->AddDelayed(targeted, kKovanNoGuid, i, 0.0f);
    } else {
      Kovan_EventAction_Send(targeted, kKovanNoGuid);
    }
  }
}

void Kovan_EventActionList::RemoveAction(uint32_t index) {
  if (index >= m_uCount) return;
  Kovan_EventAction_Free(&m_pxActions[index]);
  // Closes the gap by plain copies, which keeps the order. The slot past the new end still holds a
  // duplicate pointer, but it lies outside the count and the next Append overwrites it.
  std::copy(m_pxActions + index + 1, m_pxActions + m_uCount, m_pxActions + index);
  --m_uCount;
}

bool Kovan_EventBank::Resize(uint16_t count) {
  Clear();
  if (count == 0) return true;
  // The trailing parentheses set every slot to null, which is how a free slot is marked. If the
  // allocation fails the bank stays empty, since Clear has already run.
  m_ppxEvents = new (std::nothrow) Kovan_EventActionList*[count]();
  if (m_ppxEvents == nullptr) return false;
  m_uCount = count;
  return true;
}

void Kovan_EventBank::Clear() {
  for (uint16_t i = 0; i < m_uCount; ++i) delete m_ppxEvents[i];
  delete[] m_ppxEvents;
  m_ppxEvents = nullptr;
  m_uCount = 0;
}

Kovan_EventActionList* Kovan_EventBank::CreateAt(uint16_t index) {
  if (index >= m_uCount) return nullptr;
  delete m_ppxEvents[index];
  m_ppxEvents[index] = new (std::nothrow) Kovan_EventActionList;
  return m_ppxEvents[index];
}

// Deleted slots are reused first, so the indices of other events never shift. Otherwise the table
// grows by exactly one.
uint16_t Kovan_EventBank::AddEvent() {
  for (uint16_t i = 0; i < m_uCount; ++i) {
    if (m_ppxEvents[i] == nullptr) return CreateAt(i) != nullptr ? i : kKovanEventIdNone;
  }
  // An index of 30000 in bank 0 would give id 30000, which is already the first event of bank 1.
  if (m_uCount >= kKovanEventBankSpan) return kKovanEventIdNone;
  auto** grown = new (std::nothrow) Kovan_EventActionList*[m_uCount + 1]();
  if (grown == nullptr) return kKovanEventIdNone;
  std::copy(m_ppxEvents, m_ppxEvents + m_uCount, grown);
  delete[] m_ppxEvents;
  m_ppxEvents = grown;
  const uint16_t index = m_uCount++;
  return CreateAt(index) != nullptr ? index : kKovanEventIdNone;
}

bool Kovan_EventBank::AddAction(const Kovan_EventAction& action, uint16_t* index) {
  // The index is read and written: an empty or out-of-range slot is replaced by a new event.
  // 0xFFFF always lands here, as a 16-bit count can never exceed it.
  if (Get(*index) == nullptr) *index = AddEvent();
  Kovan_EventActionList* list = Get(*index);
  return list != nullptr && list->Append(action);
}

void Kovan_EventBank::DeleteEvent(uint16_t index) {
  if (index >= m_uCount) return;
  delete m_ppxEvents[index];
  m_ppxEvents[index] = nullptr;
}

int32_t Kovan_EventBank::AddEventFromList(const Kovan_EventActionList& list, uint32_t oldGuid, uint32_t newGuid) {
  if (list.GetCount() == 0) return -1;
  // The source list may belong to this same bank: growing the table moves only the pointers, not
  // the lists, so the reference stays valid.
  const uint16_t index = AddEvent();
  Kovan_EventActionList* copy = Get(index);
  if (copy == nullptr) return -1;
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    Kovan_EventAction action;
    // When memory runs out midway, the copying stops and the event keeps the actions copied so
    // far; its index is still returned.
    if (!Kovan_EventAction_Copy(*list.GetAction(i), &action)) break;
    action.m_uDestination = Redirected(action.m_uDestination, oldGuid, newGuid);
    if (!copy->Append(action)) {
      Kovan_EventAction_Free(&action);
      break;
    }
  }
  return index;
}

int32_t Kovan_EventBank::CopyEvent(const Kovan_EventBank& source, uint16_t index, uint32_t oldGuid,
                                   uint32_t newGuid) {
  const Kovan_EventActionList* list = index == kKovanEventIdNone ? nullptr : source.Get(index);
  return list != nullptr ? AddEventFromList(*list, oldGuid, newGuid) : -1;
}

// Id 30005 splits into bank 1, index 5. 0xFFFF succeeds with index 0xFFFF, so callers that need a
// real event test for it separately; 60000 to 65534 are refused.
bool Kovan_EventSystem::SplitId(uint16_t id, uint16_t* index, int32_t* bank) {
  if (id == kKovanEventIdNone) {
    *index = kKovanEventIdNone;
    *bank = 0;
    return true;
  }
  if (id >= 2 * kKovanEventBankSpan) return false;
  *bank = id >= kKovanEventBankSpan ? 1 : 0;
  *index = static_cast<uint16_t>(id - *bank * kKovanEventBankSpan);
  return true;
}

uint16_t Kovan_EventSystem::MakeId(int32_t bank, uint16_t index) {
  if (index == kKovanEventIdNone) return kKovanEventIdNone;
  return static_cast<uint16_t>(index + (bank & 1) * kKovanEventBankSpan);
}

Kovan_EventActionList* Kovan_EventSystem::FindEvent(uint16_t id) const {
  uint16_t index = 0;
  int32_t bank = 0;
  if (id == kKovanEventIdNone || !SplitId(id, &index, &bank)) return nullptr;
  return m_axBanks[bank].Get(index);
}

uint32_t Kovan_EventSystem::GetActionCount(uint16_t id) const {
  const Kovan_EventActionList* list = FindEvent(id);
  return list != nullptr ? list->GetCount() : 0;
}

bool Kovan_EventSystem::AddActionToBank(int32_t bank, const Kovan_EventAction& action, uint16_t* eventId) {
  uint16_t index = kKovanEventIdNone;
  int32_t idBank = 0;
  // An id from the other bank cannot be extended here, so it counts as none and a new event is
  // started in the requested bank. The caller's id is then rewritten.
  if (!SplitId(*eventId, &index, &idBank) || idBank != (bank & 1)) index = kKovanEventIdNone;
  const bool added = m_axBanks[bank & 1].AddAction(action, &index);
  *eventId = MakeId(bank, index);
  return added;
}

void Kovan_EventSystem::DeleteEvent(uint16_t id) {
  uint16_t index = 0;
  int32_t bank = 0;
  if (id != kKovanEventIdNone && SplitId(id, &index, &bank)) m_axBanks[bank].DeleteEvent(index);
}

Kovan_EventAction* Kovan_EventSystem::GetAction(uint16_t id, uint32_t index) const {
  Kovan_EventActionList* list = FindEvent(id);
  return list != nullptr ? list->GetAction(index) : nullptr;
}

void Kovan_EventSystem::RemoveAction(uint16_t* id, uint32_t index) {
  Kovan_EventActionList* list = FindEvent(*id);
  if (list == nullptr) return;
  list->RemoveAction(index);
  if (list->GetCount() != 0) return;
  DeleteEvent(*id);
  *id = kKovanEventIdNone;
}

uint16_t Kovan_EventSystem::AddEventFromList(const Kovan_EventActionList& list, int32_t bank, uint32_t oldGuid,
                                             uint32_t newGuid) {
  const int32_t index = m_axBanks[bank & 1].AddEventFromList(list, oldGuid, newGuid);
  return index < 0 ? kKovanEventIdNone : MakeId(bank, static_cast<uint16_t>(index));
}

uint16_t Kovan_EventSystem::CopyEvent(uint16_t id, uint32_t oldGuid, uint32_t newGuid) {
  uint16_t index = 0;
  int32_t bank = 0;
  if (id == kKovanEventIdNone || !SplitId(id, &index, &bank)) return kKovanEventIdNone;
  const int32_t copied = m_axBanks[bank].CopyEvent(m_axBanks[bank], index, oldGuid, newGuid);
  return copied < 0 ? kKovanEventIdNone : MakeId(bank, static_cast<uint16_t>(copied));
}

uint16_t Kovan_EventSystem::MoveEventToBank(uint16_t id, int32_t bank) {
  uint16_t index = 0;
  int32_t idBank = 0;
  if (id == kKovanEventIdNone || !SplitId(id, &index, &idBank) || idBank == (bank & 1)) return id;
  // Passing 999 twice leaves the destinations alone. The original is deleted only after a copy
  // exists, so when none can be made the old id is returned and still works.
  const int32_t moved = m_axBanks[bank & 1].CopyEvent(m_axBanks[idBank], index, kKovanNoGuid, kKovanNoGuid);
  if (moved < 0) return id;
  m_axBanks[idBank].DeleteEvent(index);
  return MakeId(bank, static_cast<uint16_t>(moved));
}

void Kovan_EventSystem::FireEvent(uint16_t eventId, uint32_t source, float extraDelay) {
  // Counts FireEvent calls that are open inside one another. With 64 open, the next one returns
  // without firing, which ends events that keep triggering each other; the decrement keeps the
  // count balanced.
  if (++m_iNesting > kKovanEventNestingLimit) {
    --m_iNesting;
    return;
  }
  if (Kovan_EventActionList* list = FindEvent(eventId)) list->Fire(source, extraDelay, this);
  --m_iNesting;
}

Kovan_DelayedAction* Kovan_EventSystem::TakeWaitingSlot(float timeLeft) {
  // The slot is counted as waiting at once, so the caller must fill it or take the count back.
  if (m_iWaiting + m_iDue < kKovanDelayedActionSlots) return &m_axDelayed[m_iWaiting++];
  Kovan_DelayedAction* soonest = nullptr;
  for (int32_t i = 0; i < m_iWaiting; ++i) {
    Kovan_DelayedAction& record = m_axDelayed[i];
    // With 0.2, 0.5 and 3.0 waiting and a new time of 1.0, the record at 0.2 is chosen. Equal
    // times do not qualify, and null means that nothing is due earlier.
    if (record.m_fTimeLeft < timeLeft && (soonest == nullptr || record.m_fTimeLeft < soonest->m_fTimeLeft)) {
      soonest = &record;
    }
  }
  return soonest;
}

void Kovan_EventSystem::AddDelayed(const Kovan_EventAction& action, uint32_t source, uint32_t sequence,
                                   float extraDelay) {
  const float timeLeft = action.m_fDelay + extraDelay;
  // Has to be worked out before TakeWaitingSlot, which raises m_iWaiting and could make a queue
  // with one free slot look full.
  const bool full = m_iWaiting + m_iDue >= kKovanDelayedActionSlots;
  Kovan_DelayedAction* slot = TakeWaitingSlot(timeLeft);
  if (slot == nullptr) {
    // Full, and the new action is due before every waiting one: it goes at once.
    Kovan_EventAction_Send(action, source);
    return;
  }
  const Kovan_DelayedAction evicted = *slot;
  Kovan_DelayedAction stored = {};
  if (!Kovan_EventAction_Copy(action, &stored.m_xAction)) {
    // The slot has not been written yet. A newly counted one is given back, and an occupied one
    // keeps its old record waiting; the new action goes out early instead of being lost.
    if (!full) --m_iWaiting;
    Kovan_EventAction_Send(action, source);
    return;
  }
  stored.m_uSequence = sequence;
  stored.m_fTimeLeft = timeLeft;
  stored.m_uSource = source;
  *slot = stored;
  if (!full) return;
  // The displaced action is sent ahead of its time, and only after the new record is stored, so
  // the queue is already consistent should the send lead back into it.
  Kovan_EventAction_Send(evicted.m_xAction, evicted.m_uSource);
  Kovan_DelayedAction freed = evicted;
  Kovan_EventAction_Free(&freed.m_xAction);
}

void Kovan_EventSystem::UpdateDelayed(float gameDelta) {
  m_iDue = 0;
  for (int32_t i = 0; i < m_iWaiting;) {
    Kovan_DelayedAction& record = m_axDelayed[i];
    record.m_fTimeLeft -= gameDelta;
    if (record.m_fTimeLeft > 0.0f) {
      ++i;
      continue;
    }
    // The last waiting record fills the gap first, so the due end never overlaps it.
    const Kovan_DelayedAction due = record;
    // i does not advance, because the record moved in has not been counted down yet. With three
    // waiting and index 0 due, index 2 moves to 0 and the due record goes to slot 99.
    m_axDelayed[i] = m_axDelayed[--m_iWaiting];
    m_axDelayed[kKovanDelayedActionSlots - 1 - m_iDue++] = due;
  }
  SendDue();
}

void Kovan_EventSystem::SendDue() {
  Kovan_DelayedAction* first = m_axDelayed + kKovanDelayedActionSlots - m_iDue;
  Kovan_DelayedAction* end = m_axDelayed + kKovanDelayedActionSlots;
  std::sort(first, end, [](const Kovan_DelayedAction& a, const Kovan_DelayedAction& b) {
    // Times are zero or below here, so the most overdue goes first: -0.05 before -0.01.
    if (a.m_fTimeLeft != b.m_fTimeLeft) return a.m_fTimeLeft < b.m_fTimeLeft;
    return a.m_uSequence < b.m_uSequence;
  });
  // m_iDue keeps its value until the loop ends, so an action queued during a send finds these
  // slots taken and cannot overwrite a record still to be sent.
  for (Kovan_DelayedAction* record = first; record != end; ++record) {
    Kovan_EventAction_Send(record->m_xAction, record->m_uSource);
    Kovan_EventAction_Free(&record->m_xAction);
  }
  m_iDue = 0;
}

void Kovan_EventSystem::ClearDelayed() {
  for (int32_t i = 0; i < m_iWaiting; ++i) Kovan_EventAction_Free(&m_axDelayed[i].m_xAction);
  // Due records are counted down from the last slot, matching how UpdateDelayed places them.
  for (int32_t i = 0; i < m_iDue; ++i) Kovan_EventAction_Free(&m_axDelayed[kKovanDelayedActionSlots - 1 - i].m_xAction);
  m_iWaiting = 0;
  m_iDue = 0;
}

void Kovan_EventSystem::ClearAll() {
  ClearDelayed();
  m_axBanks[0].Clear();
  m_axBanks[1].Clear();
}

namespace {

// The field order must match ReadDelayedRecord. The payload is written without padding, and the
// sequence is not written, so a record read back has sequence 0.
void WriteDelayedRecord(Kovan_Stream& stream, const Kovan_DelayedAction& record) {
  const Kovan_EventAction& action = record.m_xAction;
  stream.WriteUInt16(action.m_uMessageId).WriteUInt16(action.m_uPayloadLength).WriteUInt32(action.m_uDestination);
  stream.WriteFloat(action.m_fDelay).WriteFloat(action.m_fProbability).WriteUInt32(action.m_uExtra);
  if (action.m_uPayloadLength != 0) {
    if (action.m_pPayload != nullptr) {
      stream.Write(action.m_uPayloadLength, action.m_pPayload);
    } else {
      stream.WriteRepeatedByte(action.m_uPayloadLength, 0);
    }
  }
  stream.WriteFloat(record.m_fTimeLeft).WriteUInt32(record.m_uSource);
}

// On failure it frees what it allocated, so the caller owns a payload only when this returns true.
bool ReadDelayedRecord(Kovan_Stream& stream, Kovan_DelayedAction* record) {
  *record = Kovan_DelayedAction{};
  Kovan_EventAction& action = record->m_xAction;
  stream.ReadUInt16(action.m_uMessageId).ReadUInt16(action.m_uPayloadLength).ReadUInt32(action.m_uDestination);
  stream.ReadFloat(action.m_fDelay).ReadFloat(action.m_fProbability).ReadUInt32(action.m_uExtra);
  if (stream.IsInError()) return false;
  if (action.m_uPayloadLength != 0) {
    action.m_pPayload = AllocPayload(Padded(action.m_uPayloadLength));
    if (action.m_pPayload == nullptr ||
        stream.Read(action.m_uPayloadLength, action.m_pPayload) != action.m_uPayloadLength) {
      Kovan_EventAction_Free(&action);
      return false;
    }
  }
  stream.ReadFloat(record->m_fTimeLeft).ReadUInt32(record->m_uSource);
  if (!stream.IsInError()) return true;
  Kovan_EventAction_Free(&action);
  return false;
}

}  // namespace

bool Kovan_EventSystem::WriteDelayedChunk(Kovan_Stream& stream) const {
  // An empty queue writes no chunk at all and still counts as success.
  if (m_iWaiting + m_iDue == 0) return true;
  if (!stream.BeginChunkWrite(Kovan_MakeChunkType("SMGM"), kKovanDelayedChunkVersion, 0)) return false;
  stream.WriteInt32(m_iWaiting + m_iDue);
  for (int32_t i = 0; i < m_iWaiting; ++i) WriteDelayedRecord(stream, m_axDelayed[i]);
  for (int32_t i = 0; i < m_iDue; ++i) WriteDelayedRecord(stream, m_axDelayed[kKovanDelayedActionSlots - 1 - i]);
  return stream.EndChunkWrite();
}

bool Kovan_EventSystem::ReadDelayedChunk(int32_t version, Kovan_Stream& stream, int64_t bytesLeft) {
  if (version != static_cast<int32_t>(kKovanDelayedChunkVersion)) return false;
  int32_t count = 0;
  stream.ReadInt32(count);
  if (stream.IsInError() || count < 0) return false;
  if (count > kKovanDelayedActionSlots) {
    Kovan_Console_PrintfA("SMGM: %d delayed messages exceed the %d slots; chunk refused\n", count,
                          kKovanDelayedActionSlots);
    return false;
  }
  // The 4 bytes are the count already read. Two records need at least 56 bytes, so bytesLeft must
  // be 60 or more.
  if (count * kDelayedRecordFixedBytes > bytesLeft - 4) return false;
  // The count checks come first, so a chunk refused by them leaves the current queue untouched.
  ClearDelayed();
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadDelayedRecord(stream, &m_axDelayed[i])) return false;
    // Raised record by record, so after a failed read the queue holds exactly the complete ones
    // and ClearDelayed can free them.
    m_iWaiting = i + 1;
  }
  return true;
}

Kovan_EventSystem& Kovan_EventSystem_Global() {
  static Kovan_EventSystem system;
  return system;
}

void Kovan_EventSystem_Init() { Kovan_EventChunks_SetBankFunctions(kBankFunctions); }

void Kovan_EventSystem_Reset() { Kovan_EventSystem_Global().ClearAll(); }

void Kovan_EventSystem_Shutdown() {
  Kovan_EventSystem_Global().ClearAll();
  // Installs an empty set of functions, so the loader no longer points into this module.
  Kovan_EventChunks_SetBankFunctions(Kovan_EventBankFunctions{});
}
