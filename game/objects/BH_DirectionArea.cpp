/*
 * Keeps every direction area in one table, from constructor to destructor, and answers which
 * active area governs a point. BH_DirectionArea_CreateFromLevel builds an area and fills it
 * through Read; BH_DirectionArea_Find then searches the table, and GetDirection gives the facing
 * of the area found.
 */
#include "game/objects/BH_DirectionArea.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "game/objects/BH_GuidTable.h"

namespace {

// Records with no radius of their own cover this much.
constexpr float kSmallestRadius = 0.001f;
constexpr float kRadiusWhenMissing = 50.0f;

BH_GuidTable<BH_DirectionArea> g_xAreas;

}  // namespace

BH_DirectionArea::BH_DirectionArea(uint32_t guid) : Kovan_ServerEntity(guid) {
  SetType(kBHTypeDirectionArea);
  g_xAreas.Insert(this);
}

BH_DirectionArea::~BH_DirectionArea() { g_xAreas.Remove(this); }

Kovan_Vector3 BH_DirectionArea::GetDirection() const {
  return {m_xOrientation.m[0][2], m_xOrientation.m[1][2], m_xOrientation.m[2][2]};
}

void BH_DirectionArea::Read(Kovan_Stream& stream) {
  uint32_t version = 0, ignored = 0;
  float unused = 0.0f;
  stream.ReadUInt32(version);
  Kovan_ServerEntity::Read(stream);
  stream.ReadVector3(m_xPosition).ReadMatrix33(m_xOrientation).ReadUInt32(ignored).ReadUInt32(ignored);
  stream.ReadFloat(m_fRadius).ReadFloat(unused);
  // A radius of 0 or a negative one becomes 50 as well, so an area that has been read covers some
  // space.
  if (m_fRadius < kSmallestRadius) m_fRadius = kRadiusWhenMissing;
}

void BH_DirectionArea::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPosition).WriteMatrix33(m_xOrientation).WriteUInt32(0).WriteUInt32(0);
  stream.WriteFloat(m_fRadius).WriteFloat(0.0f);
}

void BH_DirectionArea_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* area = new (std::nothrow) BH_DirectionArea(guid);
  if (area != nullptr) area->Read(record);
}

BH_DirectionArea* BH_DirectionArea_Find(const Kovan_Vector3& point, float maxSquaredDistance) {
  BH_DirectionArea* nearest = nullptr;
  float nearestSquared = maxSquaredDistance;
  g_xAreas.Walk([&](BH_DirectionArea& area) {
    const float squared = (area.GetPosition() - point).LengthSquared();
    // The limit shrinks to the best distance so far. With a limit of 100, an area of radius 20 at
    // distance 12 fails (144), one of radius 3 at distance 2 is taken (4), and from then on only a
    // closer one replaces it.
    if (area.IsActive() && squared < area.GetRadius() * area.GetRadius() && squared < nearestSquared) {
      nearest = &area;
      nearestSquared = squared;
    }
    return false;
  });
  return nearest;
}
