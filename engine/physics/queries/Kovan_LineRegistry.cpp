/*
 * Keeps line segments in one growing array and addresses them by index: the id map, the grid
 * cells, the long list and the visit marks all hold or follow that index. Add checks a segment,
 * appends it and files it through Insert; VisitWithin collects candidate indices, sorts them and
 * applies the exact distance test before it calls the visitor. Indices stay valid because segments
 * leave only through Clear, which empties all the containers together. The free functions after
 * the class hold the geometry and the one registry the level uses.
 */
#include "engine/physics/queries/Kovan_LineRegistry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCellSize = 4.0f;
// A segment over more cells than this is kept in the list every query reads.
constexpr int64_t kMaxCellsPerSegment = 256;
// A query over more cells than this reads every segment instead.
constexpr int64_t kMaxCellsPerQuery = 1024;

// Rounds down rather than toward zero, so -0.5 falls in cell -1 and 0.5 in cell 0; a plain cast
// would merge the two cells around zero.
int32_t CellOf(float coordinate) { return static_cast<int32_t>(std::floor(coordinate / kCellSize)); }

bool IsFinite(const Kovan_Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct CellSpan {
  int32_t x0, x1, z0, z1;
  // Both ends are inclusive, so a single point covers one cell. The product is 64-bit because a
  // span that passes ValidSpan can still be hundreds of millions of cells long on each axis.
  int64_t Count() const { return (int64_t{x1} - x0 + 1) * (int64_t{z1} - z0 + 1); }
};

CellSpan SpanOf(float minX, float maxX, float minZ, float maxZ) {
  return {CellOf(minX), CellOf(maxX), CellOf(minZ), CellOf(maxZ)};
}

bool ValidSpan(float minX, float maxX, float minZ, float maxZ) {
  // Far beyond any level the cell numbers would not fit; such a span is read whole.
  constexpr float kLimit = 1e9f;
  // NaN and infinity fail these comparisons too, which keeps CellOf from casting a value that an
  // int32_t cannot hold.
  return minX > -kLimit && maxX < kLimit && minZ > -kLimit && maxZ < kLimit;
}

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

}  // namespace

Kovan_LineRegistry::CellKey Kovan_LineRegistry::KeyOf(int32_t cx, int32_t cz) {
  // cz goes through uint32_t first, since a negative cz widened directly would fill the upper half
  // with ones and wipe out cx. Cell (-1, 2) gives 0xFFFFFFFF00000002.
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
}

Kovan_LineAddResult Kovan_LineRegistry::Add(const Kovan_LineSegment& segment) {
  if (segment.m_uId == 0) return Kovan_LineAddResult::ZeroId;
  if (m_xById.count(segment.m_uId) != 0) return Kovan_LineAddResult::DuplicateId;
  if (segment.m_uLinkCount > kKovanLineMaxLinks) return Kovan_LineAddResult::TooManyLinks;
  if (!IsFinite(segment.m_xStart) || !IsFinite(segment.m_xEnd) || !IsFinite(segment.m_xNormal)) {
    return Kovan_LineAddResult::NotFinite;
  }
  // Read before push_back, so it is the slot the new segment takes. m_auSeen must grow with the
  // array, as VisitWithin indexes it by segment.
  const int32_t index = GetCount();
  m_axSegments.push_back(segment);
  m_xById.emplace(segment.m_uId, index);
  m_auSeen.push_back(0);
  Insert(index);
  return Kovan_LineAddResult::Added;
}

void Kovan_LineRegistry::Insert(int32_t index) {
  const Kovan_LineSegment& s = m_axSegments[static_cast<size_t>(index)];
  const float minX = std::min(s.m_xStart.x, s.m_xEnd.x), maxX = std::max(s.m_xStart.x, s.m_xEnd.x);
  const float minZ = std::min(s.m_xStart.z, s.m_xEnd.z), maxZ = std::max(s.m_xStart.z, s.m_xEnd.z);
  if (!ValidSpan(minX, maxX, minZ, maxZ)) {
    m_aiLong.push_back(index);
    return;
  }
  const CellSpan span = SpanOf(minX, maxX, minZ, maxZ);
  // The span is the bounding rectangle, so a diagonal also counts cells it never crosses: (0, 0)
  // to (60, 60) covers 16 x 16 = 256 cells and is filed, while (0, 0) to (64, 64) covers 17 x 17 =
  // 289 and goes to the long list.
  if (span.Count() > kMaxCellsPerSegment) {
    m_aiLong.push_back(index);
    return;
  }
  for (int32_t cx = span.x0; cx <= span.x1; ++cx) {
    for (int32_t cz = span.z0; cz <= span.z1; ++cz) m_xCells[KeyOf(cx, cz)].push_back(index);
  }
}

const Kovan_LineSegment* Kovan_LineRegistry::Find(uint32_t id) const {
  const auto found = m_xById.find(id);
  // The pointer leads into the vector, so it holds only until an Add that makes the vector grow,
  // or a Clear.
  return found == m_xById.end() ? nullptr : &m_axSegments[static_cast<size_t>(found->second)];
}

