/*
 * Counts the set inputs of a gate and turns the count into a true or false result by its mode.
 * Input messages change one keyed input and compare the result before and after, firing through
 * the same Trigger that an outside trigger uses. Read and Write must keep the same field order, as
 * the record has no field names.
 */
#include "engine/world/types/Kovan_LogicGateEntity.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

namespace {

constexpr uint16_t kMsgSetInput = 20;
constexpr uint16_t kMsgClearInput = 21;
constexpr int32_t kRecordVersion = 2;
constexpr int64_t kInputBytes = 8;
constexpr uint32_t kModeAll = 0;
constexpr uint32_t kModeAny = 1;
constexpr uint32_t kModeOdd = 2;

}  // namespace

Kovan_LogicGateEntity::Kovan_LogicGateEntity(uint32_t guid) : Kovan_StartableEntity(guid) {
  SetType(kKovanTypeLogicGate);
}

bool Kovan_LogicGateEntity::GetResult() const {
  // Without this test mode 0 would be true for an empty gate, since 0 set equals 0 inputs.
  if (m_axInputs.empty()) return false;
  size_t set = 0;
  for (const Kovan_GateInput& input : m_axInputs) set += input.m_uState & 1;
  switch (m_uMode) {
    case kModeAll:
      return set == m_axInputs.size();
    case kModeAny:
      return set != 0;
    case kModeOdd:
      // States 1, 1, 1 count 3 and give true; 1, 1, 0 count 2 and give false.
      return (set & 1) != 0;
    default:
      return false;
  }
}

void Kovan_LogicGateEntity::Trigger() {
  Kovan_LogicEvent_Fire(GetResult() ? m_uTrueEvent : m_uFalseEvent, GetGuid());
}

void Kovan_LogicGateEntity::SetInput(uint32_t key, bool on) {
  for (Kovan_GateInput& input : m_axInputs) {
    // The first input with the key takes the change and ends the search; an unknown key changes
    // nothing.
    if (input.m_uKey != key) continue;
    const bool before = GetResult();
    // Only bit 0 is the input's value; the other bits are kept and written back by Write.
    input.m_uState = on ? (input.m_uState | 1) : (input.m_uState & ~1u);
    const bool after = GetResult();
    // The state is stored even while the gate is stopped; only the event is held back. In mode 1
    // with inputs 1, 1, clearing one leaves the result true, so nothing fires.
    if ((m_uGateFlags & kKovanGateFireOnChange) != 0 && before != after && IsStarted()) Trigger();
    return;
  }
}

// The gate's own ids are taken even from a deleted gate; the rest are swallowed then.
bool Kovan_LogicGateEntity::HandleMessage(Kovan_Message* message) {
  if (message != nullptr && (message->m_uId == kMsgSetInput || message->m_uId == kMsgClearInput)) {
    uint32_t key = 0;
    if (Kovan_Payload_Word(message, 0, &key)) SetInput(key, message->m_uId == kMsgSetInput);
    return true;
  }
  return Kovan_StartableEntity::HandleMessage(message);
}

void Kovan_LogicGateEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  uint32_t count = 0;
  stream.ReadInt32(version).ReadUInt32(m_uMode).ReadUInt32(count);
  stream.ReadUInt16(m_uTrueEvent).ReadUInt16(m_uFalseEvent);
  // A version 1 record leaves the flags as they were, which in a new gate means firing on change.
  if (version > 1) stream.ReadUInt32(m_uGateFlags);
  // Tested before the count sizes the vector; a refused count leaves the gate without inputs, so
  // its result is false.
  if (!Kovan_Record_CountFits(stream, count, kInputBytes)) {
    Kovan_Console_PrintfA("Logic gate %u: %u inputs refused\n", GetGuid(), static_cast<unsigned>(count));
    count = 0;
  }
  m_axInputs.assign(count, Kovan_GateInput{});
  for (Kovan_GateInput& input : m_axInputs) stream.ReadUInt32(input.m_uKey).ReadUInt32(input.m_uState);
  Kovan_Record_SkipCounted(stream);
}

void Kovan_LogicGateEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  stream.WriteInt32(kRecordVersion)
      .WriteUInt32(m_uMode)
      .WriteUInt32(static_cast<uint32_t>(m_axInputs.size()));
  stream.WriteUInt16(m_uTrueEvent).WriteUInt16(m_uFalseEvent).WriteUInt32(m_uGateFlags);
  for (const Kovan_GateInput& input : m_axInputs)
    stream.WriteUInt32(input.m_uKey).WriteUInt32(input.m_uState);
  // The skip count that Read expects last, zero because no extra bytes follow.
  stream.WriteInt32(0);
}

void Kovan_LogicGateEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_LogicGateEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
