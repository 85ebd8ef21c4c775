/*
 * Mirrors a server box trigger on this machine, reading its record and testing for entry and exit
 * with the same flag functions as the server. Condition supplies the test, and the inside bit in
 * the volume flags remembers the last answer between checks. The camera volume's Condition asks
 * whether a local view stands in a box.
 */
#include "engine/world/types/Kovan_BoxTriggerClientEntity.h"

#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world/types/Kovan_LocalViews.h"

namespace {

constexpr int32_t kFirstBoxListVersion = 2;
constexpr int32_t kBoxVersion = 4;
constexpr int32_t kInvertFromVersion = 4;

}  // namespace

// Kovan_Entity is a virtual base, so the most derived class initialises it and each constructor in
// the chain has to name it. The trigger starts with one zero-size box at the origin.
Kovan_BoxTriggerClientEntity::Kovan_BoxTriggerClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_TriggerClientEntity(guid), m_axBoxes{{Kovan_Bounds::FromMinMax({}, {}), {}}} {}

void Kovan_BoxTriggerClientEntity::Read(Kovan_Stream& stream) {
  Kovan_TriggerClientEntity::Read(stream);
  int32_t version = 0;
  int32_t count = 0;
  stream.ReadInt32(version);
  // Any other version leaves the subject, flags and boxes as they were.
  if (version < kFirstBoxListVersion || version > kBoxVersion) return;
  stream.ReadInt32(m_iSubjectMask).ReadUInt32(m_uVolumeFlags).ReadUInt32(m_uSubjectGuid).ReadInt32(count);
  // In a version 2 or 3 record the invert bit is not honoured, so it is cleared whatever the
  // record holds.
  if (version < kInvertFromVersion) m_uVolumeFlags &= ~kKovanVolumeInvert;
  if (!Kovan_OrientedBoxes_Read(stream, count, &m_axBoxes)) {
    Kovan_Console_PrintfA("Box trigger client %u: %d boxes refused\n", GetGuid(), count);
  }
}

bool Kovan_BoxTriggerClientEntity::ContainsPoint(const Kovan_Vector3& point) const {
  // The boxes form a union; an empty list contains no point.
  for (const Kovan_OrientedBounds& box : m_axBoxes) {
    if (box.ContainsPoint(point)) return true;
  }
  return false;
}

bool Kovan_BoxTriggerClientEntity::EnterCheck() { return Kovan_VolumeFlags_Enter(&m_uVolumeFlags, Condition()); }

bool Kovan_BoxTriggerClientEntity::LeaveCheck() { return Kovan_VolumeFlags_Leave(&m_uVolumeFlags, Condition()); }

void Kovan_BoxTriggerClientEntity::OnRelease() {
  Kovan_TriggerClientEntity::OnRelease();
  if ((m_uVolumeFlags & kKovanVolumeStopOnRelease) != 0 && IsPlaying()) {
    OnStop();
    SetPlaying(false);
  }
}

void Kovan_BoxTriggerClientEntity::FrameUpdate() {
  Kovan_TriggerClientEntity::FrameUpdate();
  // The server stopped the volume while its subject was inside: it is left once.
  if ((m_uVolumeFlags & kKovanVolumeInside) != 0 && !IsPlaying()) {
    // Cleared before the release, so the next frame does not release again.
    m_uVolumeFlags &= ~kKovanVolumeInside;
    OnRelease();
  }
}

Kovan_CameraVolumeClientEntity::Kovan_CameraVolumeClientEntity(uint32_t guid)
    : Kovan_Entity(guid), Kovan_BoxTriggerClientEntity(guid) {
  SetType(kKovanTypeCameraVolume);
}

void Kovan_CameraVolumeClientEntity::Read(Kovan_Stream& stream) {
  Kovan_BoxTriggerClientEntity::Read(stream);
  stream.SkipBytes(4);
}

bool Kovan_CameraVolumeClientEntity::Condition() {
  Kovan_LocalView view;
  // One view inside is enough, and a view that cannot be fetched is passed over.
  for (int32_t index = 0; index < Kovan_LocalViews_Count(); ++index) {
    if (Kovan_LocalViews_Get(index, &view) && ContainsPoint(view.m_xPosition)) return true;
  }
  return false;
}

void Kovan_CameraVolumeClientEntity_Create(uint32_t guid, Kovan_Stream& record) {
  // If the allocation fails, the record is left unread.
  auto* client = new (std::nothrow) Kovan_CameraVolumeClientEntity(guid);
  if (client != nullptr) client->Read(record);
}
