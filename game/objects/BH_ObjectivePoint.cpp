/*
 * Runs the points that AI characters occupy: it times their desirability and cool-down, spreads
 * occupation to linked nodes, and tells whether a position lies in a point's cone, measured from
 * the point or from one of its extra points. The third column of the orientation matrix serves as
 * the facing and the first as the sideways axis. Reading keeps the defaults for fields an older
 * record lacks, then runs Migrate, which needs the base record's position, cone and extra points
 * in place.
 */
#include "game/objects/BH_ObjectivePoint.h"

#include <cmath>
#include <new>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_LogicRecords.h"

namespace {

constexpr int32_t kPointVersion = 11;
constexpr float kRecovery = 0.1f;
constexpr float kOldWidestCone = 140.0f;
constexpr float kWidestCone = 120.0f;
constexpr float kExtraPointReach = 0.5f;

}  // namespace

Kovan_GuidTable<BH_ObjectivePoint>& BH_ObjectivePoint_Table() {
  static Kovan_GuidTable<BH_ObjectivePoint> table;
  return table;
}

BH_ObjectivePoint::BH_ObjectivePoint(uint32_t guid) : Kovan_FacingPointEntity(guid) {
  SetType(kBHTypeObjectivePoint);
  SetInTypeList(false);
  BH_ObjectivePoint_Table().Insert(this);
}

BH_ObjectivePoint::~BH_ObjectivePoint() { BH_ObjectivePoint_Table().Remove(this); }

bool BH_ObjectivePoint::HandleMessage(Kovan_Message* message) {
  if (message == nullptr || message->m_uId != kBHMsgObjectivePointValue)
    return Kovan_ServerEntity::HandleMessage(message);
  Kovan_Payload_Word(message, 0, &m_uMessageValue);
  return true;
}

void BH_ObjectivePoint::FrameUpdate() {
  const float delta = Kovan_Time_GetClock().gameDelta;
  // The limit is tested before the addition, so the value can stop a fraction above 100. At 0.1 a
  // second, a drop of 50 takes 500 seconds to recover. The cool-down likewise ends at or just
  // below zero, which IsAvailable accepts.
  if (m_fDesirability < kBHDesirabilityFull) m_fDesirability += delta * kRecovery;
  if (m_fCoolDown > 0.0f) m_fCoolDown -= delta;
}

void BH_ObjectivePoint::SetOccupied(bool occupied) {
  // The point's own bit changes before the loop, so a linked point that links back finds nothing
  // left to change here and the calls end. Links are looked up by guid each time, and one that
  // finds no node is skipped.
  if (IsOccupied() != occupied) Kovan_FacingPointEntity::SetOccupied(occupied);
  for (uint32_t guid : m_auLinked) {
    Kovan_NodeEntity* linked = guid != kKovanGuidNone ? Kovan_NodeTable().Find(guid) : nullptr;
    if (linked != nullptr && linked->IsOccupied() != occupied) linked->SetOccupied(occupied);
  }
}

Kovan_Vector3 BH_ObjectivePoint::FacingDirection() const {
  const Kovan_Matrix33 m = GetOrientationMatrix();
  return {m.m[0][2], m.m[1][2], m.m[2][2]};
}

int32_t BH_ObjectivePoint::ExtraPointOnSide(bool front) const {
  const Kovan_Vector3 facing = FacingDirection();
  const float plane = Kovan_Dot(facing, GetPosition());
  for (int32_t i = 0; i < GetExtraPointCount(); ++i) {
    // Front is the side with the smaller or equal distance along the facing. With the facing along
    // +z and the point at z 5, an extra point at z 4 or 5 is front and one at z 6 is back.
    if ((plane >= Kovan_Dot(facing, GetExtraPoint(i))) == front) return i;
  }
  return -1;
}

bool BH_ObjectivePoint::CoversPoint(const Kovan_Vector3& point) const {
  if ((GetFacingFlags() & 1u) != 0) return IsInFacingCone(point);
  if (GetExtraPointCount() == 0) return false;
  const Kovan_Vector3 facing = FacingDirection();
  const bool front = Kovan_Dot(facing, GetPosition()) >= Kovan_Dot(facing, point);
  const int32_t extra = ExtraPointOnSide(front);
  if (extra < 0) return false;
  const Kovan_Vector3 corner = GetExtraPoint(extra);
  // The position must also lie past the extra point, not between it and the facing plane. With the
  // plane at z 0 and the extra point at z 0.5, a position at z 3 goes on and one at z 0.2 is
  // refused.
  if ((Kovan_Dot(facing, corner) >= Kovan_Dot(facing, point)) != front) return false;
  const Kovan_Vector3 offset{point.x - corner.x, point.y - corner.y, point.z - corner.z};
  const float horizontal = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  return horizontal >= GetMinimumRadius() && GetConeCosine() * horizontal <= Kovan_Dot(offset, facing);
}

