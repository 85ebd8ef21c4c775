/*
 * Implements the server's box triggers, the camera volume and the count volume, together with the
 * box list and volume flag functions that the client side shares. Each entity reads its own record
 * after the base trigger's part, and the writers put the fields out in the order the readers
 * expect. A box trigger turns its Condition into single enter and leave steps through the inside
 * bit. The count volume compares the previous and current counts instead: EnterCheck notes what is
 * due, Trigger fires it and latches, and LeaveCheck unlatches.
 */
#include "engine/world/types/Kovan_BoxTriggerEntity.h"

#include <iterator>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

constexpr int32_t kBoxVersion = 4;
// Six floats of bounds (24 bytes) and a quaternion of four (16).
constexpr int64_t kBoxBytes = 40;
// Set by Trigger and cleared by LeaveCheck, so one firing gives at most one leave.
constexpr uint32_t kCountLatched = 1u << 0;
constexpr uint32_t kCountStopOnRelease = 1u << 1;
// Bits that EnterCheck sets and Trigger uses up. The target bit can accompany a rise or a fall.
constexpr uint32_t kPendingRise = 1;
constexpr uint32_t kPendingFall = 2;
constexpr uint32_t kPendingTarget = 4;
constexpr uint32_t kCountEventsWritten = 3;

// The record pairs minimum and maximum axis by axis, not corner by corner.
Kovan_Bounds ReadBounds(Kovan_Stream& stream) {
  Kovan_Bounds b;
  stream.ReadFloat(b.minX).ReadFloat(b.maxX).ReadFloat(b.minY).ReadFloat(b.maxY).ReadFloat(b.minZ).ReadFloat(
      b.maxZ);
  return b;
}

// A zero-size box at the origin, as a box trigger starts.
Kovan_OrientedBounds PointBox() { return {Kovan_Bounds::FromMinMax({}, {}), {}}; }

}  // namespace

bool Kovan_OrientedBoxes_Read(Kovan_Stream& stream, int32_t count, std::vector<Kovan_OrientedBounds>* boxes) {
  boxes->clear();
  // The count comes from the record, so it is checked against the record before it sizes the list.
  // A refused count leaves the list empty, not at its former boxes.
  if (!Kovan_Record_CountFits(stream, count, kBoxBytes)) return false;
  boxes->resize(static_cast<size_t>(count));
  for (Kovan_OrientedBounds& box : *boxes) {
    box.bounds = ReadBounds(stream);
    stream.ReadQuaternion(box.orientation);
  }
  return true;
}

void Kovan_OrientedBoxes_Write(Kovan_Stream& stream, const std::vector<Kovan_OrientedBounds>& boxes) {
  for (const Kovan_OrientedBounds& box : boxes) {
    const Kovan_Bounds& b = box.bounds;
    stream.WriteFloat(b.minX)
        .WriteFloat(b.maxX)
        .WriteFloat(b.minY)
        .WriteFloat(b.maxY)
        .WriteFloat(b.minZ)
        .WriteFloat(b.maxZ);
    stream.WriteQuaternion(box.orientation);
  }
}

Kovan_BoxTriggerEntity::Kovan_BoxTriggerEntity(uint32_t guid)
    : Kovan_TriggerEntity(guid), m_axBoxes{PointBox()} {
  SetType(kKovanTypeBoxTrigger);
}

Kovan_BoxTriggerEntity::Kovan_BoxTriggerEntity(uint32_t guid, Kovan_Stream& memory)
    : Kovan_TriggerEntity(guid, memory), m_axBoxes{PointBox()} {
  SetType(kKovanTypeBoxTrigger);
  ReadBoxRecord(memory, true);
}

// Versions 2 to 4 hold a list of oriented boxes. Any other version is taken as the single-box
// layout when oldLayouts is set, as in the memory constructor; through Read it leaves the box
// fields untouched.
void Kovan_BoxTriggerEntity::ReadBoxRecord(Kovan_Stream& stream, bool oldLayouts) {
  int32_t version = 0;
  stream.ReadInt32(version);
  if (version >= 2 && version <= kBoxVersion) {
    int32_t count = 0;
    stream.ReadInt32(m_iSubjectMask).ReadUInt32(m_uVolumeFlags).ReadUInt32(m_uSubjectGuid).ReadInt32(count);
    // Bits a version does not support are cleared: version 2 loses both stop-on-release and
    // invert, version 3 only invert, and version 4 keeps both.
    if (version == 2) m_uVolumeFlags &= ~kKovanVolumeStopOnRelease;
    if (version <= 3) m_uVolumeFlags &= ~kKovanVolumeInvert;
    if (!Kovan_OrientedBoxes_Read(stream, count, &m_axBoxes)) {
      Kovan_Console_PrintfA("Box trigger %u: %d boxes refused\n", GetGuid(), count);
    }
    return;
  }
  if (!oldLayouts) return;
  // Here the bounds come before the mask and flags and carry no orientation. Only version 1 adds a
  // subject guid.
  m_axBoxes = {{ReadBounds(stream), {}}};
  stream.ReadInt32(m_iSubjectMask).ReadUInt32(m_uVolumeFlags);
  m_uSubjectGuid = kKovanGuidNone;
  if (version == 1) stream.ReadUInt32(m_uSubjectGuid);
  if (version <= kBoxVersion) m_uVolumeFlags &= ~kKovanVolumeInvert;
}

