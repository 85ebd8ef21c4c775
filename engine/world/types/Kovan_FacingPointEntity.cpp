/*
 * Tests whether positions lie in a horizontal cone in front of a node, and loads and saves that
 * cone with its extra points. Read fills the fields and then calls SetCone, which derives the
 * cosine IsInFacingCone compares with, so angle and cosine have to change together there. The
 * number of extra points is kept inside the facing flags, and the accessors, RemoveExtraPoint and
 * Write all go by it. A listed node joins the shared table at the end of Read and leaves it in the
 * destructor.
 */
#include "engine/world/types/Kovan_FacingPointEntity.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/stream/Kovan_Stream.h"

namespace {

constexpr int32_t kFacingVersion = 7;
constexpr int32_t kOldestVersion = 5;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr uint8_t kPointInUse = 1;
constexpr int32_t kRecordedMaxPoints = 3;

// Bytes missing to the next multiple of 4: 2 gives 2, 3 gives 1, and 4 gives 0 because of the
// outer mask.
size_t WordPadding(size_t bytes) { return (4 - (bytes & 3)) & 3; }

}  // namespace

Kovan_GuidTable<Kovan_FacingPointEntity>& Kovan_FacingPointTable() {
  static Kovan_GuidTable<Kovan_FacingPointEntity> table;
  return table;
}

Kovan_FacingPointEntity::Kovan_FacingPointEntity(uint32_t guid) : Kovan_OrientedNodeEntity(guid) {
  SetType(kKovanTypeFacingPoint);
}

Kovan_FacingPointEntity::~Kovan_FacingPointEntity() { Kovan_FacingPointTable().Remove(this); }

void Kovan_FacingPointEntity::SetCone(float angle, float minimumRadius) {
  m_fConeAngle = angle;
  m_fMinimumRadius = minimumRadius;
  // The angle is the full width of the cone, so half of it is used: 90 degrees gives cos 45, about
  // 0.7071.
  m_fConeCosine = std::cos(m_fConeAngle * kDegreesToRadians * 0.5f);
}

bool Kovan_FacingPointEntity::IsInFacingCone(const Kovan_Vector3& position) const {
  const float dx = position.x - GetPosition().x;
  const float dz = position.z - GetPosition().z;
  const float d2 = dx * dx + dz * dz;
  if (m_fMinimumRadius * m_fMinimumRadius > d2) return false;
  const Kovan_Matrix33 m = GetOrientationMatrix();
  // The third matrix column is the z axis. Multiplying the cosine by the distance, rather than
  // dividing the dot product by it, avoids a division by zero when the position is the node's own.
  return m.m[0][2] * dx + m.m[2][2] * dz >= m_fConeCosine * std::sqrt(d2);
}

bool Kovan_FacingPointEntity::AreAllInFacingCone(int32_t count, const Kovan_Vector3* positions) const {
  for (int32_t i = 0; i < count; ++i) {
    if (!IsInFacingCone(positions[i])) return false;
  }
  return true;
}

Kovan_Vector3 Kovan_FacingPointEntity::GetExtraPoint(int32_t i) const {
  return HasExtraPoint(i) ? m_axExtra[i].m_xPosition : Kovan_Vector3{};
}

Kovan_Vector3 Kovan_FacingPointEntity::GetExtraPointVector(int32_t i) const {
  return HasExtraPoint(i) ? m_axExtra[i].m_xVector : Kovan_Vector3{};
}

void Kovan_FacingPointEntity::SetExtraPoint(int32_t i, const Kovan_Vector3& position) {
  if (HasExtraPoint(i)) m_axExtra[i].m_xPosition = position;
}