bool BH_ObjectivePoint::EdgeSees(const Kovan_Vector3& point, int32_t edge, bool positiveSide) const {
  if (edge < 0 || edge >= GetExtraPointCount()) return false;
  const Kovan_Matrix33 m = GetOrientationMatrix();
  const Kovan_Vector3 across{m.m[0][0], m.m[1][0], m.m[2][0]};
  const Kovan_Vector3 corner = GetExtraPoint(edge);
  const bool beyond = Kovan_Dot(across, point) >= Kovan_Dot(across, corner);
  if (beyond != positiveSide) return false;
  const Kovan_Vector3 offset{point.x - corner.x, 0.0f, point.z - corner.z};
  const float horizontal = std::sqrt(offset.x * offset.x + offset.z * offset.z);
  const Kovan_Vector3 facing = FacingDirection();
  const float facingHorizontal = std::sqrt(facing.x * facing.x + facing.z * facing.z);
  // A point facing straight up or down has no horizontal direction to measure a cone from, so it
  // sees nothing.
  if (horizontal < GetMinimumRadius() || facingHorizontal <= 0.0f) return false;
  // Multiplying by both lengths saves normalising the vectors. With a cosine of 0.5, an offset 4
  // long and a facing 1 long, the dot product must be at least 2.
  return GetConeCosine() * horizontal * facingHorizontal <= offset.x * facing.x + offset.z * facing.z;
}

void BH_ObjectivePoint::Read(Kovan_Stream& stream) {
  int32_t version = 0;
  stream.ReadInt32(version);
  Kovan_FacingPointEntity::Read(stream);
  // Fields are only ever added at the end, so the tests build on each other: a version 9 record
  // fills everything up to the radius and leaves flags B and C false.
  if (version >= 2) stream.ReadUInt32(m_uValueA).ReadArray32(m_auLinked, 3);
  if (version >= 3) stream.SkipBytes(4);
  if (version >= 4) stream.SkipBytes(2);
  if (version >= 9) stream.ReadBool(m_bFlagA).ReadFloat(m_fRadius);
  if (version >= 10) stream.ReadBool(m_bFlagB);
  if (version >= 11) stream.ReadBool(m_bFlagC);
  m_iMode = 0;
  m_fRadiusSquared = m_fRadius * m_fRadius;
  Migrate(version);
}

// Older points had wider cones and extra points where the level tools left them.
void BH_ObjectivePoint::Migrate(int32_t version) {
  // The steps run in version order and build on each other. A version 4 cone of 100 is widened to
  // 140 here and cut to 120 by the version 7 step.
  if (version < 5 && GetConeAngle() < kOldWidestCone) SetCone(kOldWidestCone, GetMinimumRadius());
  const Kovan_Vector3& here = GetPosition();
  if (version < 6) {
    for (int32_t i = 0; i < GetExtraPointCount(); ++i) {
      const Kovan_Vector3 at = GetExtraPoint(i);
      const Kovan_Vector3 towards{at.x - here.x, at.y - here.y, at.z - here.z};
      const float length = std::sqrt(Kovan_Dot(towards, towards));
      // Extra points are pulled to 0.5 from the point in their own direction: one 2 away gets a
      // scale of 0.25. One at the point itself has no direction, and is left for the version 8
      // step to remove.
      if (length > 0.0f) {
        const float scale = kExtraPointReach / length;
        SetExtraPoint(i,
                      {here.x + towards.x * scale, here.y + towards.y * scale, here.z + towards.z * scale});
      }
    }
  }
  if (version < 7 && GetConeAngle() > kWidestCone) SetCone(kWidestCone, GetMinimumRadius());
  if (version < 8) {
    // Counting down keeps the indexes still to be visited valid when an extra point is removed.
    for (int32_t i = GetExtraPointCount() - 1; i >= 0; --i) {
      const Kovan_Vector3 at = GetExtraPoint(i);
      if (at.x == here.x && at.y == here.y && at.z == here.z) RemoveExtraPoint(i);
    }
  }
}

void BH_ObjectivePoint::Write(Kovan_Stream& stream) const {
  stream.WriteInt32(kPointVersion);
  Kovan_FacingPointEntity::Write(stream);
  // The mode and the zero word fill the 4 and 2 bytes that Read skips; without them every later
  // field would be read from the wrong place.
  stream.WriteUInt32(m_uValueA).WriteArray32(m_auLinked, 3).WriteInt32(m_iMode).WriteUInt16(0);
  stream.WriteBool(m_bFlagA).WriteFloat(m_fRadius).WriteBool(m_bFlagB).WriteBool(m_bFlagC);
}

void BH_ObjectivePoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* point = new (std::nothrow) BH_ObjectivePoint(guid);
  if (point != nullptr) point->Read(record);
}