void Kovan_BoxTriggerEntity::Read(Kovan_Stream& stream) {
  Kovan_TriggerEntity::Read(stream);
  ReadBoxRecord(stream, false);
}

void Kovan_BoxTriggerEntity::Write(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(kBoxVersion)
      .WriteInt32(m_iSubjectMask)
      .WriteUInt32(m_uVolumeFlags)
      .WriteUInt32(m_uSubjectGuid);
  stream.WriteInt32(static_cast<int32_t>(m_axBoxes.size()));
  Kovan_OrientedBoxes_Write(stream, m_axBoxes);
}

// True only on the step from outside to inside, which sets the inside bit. With invert set, a
// subject outside the boxes counts as inside: subjectInside is false, inverted is true, they
// differ, so the volume is entered. The next call finds the bit set and answers false.
bool Kovan_VolumeFlags_Enter(uint32_t* flags, bool subjectInside) {
  const bool inverted = (*flags & kKovanVolumeInvert) != 0;
  if ((*flags & kKovanVolumeInside) != 0 || subjectInside == inverted) return false;
  *flags |= kKovanVolumeInside;
  return true;
}

// The mirror of Enter: it needs the inside bit and clears it. Without invert the volume is left
// once the subject is out; with invert, once the subject is in the boxes.
bool Kovan_VolumeFlags_Leave(uint32_t* flags, bool subjectInside) {
  const bool inverted = (*flags & kKovanVolumeInvert) != 0;
  if ((*flags & kKovanVolumeInside) == 0 || subjectInside != inverted) return false;
  *flags &= ~kKovanVolumeInside;
  return true;
}

bool Kovan_BoxTriggerEntity::EnterCheck() { return Kovan_VolumeFlags_Enter(&m_uVolumeFlags, Condition()); }

bool Kovan_BoxTriggerEntity::LeaveCheck() { return Kovan_VolumeFlags_Leave(&m_uVolumeFlags, Condition()); }

void Kovan_BoxTriggerEntity::Release() {
  Kovan_TriggerEntity::Release();
  // Runs after the base release and stops only a trigger that is still started.
  if ((m_uVolumeFlags & kKovanVolumeStopOnRelease) != 0 && IsStarted()) Stop();
}

bool Kovan_BoxTriggerEntity::ContainsPoint(const Kovan_Vector3& point) const {
  for (const Kovan_OrientedBounds& box : m_axBoxes) {
    if (box.ContainsPoint(point)) return true;
  }
  return false;
}

Kovan_CameraVolumeEntity::Kovan_CameraVolumeEntity(uint32_t guid, Kovan_Stream& memory)
    : Kovan_BoxTriggerEntity(guid, memory) {
  SetType(kKovanTypeCameraVolume);
  // Steps over the extra word that Write puts out as 0. The base constructor has already consumed
  // the trigger and box records.
  memory.Skip(4);
}

void Kovan_CameraVolumeEntity::Write(Kovan_Stream& stream) const {
  Kovan_BoxTriggerEntity::Write(stream);
  stream.WriteUInt32(0);
}

