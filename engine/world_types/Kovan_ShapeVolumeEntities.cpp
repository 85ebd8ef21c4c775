/*
 * Implements a trigger and a startable volume whose extents are shape lists, including their
 * records. The trigger either moves its shapes to a subject and runs the trigger's frame update on
 * the server, or, in client-side mode, skips that and relays start, stop and delete as messages.
 * The volume calls its Test each frame while it is started and not held. Both read older records
 * by branching on a version number, so Read and Write must keep the same field order.
 */
#include "engine/world_types/Kovan_ShapeVolumeEntities.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/containers/Kovan_IdHashMap.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world/types/Kovan_LogicRecords.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"

namespace {

constexpr int32_t kRecordVersion = 1;
constexpr uint32_t kTableBucketBits = 5;
constexpr uint32_t kOldVolumeBits = (1u << 0) | (1u << 1);

struct ShapeTriggerTraits {
  static uint32_t GetId(const Kovan_ShapeTriggerEntity& entity) { return entity.GetGuid(); }
  static bool IsDeleted(const Kovan_ShapeTriggerEntity& entity) { return entity.IsDeleted(); }
  static bool IsTeardownActive() { return Kovan_Entity_IsDestroyingAll(); }
};
using ShapeTriggerTable = Kovan_IdHashMap<Kovan_ShapeTriggerEntity, ShapeTriggerTraits>;

ShapeTriggerTable& Table() {
  static ShapeTriggerTable table;
  if (table.BucketCount() == 0) table.Init(kTableBucketBits, false);
  return table;
}

void ReadShapes(Kovan_VolumeShapeList& shapes, Kovan_Stream& stream, uint32_t guid) {
  // After a stream error the remaining bytes mean nothing, so the list is left as it was.
  if (stream.IsInError()) return;
  shapes.Read(stream, Kovan_Record_BytesLeft(stream), guid);
}

}  // namespace

Kovan_ShapeTriggerEntity::Kovan_ShapeTriggerEntity(uint32_t guid) : Kovan_TriggerEntity(guid) {
  SetType(kKovanTypeShapeTrigger);
  Table().Insert(this);
}

Kovan_ShapeTriggerEntity::~Kovan_ShapeTriggerEntity() { Table().Remove(this); }

Kovan_ShapeTriggerEntity* Kovan_ShapeTrigger_Find(uint32_t guid) { return Table().Find(guid, true); }

void Kovan_ShapeTriggerEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  // The version word stands before the trigger record, yet it governs only the fields after it. A
  // version 0 record leaves the second guid unchanged.
  Kovan_TriggerEntity::Read(stream);
  stream.ReadUInt32(m_uShapeFlags).ReadUInt32(m_uSubjectGuid);
  if (version > 0) stream.ReadUInt32(m_uSecondGuid);
  stream.SkipBytes(1);  // the started byte: the trigger record already said it
  ReadShapes(m_xShapes, stream, GetGuid());
}

void Kovan_ShapeTriggerEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kRecordVersion);
  Kovan_TriggerEntity::Write(stream);
  stream.WriteUInt32(m_uShapeFlags).WriteUInt32(m_uSubjectGuid).WriteUInt32(m_uSecondGuid);
  stream.WriteUInt8(IsStarted() ? 1 : 0);
  m_xShapes.Write(stream);
}

// Every shape takes the subject's own position, with no offset kept between shapes. If the subject
// cannot be found, the shapes stay where they last were.
void Kovan_ShapeTriggerEntity::FollowSubject() {
  if (m_uSubjectGuid == kKovanGuidNone) return;
  const Kovan_PhysicsServerEntity* subject = Kovan_PhysicsEntity_Find(m_uSubjectGuid);
  if (subject == nullptr) return;
  const Kovan_Vector3 position = subject->GetPosition();
  for (uint32_t i = 0; i < m_xShapes.GetCount(); ++i) {
    if (Kovan_VolumeShape* shape = m_xShapes.GetShape(i)) shape->SetPosition(position);
  }
}

void Kovan_ShapeTriggerEntity::FrameUpdate() {
  if (IsClientSide()) return;
  // Shapes move before the base update, so that its checks see the subject's position of this
  // frame.
  FollowSubject();
  Kovan_TriggerEntity::FrameUpdate();
}

// The helper receives the address of the flags, not a copy, so a check can change the stored bits.
// The same holds for LeaveCheck.
bool Kovan_ShapeTriggerEntity::EnterCheck() { return Kovan_VolumeFlags_Enter(&m_uShapeFlags, Condition()); }

bool Kovan_ShapeTriggerEntity::LeaveCheck() { return Kovan_VolumeFlags_Leave(&m_uShapeFlags, Condition()); }

void Kovan_ShapeTriggerEntity::Release() {
  Kovan_TriggerEntity::Release();
  // Asked after the base release, so a trigger which that has already stopped is not stopped
  // twice.
  if ((m_uShapeFlags & kKovanVolumeStopOnRelease) != 0 && IsStarted()) Stop();
}