int32_t Kovan_LineRegistry::VisitWithin(const Kovan_Vector3& point, float radius, Kovan_LineVisitor visitor,
                                        void* context) const {
  // The negated comparison refuses a NaN radius as well as a negative one. An infinite radius
  // passes and ends up reading every segment.
  if (visitor == nullptr || !IsFinite(point) || !(radius >= 0.0f)) return 0;
  std::vector<int32_t> candidates;
  const float minX = point.x - radius, maxX = point.x + radius;
  const float minZ = point.z - radius, maxZ = point.z + radius;
  const bool readAll =
      !ValidSpan(minX, maxX, minZ, maxZ) || SpanOf(minX, maxX, minZ, maxZ).Count() > kMaxCellsPerQuery;
  if (readAll) {
    candidates.resize(m_axSegments.size());
    for (size_t i = 0; i < candidates.size(); ++i) candidates[i] = static_cast<int32_t>(i);
  } else {
    // Raising the walk number makes all earlier marks stale without touching them. When it wraps
    // to 0 it would match the marks of segments never seen, so the marks are zeroed and counting
    // restarts at 1. This scratch state is shared by const calls, so two queries must not gather
    // at the same time.
    if (++m_uWalk == 0) {
      std::fill(m_auSeen.begin(), m_auSeen.end(), 0u);
      m_uWalk = 1;
    }
    auto take = [&](int32_t index) {
      if (m_auSeen[static_cast<size_t>(index)] == m_uWalk) return;
      m_auSeen[static_cast<size_t>(index)] = m_uWalk;
      candidates.push_back(index);
    };
    const CellSpan span = SpanOf(minX, maxX, minZ, maxZ);
    for (int32_t cx = span.x0; cx <= span.x1; ++cx) {
      for (int32_t cz = span.z0; cz <= span.z1; ++cz) {
        const auto cell = m_xCells.find(KeyOf(cx, cz));
        if (cell == m_xCells.end()) continue;
        for (const int32_t index : cell->second) take(index);
      }
    }
    for (const int32_t index : m_aiLong) take(index);
    // Cells are read by x, then z, with the long list last; sorting the indices brings back the
    // order of adding.
    std::sort(candidates.begin(), candidates.end());
  }
  int32_t visited = 0;
  const float radiusSquared = radius * radius;
  for (const int32_t index : candidates) {
    const Kovan_LineSegment& segment = m_axSegments[static_cast<size_t>(index)];
    // The grid only narrows by x and z; this test also counts y, and a segment exactly at the
    // radius is kept.
    if ((Kovan_LineSegment_ClosestPoint(segment, point) - point).LengthSquared() > radiusSquared) continue;
    ++visited;
    // The segment on which the visitor stops is already counted. Gathering is over by now, so a
    // visitor may start another query.
    if (!visitor(context, segment)) break;
  }
  return visited;
}

void Kovan_LineRegistry::Clear() {
  m_axSegments.clear();
  m_xById.clear();
  m_xCells.clear();
  m_aiLong.clear();
  m_auSeen.clear();
  m_uWalk = 0;
}

Kovan_Vector3 Kovan_LineSegment_Direction(const Kovan_LineSegment& segment) {
  Kovan_Vector3 direction = segment.m_xEnd - segment.m_xStart;
  const float length = direction.Length();
  return length > 0.0f ? direction * (1.0f / length) : direction;
}

Kovan_Vector3 Kovan_LineSegment_ClosestPoint(const Kovan_LineSegment& segment, const Kovan_Vector3& point) {
  const Kovan_Vector3 along = segment.m_xEnd - segment.m_xStart;
  const float lengthSquared = along.LengthSquared();
  // A segment of no length would divide zero by zero below.
  if (lengthSquared <= 0.0f) return segment.m_xStart;
  return segment.m_xStart + along * Clamp01(Kovan_Dot(point - segment.m_xStart, along) / lengthSquared);
}

void Kovan_Collision_ClosestPointsSegments(const Kovan_Vector3& rayOrigin, const Kovan_Vector3& rayDirection,
                                           const Kovan_Vector3& segmentStart,
                                           const Kovan_Vector3& segmentVector, Kovan_Vector3* difference,
                                           Kovan_Vector3* onSegment, Kovan_Vector3* onRay) {
  const Kovan_Vector3 r = rayOrigin - segmentStart;
  const float a = rayDirection.LengthSquared();
  const float e = segmentVector.LengthSquared();
  const float b = Kovan_Dot(rayDirection, segmentVector);
  const float c = Kovan_Dot(rayDirection, r);
  const float f = Kovan_Dot(segmentVector, r);
  // Nearest parameter on the half-line to a fixed point; it is used again whenever t has been
  // settled first.
  auto rayParameterFor = [&](const Kovan_Vector3& target) {
    return a > 0.0f ? std::max(0.0f, Kovan_Dot(target - rayOrigin, rayDirection) / a) : 0.0f;
  };
  float s = 0.0f;
  float t = 0.0f;
  const float denominator = a * e - b * b;
  if (a <= 0.0f) {
    t = e > 0.0f ? Clamp01(f / e) : 0.0f;
  } else if (e <= 0.0f || denominator <= 1e-6f * a * e) {
    s = rayParameterFor(segmentStart);
  } else {
    // Solves for both unbounded lines, then limits s to the half-line and derives t from the
    // limited s. With origin (0, 0, 0), direction (1, 0, 0), start (2, 0, 1) and vector (0, 0, 2),
    // s is 2 and t is -0.5; t is then clamped to 0 and s is found again for the segment's start,
    // giving 2.
    s = std::max(0.0f, (b * f - c * e) / denominator);
    t = (b * s + f) / e;
    if (t < 0.0f || t > 1.0f) {
      t = Clamp01(t);
      s = rayParameterFor(segmentStart + segmentVector * t);
    }
  }
  const Kovan_Vector3 segmentPoint = segmentStart + segmentVector * t;
  const Kovan_Vector3 rayPoint = rayOrigin + rayDirection * s;
  if (difference != nullptr) *difference = segmentPoint - rayPoint;
  if (onSegment != nullptr) *onSegment = segmentPoint;
  if (onRay != nullptr) *onRay = rayPoint;
}

Kovan_LineRegistry& Kovan_LineRegistry_Level() {
  static Kovan_LineRegistry registry;
  return registry;
}

void Kovan_LineRegistry_Reset() { Kovan_LineRegistry_Level().Clear(); }
