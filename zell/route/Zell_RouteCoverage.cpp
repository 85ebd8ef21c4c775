/*
 * Decides whether node volumes together cover a segment. A ray query hands nodes to Visit, which
 * turns each volume into an interval of segment parameters and folds it into a short list through
 * Merge. Spans then grows the first interval through the others to see whether it reaches from 0
 * to 1. One Coverage record on the caller's stack carries the state through all of these steps.
 */
#include "zell/route/Zell_RouteCoverage.h"

#include <algorithm>
#include <cmath>

#include "zell/nav/Kovan_RouteGraph.h"

namespace {

constexpr float kRayExtra = 15.0f;
// Guards two divisions: by the line's part along the axis in the cap test, and by the squared part
// across it in the side test.
constexpr float kParallel = 1e-6f;

struct Interval {
  float m_fLow;
  float m_fHigh;
};

struct Coverage {
  const Zell_RouteNodeFilter* m_pxFilter;
  Kovan_Vector3 m_xStart;
  Kovan_Vector3 m_xEnd;
  Interval m_axIntervals[kZellRouteCoverageIntervals];
  int32_t m_iCount = 0;
};

void Merge(Coverage& coverage, const Interval& added) {
  for (int32_t i = 0; i < coverage.m_iCount; ++i) {
    Interval& held = coverage.m_axIntervals[i];
    if (added.m_fLow >= held.m_fLow && added.m_fHigh <= held.m_fHigh) return;
    // Strict, as the span below: volumes that only touch leave a gap.
    const bool overlaps = (added.m_fLow < held.m_fLow && held.m_fLow < added.m_fHigh) ||
                          (added.m_fLow < held.m_fHigh && held.m_fHigh < added.m_fHigh);
    if (overlaps) {
      held = {std::min(added.m_fLow, held.m_fLow), std::max(added.m_fHigh, held.m_fHigh)};
      return;
    }
  }
  coverage.m_axIntervals[coverage.m_iCount++] = added;
}

bool Visit(uint32_t index, void* context) {
  Coverage& coverage = *static_cast<Coverage*>(context);
  const auto node = static_cast<uint16_t>(index);
  if (!Zell_Route_NodePassesFilter(node, *coverage.m_pxFilter)) return true;
  // Tested before Merge, which appends without a check of its own and so needs a free slot.
  if (coverage.m_iCount == kZellRouteCoverageIntervals) return false;
  const Kovan_RouteNode& record = *Kovan_RouteGraph_GetNode(node);
  const Kovan_Vector3& up = record.GetUpDirection();
  const float radius = record.RadiusMetres();
  float t[2];
  // The cylinder starts one up vector below the centre and is radius + 1 long: for radius 2 it
  // runs from -1 to +2 around the centre.
  const int32_t found = Zell_Route_SegmentCylinderInterval(
      coverage.m_xStart, coverage.m_xEnd, record.m_xPosition - up, up, radius + 1.0f, radius, t);
  if (found == 0) return true;
  // Two crossings can come in either order, as caps are reported before the side, so they are
  // sorted. A single crossing gives the interval from 0 to it.
  const Interval added =
      found == 2 ? Interval{std::min(t[0], t[1]), std::max(t[0], t[1])} : Interval{0.0f, t[0]};
  Merge(coverage, added);
  return !(added.m_fLow <= 0.0f && added.m_fHigh >= 1.0f);
}

// Grows a span from the first interval through the others it reaches strictly inside.
bool Spans(const Coverage& coverage) {
  if (coverage.m_iCount == 0) return false;
  Interval span = coverage.m_axIntervals[0];
  bool used[kZellRouteCoverageIntervals] = {true};
  // Passes repeat while one adds something, since a grown span may reach an interval skipped
  // earlier. With 0..0.35, 0.38..1 and 0.3..0.4 held, the first pass skips the second, takes the
  // third and reaches 0.4; the next pass reaches 1.
  for (bool progress = true; progress && !(span.m_fLow <= 0.0f && span.m_fHigh >= 1.0f);) {
    progress = false;
    for (int32_t i = 1; i < coverage.m_iCount; ++i) {
      const Interval& other = coverage.m_axIntervals[i];
      if (used[i]) continue;
      const bool lowInside = span.m_fLow > other.m_fLow && span.m_fLow < other.m_fHigh;
      const bool highInside = span.m_fHigh > other.m_fLow && span.m_fHigh < other.m_fHigh;
      if (lowInside) span.m_fLow = other.m_fLow;
      if (highInside) span.m_fHigh = other.m_fHigh;
      if (lowInside || highInside) used[i] = progress = true;
    }
  }
  return span.m_fLow <= 0.0f && span.m_fHigh >= 1.0f;
}

// The cap plane through `centre` across the axis, met within the radius.
bool MeetsCap(const Kovan_Vector3& start, const Kovan_Vector3& d, const Kovan_Vector3& centre,
              const Kovan_Vector3& axis, float radius, float* t) {
  const float along = Kovan_Dot(d, axis);
  if (std::fabs(along) < kParallel) return false;
  *t = Kovan_Dot(centre - start, axis) / along;
  // The parameter is written even when the hit lies outside the radius, so it counts only with a
  // true answer.
  return (start + d * *t - centre).LengthSquared() <= radius * radius;
}

}  // namespace