// The message carries no payload; its id is the whole order. If none can be allocated, the client
// is not told, but the caller's own start, stop or delete still goes ahead.
void Kovan_ShapeTriggerEntity::TellClient(uint16_t id) const {
  if (!IsClientSide()) return;
  Kovan_Message* message = Kovan_Message_Alloc(id, 0, GetType(), nullptr);
  if (message == nullptr) return;
  message->m_uDestination = kKovanRouteSourceClient;
  message->m_uSource = GetGuid();
  Kovan_Message_Send(message, true, true);
}

void Kovan_ShapeTriggerEntity::Start() {
  TellClient(kKovanMsgEnable);
  Kovan_TriggerEntity::Start();
}

void Kovan_ShapeTriggerEntity::Stop() {
  TellClient(kKovanMsgDisable);
  Kovan_TriggerEntity::Stop();
}

void Kovan_ShapeTriggerEntity::OnDeleteMessage() {
  TellClient(kKovanMsgDelete);
  Kovan_TriggerEntity::OnDeleteMessage();
}

Kovan_ShapeVolumeEntity::Kovan_ShapeVolumeEntity(uint32_t guid) : Kovan_StartableEntity(guid) {
  SetType(kKovanTypeShapeVolume);
  SetStarted(true);
}

Kovan_ShapeVolumeEntity::Kovan_ShapeVolumeEntity(bool started, const Kovan_Bounds& box)
    : Kovan_StartableEntity(kKovanGuidNone) {
  SetType(kKovanTypeShapeVolume);
  SetStarted(started);
  auto* shape = new (std::nothrow) Kovan_VolumeOrientedBox(box, Kovan_Quaternion{});
  // The list takes ownership only when Add succeeds; otherwise the box must be freed here. Either
  // failure leaves a volume without shapes.
  if (shape != nullptr && !m_xShapes.Add(shape)) delete shape;
}

Kovan_ShapeVolumeEntity::Kovan_ShapeVolumeEntity(uint32_t guid, Kovan_Stream& memory)
    : Kovan_StartableEntity(guid) {
  SetType(kKovanTypeShapeVolume);
  // During construction this call reaches this class's Read, not an override in a derived class,
  // so a derived type must read its extra fields in its own constructor.
  Read(memory);
}

void Kovan_ShapeVolumeEntity::Read(Kovan_Stream& stream) {
  Kovan_StartableEntity::Read(stream);
  int32_t version = 0;
  stream.ReadInt32(version).ReadInt32(m_iValue).ReadUInt32(m_uVolumeFlags);
  uint32_t oldBoxes = 0;
  // In version 0 the box count sits between the flags and the range, so it must be read here
  // although the boxes come later.
  if (version == 0) stream.ReadUInt32(oldBoxes);
  stream.ReadFloat(m_fRange);
  // Fields read so far keep their values, but no shapes are loaded.
  if (stream.IsInError()) return;
  if (version > 0) {
    ReadShapes(m_xShapes, stream, GetGuid());
    return;
  }
  // Holding the test needs bits 0 and 3 together, so a version 0 volume is never held after
  // loading: flags 11 become 8, which lacks bit 0.
  m_uVolumeFlags &= ~kOldVolumeBits;
  if (!m_xShapes.ReadBoxes(stream, oldBoxes, Kovan_Record_BytesLeft(stream))) {
    Kovan_Console_PrintfA("Shape volume %u: %u boxes refused\n", GetGuid(), oldBoxes);
  }
}

void Kovan_ShapeVolumeEntity::Write(Kovan_Stream& stream) const {
  Kovan_StartableEntity::Write(stream);
  stream.WriteInt32(kRecordVersion).WriteInt32(m_iValue).WriteUInt32(m_uVolumeFlags).WriteFloat(m_fRange);
  m_xShapes.Write(stream);
}

// Runs the real Write into a stream that only counts, so the size follows the format, including
// whatever a derived Write adds.
uint32_t Kovan_ShapeVolumeEntity::GetWriteSize() const {
  Kovan_CountingStream counter;
  Write(counter);
  return static_cast<uint32_t>(counter.GetTotal());
}

// The buffer should have the size given by GetWriteSize, with the entity unchanged between the two
// calls.
void Kovan_ShapeVolumeEntity::WriteToMemory(uint8_t* buffer, uint32_t size) const {
  Kovan_BufferStream stream(static_cast<void*>(buffer), size);
  Write(stream);
}

void Kovan_ShapeVolumeEntity::FrameUpdate() {
  if (!IsStarted() || IsGone()) return;
  // Both bits must be set: flags 1 or 8 alone still test, while 9 skips it.
  if ((m_uVolumeFlags & kKovanShapeVolumeTestHeld) == kKovanShapeVolumeTestHeld) return;
  Test();
}