void Kovan_FacingPointEntity::RemoveExtraPoint(int32_t i) {
  if (!HasExtraPoint(i)) return;
  const int32_t count = std::min(GetExtraPointCount(), kKovanFacingMaxExtraPoints);
  // With two points and i = 0, point 1 is copied to slot 0, slot 1 is reset and the count in the
  // flags becomes 1.
  for (int32_t next = i + 1; next < count; ++next) m_axExtra[next - 1] = m_axExtra[next];
  m_axExtra[count - 1] = Kovan_FacingExtraPoint{};
  m_uFacingFlags = (m_uFacingFlags & ~kKovanFacingCountMask) |
                   (static_cast<uint32_t>(count - 1) << kKovanFacingCountShift);
}

void Kovan_FacingPointEntity::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_OrientedNodeEntity::Read(stream);
  if (version >= kOldestVersion && version <= kFacingVersion) {
    stream.ReadFloat(m_fConeAngle);
    if (version > kOldestVersion) stream.ReadFloat(m_fMinimumRadius);
    stream.ReadFloat(m_fRadius).ReadUInt32(m_uFacingFlags);
    ReadExtraPoints(stream, version == kFacingVersion);
  }
  // Runs for unknown versions too, so the cosine fits the angle even when the defaults were kept.
  // The table test below needs the node flags, which the base record brings.
  SetCone(m_fConeAngle, m_fMinimumRadius);
  if ((GetNodeFlags() & kKovanNodeListed) != 0) Kovan_FacingPointTable().Insert(this);
}

// The count field holds up to 3; the third point is read past and dropped.
void Kovan_FacingPointEntity::ReadExtraPoints(Kovan_Stream& stream, bool withVectors) {
  // All flag bytes come before the first position, so they are held back until the points are
  // read. The count is lowered at the end because Write indexes the two-element array by it.
  const int32_t count = GetExtraPointCount();
  uint8_t flags[kRecordedMaxPoints] = {};
  for (int32_t i = 0; i < count; ++i) stream.ReadUInt8(flags[i]);
  stream.SkipBytes(WordPadding(static_cast<size_t>(count)));
  for (int32_t i = 0; i < count; ++i) {
    Kovan_FacingExtraPoint point;
    point.m_uFlags = flags[i];
    stream.ReadVector3(point.m_xPosition);
    if (withVectors) stream.ReadVector3(point.m_xVector);
    if (i < kKovanFacingMaxExtraPoints) m_axExtra[i] = point;
  }
  if (count > kKovanFacingMaxExtraPoints) {
    m_uFacingFlags =
        (m_uFacingFlags & ~kKovanFacingCountMask) | (kKovanFacingMaxExtraPoints << kKovanFacingCountShift);
  }
}

void Kovan_FacingPointEntity::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kFacingVersion);
  Kovan_OrientedNodeEntity::Write(stream);
  // Points without the in-use bit are not saved. They are counted first because the flags word
  // with the new count precedes them: two points with one in use write a count of 1, one flag
  // byte, 3 padding bytes and one point.
  int32_t used = 0;
  for (int32_t i = 0; i < GetExtraPointCount(); ++i)
    used += (m_axExtra[i].m_uFlags & kPointInUse) != 0 ? 1 : 0;
  const uint32_t flags = (m_uFacingFlags & ~kKovanFacingCountMask) | (static_cast<uint32_t>(used) << 1);
  stream.WriteFloat(m_fConeAngle).WriteFloat(m_fMinimumRadius).WriteFloat(m_fRadius).WriteUInt32(flags);
  for (int32_t i = 0; i < GetExtraPointCount(); ++i) {
    if ((m_axExtra[i].m_uFlags & kPointInUse) != 0) stream.WriteUInt8(m_axExtra[i].m_uFlags);
  }
  stream.WriteRepeatedByte(WordPadding(static_cast<size_t>(used)), 0);
  for (int32_t i = 0; i < GetExtraPointCount(); ++i) {
    if ((m_axExtra[i].m_uFlags & kPointInUse) == 0) continue;
    stream.WriteVector3(m_axExtra[i].m_xPosition).WriteVector3(m_axExtra[i].m_xVector);
  }
}

void Kovan_FacingPointEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_FacingPointEntity(guid);
  if (entity != nullptr) entity->Read(record);
}
