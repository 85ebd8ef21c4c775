#pragma once
// Kovan_LineRegistry: the level's straight line segments that characters move along or
// against (cover and path segments). Each segment has an id, a kind (a name hash the game
// compares), flags the game reads, a normal and the ids of the segments it links to. The
// segments are kept in a grid of square cells over the ground plane (x and z; y points
// down), so a query around a point looks at the few cells about it instead of the whole
// level.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr int32_t kKovanLineMaxLinks = 4;

struct Kovan_LineSegment {
  uint32_t m_uId = 0;
  uint32_t m_uKind = 0;
  uint32_t m_uFlags = 0;
  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xEnd;
  Kovan_Vector3 m_xNormal;
  uint32_t m_uLinkCount = 0;
  uint32_t m_auLinks[kKovanLineMaxLinks] = {0, 0, 0, 0};
};

enum class Kovan_LineAddResult { Added, ZeroId, DuplicateId, TooManyLinks, NotFinite };

// Called for each segment a query finds; false stops the walk.
using Kovan_LineVisitor = bool (*)(void* context, const Kovan_LineSegment& segment);

class Kovan_LineRegistry {
 public:
  // A segment with id 0 (the game's "none"), an id already held, more links than a
  // segment keeps or a coordinate that is not finite is refused and nothing changes.
  Kovan_LineAddResult Add(const Kovan_LineSegment& segment);
  const Kovan_LineSegment* Find(uint32_t id) const;
  // Every segment whose closest point to `point` is within `radius`, in the order they
  // were added; how many were visited.
  int32_t VisitWithin(const Kovan_Vector3& point, float radius, Kovan_LineVisitor visitor,
                      void* context) const;
  int32_t GetCount() const { return static_cast<int32_t>(m_axSegments.size()); }
  const Kovan_LineSegment& At(int32_t index) const { return m_axSegments[static_cast<size_t>(index)]; }
  void Clear();

 private:
  using CellKey = uint64_t;
  static CellKey KeyOf(int32_t cx, int32_t cz);
  void Insert(int32_t index);

  std::vector<Kovan_LineSegment> m_axSegments;
  std::unordered_map<uint32_t, int32_t> m_xById;
  std::unordered_map<CellKey, std::vector<int32_t>> m_xCells;
  // Segments that cross too many cells to be filed are looked at by every query.
  std::vector<int32_t> m_aiLong;
  // The walk marks each segment it has seen so one met in several cells counts once.
  mutable std::vector<uint32_t> m_auSeen;
  mutable uint32_t m_uWalk = 0;
};

// The unit vector from the segment's start to its end (left as it is when its length is 0).
Kovan_Vector3 Kovan_LineSegment_Direction(const Kovan_LineSegment& segment);
// The point of the segment nearest `point`.
Kovan_Vector3 Kovan_LineSegment_ClosestPoint(const Kovan_LineSegment& segment, const Kovan_Vector3& point);

// The closest points of a half-line (origin, direction; its parameter at least 0) and a
// segment (start, vector; its parameter within 0..1). When the two are parallel within
// 1e-6 the segment's start is taken. `difference` = point on the segment - point on the ray.
void Kovan_Collision_ClosestPointsSegments(const Kovan_Vector3& rayOrigin, const Kovan_Vector3& rayDirection,
                                           const Kovan_Vector3& segmentStart,
                                           const Kovan_Vector3& segmentVector, Kovan_Vector3* difference,
                                           Kovan_Vector3* onSegment, Kovan_Vector3* onRay);

// The level's registry: filled as the level's segments are placed, emptied with the level.
Kovan_LineRegistry& Kovan_LineRegistry_Level();
void Kovan_LineRegistry_Reset();