// The axis must be of unit length, as the projections below rely on it, and `parameters` needs
// room for two values. Results are not clamped to 0..1: they belong to the whole line, and a value
// such as 1.4 lies past the end.
int32_t Zell_Route_SegmentCylinderInterval(const Kovan_Vector3& start, const Kovan_Vector3& end,
                                           const Kovan_Vector3& base, const Kovan_Vector3& axis, float length,
                                           float radius, float* parameters) {
  const Kovan_Vector3 d = end - start;
  int32_t found = 0;
  float t = 0.0f;
  if (MeetsCap(start, d, base, axis, radius, &t)) parameters[found++] = t;
  if (MeetsCap(start, d, base + axis * length, axis, radius, &t)) parameters[found++] = t;
  // The side: the line's part across the axis at the radius, between the caps.
  const Kovan_Vector3 w = start - base;
  const Kovan_Vector3 dPerp = d - axis * Kovan_Dot(d, axis);
  const Kovan_Vector3 wPerp = w - axis * Kovan_Dot(w, axis);
  // The side crossings solve a quadratic in the across parts. A line starting 4 from the axis and
  // running 8 straight through it, with radius 2, has a = 64, b = -64, c = 12 and a root of 32,
  // which gives 0.25 and 0.75. A line along the axis has no such crossings, so only the caps
  // count.
  const float a = dPerp.LengthSquared();
  if (a < kParallel) return found;
  const float b = 2.0f * Kovan_Dot(dPerp, wPerp);
  const float c = wPerp.LengthSquared() - radius * radius;
  const float discriminant = b * b - 4.0f * a * c;
  if (discriminant < 0.0f) return found;
  const float root = std::sqrt(discriminant);
  for (float side : {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)}) {
    const float height = Kovan_Dot(w + d * side, axis);
    if (found < 2 && height >= 0.0f && height <= length) parameters[found++] = side;
  }
  return found;
}

bool Zell_Route_IsSegmentCovered(const Zell_RouteNodeFilter& filter, const Kovan_Vector3& end,
                                 const Kovan_Vector3& start) {
  Coverage coverage;
  coverage.m_pxFilter = &filter;
  coverage.m_xStart = start;
  coverage.m_xEnd = end;
  const Kovan_Vector3 d = end - start;
  const float length = d.Length();
  // A segment without length has no direction to query along and counts as not covered.
  if (length <= 0.0f) return false;
  float reach = length + kRayExtra;
  Kovan_RouteGraph_RayQuery(start, d * (1.0f / length), &reach, Visit, &coverage);
  return Spans(coverage);
}