// Sends a message without payload from this entity to its own client object. If none can be
// allocated nothing is sent, yet Start and Stop still change the server's state.
void Kovan_CameraVolumeEntity::TellClient(uint16_t id) const {
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

void Kovan_CameraVolumeEntity::Start() {
  TellClient(kKovanMsgEnable);
  SetStarted(true);
}

void Kovan_CameraVolumeEntity::Stop() {
  TellClient(kKovanMsgDisable);
  SetStarted(false);
}

Kovan_CountVolumeEntity::Kovan_CountVolumeEntity(uint32_t guid, Kovan_Stream& memory)
    : Kovan_TriggerEntity(guid, memory) {
  SetType(kKovanTypeCountVolume);
  ReadCountMemory(memory);
}

// A record with more event ids than the three kept skips the others.
void Kovan_CountVolumeEntity::ReadCountMemory(Kovan_Stream& memory) {
  // Starts at -1 so that a read that stores nothing is not taken for version 0.
  int32_t version = -1;
  memory.ReadInt32(version);
  if (version != 0) return;
  int32_t boxes = 0;
  uint32_t events = 0;
  memory.ReadInt32(m_iSubjectMask).ReadInt32(boxes).ReadUInt32(events);
  memory.ReadUInt32(m_uRiseStep).ReadUInt32(m_uFallStep).ReadUInt32(m_uTarget).ReadUInt32(m_uCountFlags);
  memory.ReadUInt32(m_uPrevious).ReadUInt32(m_uCurrent);
  // The event ids follow the boxes, so their count, at 2 bytes each, can be checked only after the
  // boxes are read. On refusal the steps, target and counts read above stay.
  if (!Kovan_OrientedBoxes_Read(memory, boxes, &m_axBoxes) || !Kovan_Record_CountFits(memory, events, 2)) {
    Kovan_Console_PrintfA("Count volume %u: a count larger than its record refused\n", GetGuid());
    return;
  }
  uint16_t* ids[] = {&m_uRiseEvent, &m_uFallEvent, &m_uTargetEvent};
  for (uint32_t i = 0; i < events; ++i) {
    uint16_t id = kKovanEventNone;
    memory.ReadUInt16(id);
    if (i < std::size(ids)) *ids[i] = id;
  }
  // Passes the zero word that the writer puts after its three event ids.
  memory.Skip(2);
}

// Must keep the field order of ReadCountMemory, behind the base trigger's record. It always writes
// version 0 and three event ids, however many the record read had.
void Kovan_CountVolumeEntity::WriteCountMemory(Kovan_Stream& stream) const {
  Kovan_TriggerEntity::Write(stream);
  stream.WriteInt32(0).WriteInt32(m_iSubjectMask).WriteInt32(static_cast<int32_t>(m_axBoxes.size()));
  stream.WriteUInt32(kCountEventsWritten)
      .WriteUInt32(m_uRiseStep)
      .WriteUInt32(m_uFallStep)
      .WriteUInt32(m_uTarget);
  stream.WriteUInt32(m_uCountFlags).WriteUInt32(m_uPrevious).WriteUInt32(m_uCurrent);
  Kovan_OrientedBoxes_Write(stream, m_axBoxes);
  stream.WriteUInt16(m_uRiseEvent).WriteUInt16(m_uFallEvent).WriteUInt16(m_uTargetEvent).WriteUInt16(0);
}

// Runs the real writer on a counting stream, so the size follows any change to the layout. The
// entity must not change between this call and WriteToMemory.
uint32_t Kovan_CountVolumeEntity::GetWriteSize() const {
  Kovan_CountingStream counter;
  WriteCountMemory(counter);
  return static_cast<uint32_t>(counter.GetTotal());
}

void Kovan_CountVolumeEntity::WriteToMemory(uint8_t* buffer, uint32_t size) const {
  Kovan_BufferStream stream(static_cast<void*>(buffer), size);
  WriteCountMemory(stream);
}

void Kovan_CountVolumeEntity::FrameUpdate() {
  // The old count is saved before the new one is taken, and both are in place before the base
  // update runs.
  m_uPrevious = m_uCurrent;
  m_uCurrent = CountSource();
  Kovan_TriggerEntity::FrameUpdate();
}

// Only the new count is tested, not those jumped over. From 3 to 4 with rise step 2 and target 4,
// 4 % 2 is 0 and the target matches, so pending is 1 | 4 = 5. From 3 to 5 with the same settings
// nothing is due. A step of 0 turns its event off and keeps the modulo from dividing by zero. A
// fall to 0 matches any fall step.
bool Kovan_CountVolumeEntity::EnterCheck() {
  m_uPending = 0;
  if (m_uPrevious < m_uCurrent && m_uRiseStep != 0 && m_uCurrent % m_uRiseStep == 0)
    m_uPending = kPendingRise;
  if (m_uCurrent < m_uPrevious && m_uFallStep != 0 && m_uCurrent % m_uFallStep == 0)
    m_uPending = kPendingFall;
  if (m_uPrevious != m_uCurrent && m_uCurrent == m_uTarget) m_uPending |= kPendingTarget;
  return m_uPending != 0;
}

// Relies on the bits from the latest EnterCheck. Several events can fire in one call, the target's
// last.
void Kovan_CountVolumeEntity::Trigger() {
  if ((m_uPending & kPendingRise) != 0) Kovan_LogicEvent_Fire(m_uRiseEvent, GetGuid());
  if ((m_uPending & kPendingFall) != 0) Kovan_LogicEvent_Fire(m_uFallEvent, GetGuid());
  if ((m_uPending & kPendingTarget) != 0) Kovan_LogicEvent_Fire(m_uTargetEvent, GetGuid());
  m_uCountFlags |= kCountLatched;
  m_uPending = 0;
}

bool Kovan_CountVolumeEntity::LeaveCheck() {
  if ((m_uCountFlags & kCountLatched) == 0) return false;
  // With both steps 0 the volume waits for the target alone. At target 3 it stays latched while
  // the count is 3 and is released when the count moves to 4. With either step set, the first
  // check after the latch releases it.
  if (m_uRiseStep == 0 && m_uFallStep == 0 && (m_uCurrent == m_uPrevious || m_uCurrent == m_uTarget))
    return false;
  m_uCountFlags &= ~kCountLatched;
  return true;
}

void Kovan_CountVolumeEntity::Release() {
  Kovan_TriggerEntity::Release();
  if ((m_uCountFlags & kCountStopOnRelease) != 0 && IsStarted()) Stop();
}

// The pointer is not kept, so nothing here deletes the entity. If the allocation fails, the
// constructor does not run and the record stays unread.
void Kovan_CameraVolumeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  static_cast<void>(new (std::nothrow) Kovan_CameraVolumeEntity(guid, record));
}

void Kovan_CountVolumeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  static_cast<void>(new (std::nothrow) Kovan_CountVolumeEntity(guid, record));
}
