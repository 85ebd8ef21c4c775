/*
 * Moves along a path of nodes by time or by distance, giving positions, directions, speeds and
 * orientations. SetPoints lays out the nodes and default times, the node setters adjust them, and
 * Build then derives cumulative distances, the optional arc-length table and the optional node
 * speeds. Queries reduce a time or distance to a segment and fraction, which the evaluators turn
 * into a point or a rotation. The derived arrays are cached, so Build has to run before distance
 * queries and again after changes to node times, pauses or flags. Several time queries also accept
 * a following path and blend towards its start across the gap between the two.
 */
#include "engine/core/curves/Kovan_SplinePath.h"

#include <cmath>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/curves/Kovan_CurveArray.h"
#include "engine/core/math/Kovan_Scalar.h"

namespace {

// Half the spacing of the two positions whose difference gives a direction.
constexpr float kDirectionProbe = 0.1f;

// Passes through p1 at t = 0 and p2 at t = 1, with end tangents (p2 - p0) / 2 and (p3 - p1) / 2.
// The outer points shape only those tangents.
Kovan_Vector3 CatmullRom(const Kovan_Vector3& p0, const Kovan_Vector3& p1, const Kovan_Vector3& p2,
                         const Kovan_Vector3& p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Kovan_Vector3 Normalised(Kovan_Vector3 v) {
  // A zero vector is returned unchanged, as it has no length to divide by; callers can therefore
  // receive a zero direction.
  if (v.LengthSquared() > 0.0f) v.Normalise();
  return v;
}

// The yaw-pitch-roll frame of the angles' sines and cosines.
Kovan_Matrix33 YawPitchRoll(float yaw, float pitch, float roll) {
  const float sy = std::sin(yaw), cy = std::cos(yaw);
  const float sp = std::sin(pitch), cp = std::cos(pitch);
  const float sr = std::sin(roll), cr = std::cos(roll);
  Kovan_Matrix33 m;
  // The third column is the facing direction (sy cp, -sp, cy cp). FacingMatrix recovers its angles
  // from exactly these entries, so the layout here and the extraction there must change together.
  m.m[0][0] = sr * sy * sp + cr * cy;
  m.m[0][1] = cr * sy * sp - sr * cy;
  m.m[0][2] = sy * cp;
  m.m[1][0] = sr * cp;
  m.m[1][1] = cr * cp;
  m.m[1][2] = -sp;
  m.m[2][0] = sr * cy * sp - cr * sy;
  m.m[2][1] = cr * cy * sp + sr * sy;
  m.m[2][2] = cy * cp;
  return m;
}

}  // namespace

Kovan_SplinePath::~Kovan_SplinePath() { Free(); }

// Leaves the flags and name alone. Assign depends on that: it copies the flags first and then
// calls SetPoints, which comes through here.
void Kovan_SplinePath::Free() {
  Kovan_CurveArray_Delete(points_);
  Kovan_CurveArray_Delete(times_);
  Kovan_CurveArray_Delete(pauses_);
  Kovan_CurveArray_Delete(nodeFlags_);
  Kovan_CurveArray_Delete(speeds_);
  Kovan_CurveArray_Delete(distances_);
  Kovan_CurveArray_Delete(orientations_);
  Kovan_CurveArray_Delete(arcTable_);
  pointCount_ = 0;
  segmentCount_ = 0;
  totalLength_ = 0.0f;
}

bool Kovan_SplinePath::SetPoints(int32_t nodeCount, const Kovan_Vector3* nodes) {
  Kovan_Memory_CategoryScope category(kKovanPathMemoryCategory);
  Free();
  // Zero nodes is a valid way to empty the path; a negative count also empties it but reports
  // failure.
  if (nodeCount <= 0) return nodeCount == 0;
  // A single node is stored alone. Otherwise one extra point is kept at each end as a control
  // point, so 4 nodes take 6 slots and node i sits at points_[i + 1].
  const int32_t pointCount = nodeCount == 1 ? 1 : nodeCount + 2;
  const size_t nodeSlots = static_cast<size_t>(nodeCount);
  points_ = Kovan_CurveArray_New<Kovan_Vector3>(static_cast<size_t>(pointCount));
  times_ = Kovan_CurveArray_New<float>(nodeSlots);
  nodeFlags_ = Kovan_CurveArray_New<uint32_t>(nodeSlots);
  orientations_ = Kovan_CurveArray_New<Kovan_Quaternion>(nodeSlots);
  if (points_ == nullptr || times_ == nullptr || nodeFlags_ == nullptr || orientations_ == nullptr) {
    Free();
    return false;
  }
  pointCount_ = pointCount;
  for (int32_t i = 0; i < nodeCount; ++i) {
    points_[nodeCount == 1 ? 0 : i + 1] = nodes[i];
    // Until SetNodeTime says otherwise, nodes are one time unit apart starting at 0.
    times_[i] = static_cast<float>(i);
  }
  if (nodeCount > 1) {
    segmentCount_ = nodeCount - 1;
    MakeEndPoints();
  }
  return true;
}

void Kovan_SplinePath::MakeEndPoints() {
  if (pointCount_ <= 3) return;
  const int32_t last = NodeCount();
  // The outer points wrap round, which suits a loop whose last node repeats the first: with 4
  // nodes in points 1 to 4, point 0 copies point 3 and point 5 copies point 2.
  if (HasFlag(kKovanPathClosed) && last > 2) {
    points_[0] = points_[last - 1];
    points_[last + 1] = points_[2];
  } else {
    // An open path mirrors the second node through the first, and likewise at the far end. Nodes
    // at x = 0 and x = 10 get control points at -10 and 20, making the end tangents follow the
    // first and last chords.
    points_[0] = 2.0f * points_[1] - points_[2];
    points_[last + 1] = 2.0f * points_[last] - points_[last - 1];
  }
}

bool Kovan_SplinePath::Build() {
  if (IsSingle() || pointCount_ == 0) return true;
  Kovan_Memory_CategoryScope category(kKovanPathMemoryCategory);
  // Repeated here because the closed flag may have changed since SetPoints placed the end points.
  MakeEndPoints();
  const size_t nodes = static_cast<size_t>(NodeCount());
  // Arrays from an earlier Build are reused. Their sizes still fit, since changing the node count
  // goes through SetPoints, which frees them.
  if (distances_ == nullptr) distances_ = Kovan_CurveArray_New<float>(nodes);
  if (HasFlag(kKovanPathArcLengthTable) && arcTable_ == nullptr) {
    arcTable_ = Kovan_CurveArray_New<float>(static_cast<size_t>(kKovanPathTableSteps) * segmentCount_ + 1);
  }
  if (HasFlag(kKovanPathSpeedProfile) && speeds_ == nullptr) speeds_ = Kovan_CurveArray_New<float>(nodes);
  const bool tableMissing = HasFlag(kKovanPathArcLengthTable) && arcTable_ == nullptr;
  const bool speedsMissing = HasFlag(kKovanPathSpeedProfile) && speeds_ == nullptr;
  if (distances_ == nullptr || tableMissing || speedsMissing) return false;
  // Distances come first because the speed pass divides them by time.
  MeasureSegments();
  if (HasFlag(kKovanPathSpeedProfile)) ComputeSpeeds();
  return true;
}

// Fills distances_ with the running length at each node, so segments of 10 and 20 give 0, 10, 30.
// A curved segment is measured as the sum of short chords. Table entries are also distances from
// the start of the path, not of the segment.
void Kovan_SplinePath::MeasureSegments() {
  const bool withTable = HasFlag(kKovanPathArcLengthTable);
  float total = 0.0f;
  distances_[0] = 0.0f;
  for (int32_t s = 0; s < segmentCount_; ++s) {
    float* table = withTable ? arcTable_ + static_cast<size_t>(kKovanPathTableSteps) * s : nullptr;
    float length = 0.0f;
    if (IsStraight(s)) {
      length = (points_[s + 2] - points_[s + 1]).Length();
      for (int k = 0; table != nullptr && k < kKovanPathTableSteps; ++k) {
        table[k] = total + static_cast<float>(k) * length * kKovanPathTableStep;
      }
    } else {
      Kovan_Vector3 previous = EvaluateSegment(s, 0.0f);
      for (int k = 0; k < kKovanPathTableSteps; ++k) {
        // Records the distance at the start of step k, before its chord is added. The end of the
        // last step is the next segment's first entry.
        if (table != nullptr) table[k] = total + length;
        const Kovan_Vector3 point = EvaluateSegment(s, static_cast<float>(k + 1) * kKovanPathTableStep);
        length += (point - previous).Length();
        previous = point;
      }
    }
    total += length;
    distances_[s + 1] = total;
  }
  totalLength_ = total;
  // The extra entry closes the last segment, which has no following segment to supply its end
  // distance.
  if (withTable) arcTable_[static_cast<size_t>(kKovanPathTableSteps) * segmentCount_] = total;
}

// Works in two passes, the first giving each node the average speed across its neighbours. With
// distances 0, 10, 30, times 0, 1, 2 and no pauses, that is 10, 15, 20; the second pass turns it
// into 7.5, 16.25, 21.875.
void Kovan_SplinePath::ComputeSpeeds() {
  const int32_t last = segmentCount_;
  for (int32_t i = 0; i <= last; ++i) {
    const int32_t from = i > 0 ? i - 1 : 0;
    const int32_t to = i < last ? i + 1 : last;
    const float time = times_[to] - times_[from] - PauseAt(from);
    const bool stopped = (nodeFlags_[i] & kKovanPathNodeStopped) != 0;
    speeds_[i] = stopped || time <= 0.0f ? 0.0f : (distances_[to] - distances_[from]) / time;
  }
  // Each node's speed becomes the mean of what its two segments need for their average
  // speed, given the neighbour's speed (updated in place, left to right).
  for (int32_t j = 0; j <= last; ++j) {
    // A stopped node keeps the 0 of the first pass, and its neighbours are adjusted around it.
    if (nodeFlags_[j] & kKovanPathNodeStopped) continue;
    float fromLeft = speeds_[j];
    if (j > 0 && MovingTime(j - 1) > 0.0f) {
      // If speed changed evenly, the mean of the two end speeds would be length / time, so this
      // end needs 2 x length / time minus the other. The floor of 0 rules out running backwards.
      fromLeft = Kovan_Math_Max(0.0f, 2.0f * SegmentLength(j - 1) / MovingTime(j - 1) - speeds_[j - 1]);
    }
    float fromRight = speeds_[j];
    if (j < last && MovingTime(j) > 0.0f) {
      fromRight = Kovan_Math_Max(0.0f, 2.0f * SegmentLength(j) / MovingTime(j) - speeds_[j + 1]);
    }
    speeds_[j] = (fromLeft + fromRight) * 0.5f;
  }
  // On a closed loop the end meets the start, so both get one common speed to avoid a jump at the
  // seam. If either is 0, both become 0.
  if (HasFlag(kKovanPathLoop) && HasFlag(kKovanPathClosed)) {
    const bool bothMoving = speeds_[0] != 0.0f && speeds_[last] != 0.0f;
    const float joined = bothMoving ? (speeds_[0] + speeds_[last]) * 0.5f : 0.0f;
    speeds_[0] = joined;
    speeds_[last] = joined;
  }
}

bool Kovan_SplinePath::Assign(const Kovan_SplinePath& other) {
  if (this == &other) return true;
  // Copied before SetPoints, whose end points depend on the closed flag.
  flags_ = other.flags_;
  const int32_t nodeCount = other.NodeCount();
  const Kovan_Vector3* nodes = other.IsSingle() ? other.points_ : other.points_ + 1;
  if (!SetPoints(nodeCount, nodes)) return false;
  for (int32_t i = 0; i < nodeCount; ++i) {
    times_[i] = other.times_[i];
    nodeFlags_[i] = other.nodeFlags_[i];
    orientations_[i] = other.orientations_[i];
    if (other.pauses_ != nullptr && !SetNodePause(i, other.pauses_[i])) return false;
  }
  name_.Assign(other.name_.Text());
  // Distances, table and speeds are rebuilt from the copied nodes rather than copied.
  return Build();
}

// Includes the pause at the last node: a last time of 4 with a pause of 2 ends at 6.
float Kovan_SplinePath::GetEndTime() const {
  const int32_t last = NodeCount() - 1;
  return last >= 0 ? times_[last] + PauseAt(last) : 0.0f;
}

float Kovan_SplinePath::ClampTime(float t) const {
  const float start = GetStartTime();
  const float end = GetEndTime();
  if (t < start) return start;
  // Looping wraps times after the end, while times before the start are held there. From 0 to 4, t
  // = 10 is 2.5 cycles and becomes 2. An exact multiple such as 8 lands on the start, but the end
  // time itself is not wrapped.
  if (t > end && HasFlag(kKovanPathLoop) && end > start) {
    const float span = end - start;
    const float cycles = (t - start) / span;
    t = start + (cycles - std::floor(cycles)) * span;
  }
  return Kovan_Math_Min(t, end);
}

// A cubic in g that covers the segment's length d while leaving at the first node's speed and
// arriving at the second's. With both speeds 0 it reduces to 3g² - 2g³, so g = 0.25 gives 0.15625;
// with a = b = d it is g itself. The caller must ensure d is above 0. Strongly uneven speeds can
// overshoot, hence the clamp.
float Kovan_SplinePath::EasedFraction(int32_t segment, float g) const {
  const float d = SegmentLength(segment);
  const float moving = MovingTime(segment);
  const float a = speeds_[segment] * moving;
  const float b = speeds_[segment + 1] * moving;
  const float eased =
      0.5f *
      (g * g * g * (2.0f * (a + b) - 4.0f * d) + g * g * (6.0f * d - 4.0f * a - 2.0f * b) + 2.0f * a * g) / d;
  return Kovan_Math_Clamp(eased, 0.0f, 1.0f);
}

// Inverts the arc-length table: takes a distance from the start of the path and returns the curve
// parameter reached there. A distance halfway between entries 2 and 3 gives 2.5 steps. At the last
// step, entries[k + 1] belongs to the next segment or is the closing entry.
float Kovan_SplinePath::TableParameter(int32_t segment, float distance) const {
  const float* entries = arcTable_ + static_cast<size_t>(kKovanPathTableSteps) * segment;
  int k = 0;
  while (k + 1 < kKovanPathTableSteps && entries[k + 1] < distance) ++k;
  const float covered = distance - entries[k];
  const float span = entries[k + 1] - entries[k];
  float parameter = static_cast<float>(k) * kKovanPathTableStep;
  if (covered > 0.0f && span > 0.0f) parameter += covered / span * kKovanPathTableStep;
  return Kovan_Math_Min(parameter, 1.0f);
}

// Bits in `excluded` switch off the easing or the table for this call, for callers that need the
// plainer fraction.
Kovan_PathPlace Kovan_SplinePath::FindSegmentByTime(float t, uint32_t excluded) const {
  Kovan_PathPlace place;
  if (segmentCount_ == 0) return place;
  // The upper limit is the last node's own time, so a pause there holds the end of the last
  // segment.
  t = Kovan_Math_Clamp(t, times_[0], times_[segmentCount_]);
  int32_t s = 0;
  while (s + 1 < segmentCount_ && t > times_[s + 1]) ++s;
  place.segment = s;
  const float movingStart = MovingStart(s);
  const float moving = MovingTime(s);
  // Stays 0 while the segment's first node is still pausing.
  float g = moving > 0.0f && t > movingStart ? (t - movingStart) / moving : 0.0f;
  const float d = SegmentLength(s);
  const bool eased =
      HasFlag(kKovanPathSpeedProfile) && !(excluded & kKovanPathSpeedProfile) && speeds_ != nullptr;
  if (eased && d > 0.0f) g = EasedFraction(s, g);
  const bool useTable = HasFlag(kKovanPathArcLengthTable) && !(excluded & kKovanPathArcLengthTable) &&
                        arcTable_ != nullptr && !IsStraight(s);
  // Has to follow the easing: that yields a share of the segment's length, and the table converts
  // the resulting distance into a curve parameter.
  if (useTable) g = TableParameter(s, distances_[s] + d * g);
  place.fraction = g;
  return place;
}

Kovan_PathPlace Kovan_SplinePath::FindSegmentByDistance(float d) const {
  Kovan_PathPlace place;
  if (segmentCount_ == 0) return place;
  d = Kovan_Math_Clamp(d, 0.0f, totalLength_);
  int32_t s = 0;
  while (s + 1 < segmentCount_ && d > distances_[s + 1]) ++s;
  place.segment = s;
  const float length = SegmentLength(s);
  if (length > 0.0f && d > distances_[s]) place.fraction = (d - distances_[s]) / length;
  // Equal parameter steps on a curve do not cover equal distances, so the table replaces the
  // proportional fraction. On a straight segment the proportional one is already exact.
  if (HasFlag(kKovanPathArcLengthTable) && arcTable_ != nullptr && !IsStraight(s)) {
    place.fraction = TableParameter(s, d);
  }
  return place;
}

Kovan_Vector3 Kovan_SplinePath::EvaluateSegment(int32_t segment, float t) const {
  if (pointCount_ == 0) return {};
  if (IsSingle()) return points_[0];
  segment = segment < 0 ? 0 : (segment >= segmentCount_ ? segmentCount_ - 1 : segment);
  const Kovan_Vector3* p = points_ + segment;
  if (IsStraight(segment)) return (1.0f - t) * p[1] + t * p[2];
  Kovan_Vector3 p0 = p[0];
  Kovan_Vector3 p3 = p[3];
  // Shifts the outer point so that the curve leaves along the preceding straight. With p0 =
  // (0,0,0), p1 = (10,0,0) and p2 = (10,0,10), p0 becomes (0,0,10) and the start tangent (5,0,0)
  // instead of (5,0,5).
  if (segment > 0 && IsStraight(segment - 1)) p0 = p0 + p[2] - p[1];
  if (segment + 1 < segmentCount_ && IsStraight(segment + 1)) p3 = p3 + p[1] - p[2];
  return CatmullRom(p0, p[1], p[2], p3, t);
}

Kovan_Vector3 Kovan_SplinePath::PositionAtDistance(float d) const {
  const Kovan_PathPlace place = FindSegmentByDistance(d);
  return EvaluateSegment(place.segment, place.fraction);
}

bool Kovan_SplinePath::BlendFactor(float t, const Kovan_SplinePath* next, float* factor) const {
  if (!HasFlag(kKovanPathBlendIntoNext) || next == nullptr || next->NodeCount() == 0) return false;
  const float end = GetEndTime();
  const float nextStart = next->GetStartTime();
  // Blending needs a real gap between the paths, which also keeps the divisor above 0. From an end
  // of 4 to a next start of 6, t = 5 gives 0.5; later times stay at 1.
  if (t <= end || end >= nextStart) return false;
  *factor = Kovan_Math_Min(1.0f, (t - end) / (nextStart - end));
  return true;
}

Kovan_Vector3 Kovan_SplinePath::PositionAtTime(float t, const Kovan_SplinePath* next) const {
  const Kovan_PathPlace place = FindSegmentByTime(ClampTime(t), 0);
  const Kovan_Vector3 position = EvaluateSegment(place.segment, place.fraction);
  float factor = 0.0f;
  // Takes the unclamped t, because ClampTime would hide that the time has run past the end.
  if (!BlendFactor(t, next, &factor)) return position;
  // Passing null as the following path stops the recursion after one step.
  const Kovan_Vector3 target = next->PositionAtTime(next->GetStartTime(), nullptr);
  return (1.0f - factor) * position + factor * target;
}

float Kovan_SplinePath::DistanceAtTime(float t) const {
  if (segmentCount_ == 0) return 0.0f;
  // Leaves out the table because a share of the length is wanted here, not a curve parameter;
  // easing still applies. A segment starting at 10 with length 20 and fraction 0.25 gives 15.
  const Kovan_PathPlace place = FindSegmentByTime(ClampTime(t), kKovanPathArcLengthTable);
  return distances_[place.segment] + SegmentLength(place.segment) * place.fraction;
}

Kovan_Vector3 Kovan_SplinePath::DirectionAtDistance(float d) const {
  if (IsSingle()) return orientations_[0].ToMatrix33().GetColumn(2);
  // Near either end one probe is clamped to the path, which leaves a shorter one-sided difference.
  return Normalised(PositionAtDistance(d + kDirectionProbe) - PositionAtDistance(d - kDirectionProbe));
}

Kovan_Vector3 Kovan_SplinePath::DirectionAtTime(float t, const Kovan_SplinePath* next) const {
  const Kovan_Vector3 direction = DirectionAtDistance(DistanceAtTime(t));
  float factor = 0.0f;
  if (!BlendFactor(t, next, &factor)) return direction;
  const Kovan_Vector3 target = next->DirectionAtTime(next->GetStartTime(), nullptr);
  if (target.x == direction.x && target.y == direction.y && target.z == direction.z) return direction;
  // Turning whole bases rather than mixing the two vectors keeps the blended direction at unit
  // length.
  const Kovan_Matrix33 blended =
      SlerpMatrices(Kovan_Math_OrthonormalBasis(direction), Kovan_Math_OrthonormalBasis(target), factor);
  return blended.GetColumn(2);
}

Kovan_Matrix33 Kovan_SplinePath::SlerpMatrices(const Kovan_Matrix33& a, const Kovan_Matrix33& b,
                                               float t) const {
  return Kovan_Quaternion::Slerp(Kovan_Quaternion::FromMatrix33(a), Kovan_Quaternion::FromMatrix33(b), t)
      .ToMatrix33();
}

// Turns by the same fraction that places the point on the segment, so rotation and position stay
// in step.
Kovan_Matrix33 Kovan_SplinePath::NodeOrientation(const Kovan_PathPlace& place) const {
  if (pointCount_ == 0) return Kovan_Matrix33::Identity();
  if (IsSingle()) return orientations_[0].ToMatrix33();
  const int32_t s = place.segment;
  return Kovan_Quaternion::Slerp(orientations_[s], orientations_[s + 1], place.fraction).ToMatrix33();
}

Kovan_Matrix33 Kovan_SplinePath::OrientationAtDistance(float d) const {
  return NodeOrientation(FindSegmentByDistance(d));
}

Kovan_Matrix33 Kovan_SplinePath::OrientationAtTime(float t) const {
  return NodeOrientation(FindSegmentByTime(ClampTime(t), 0));
}

Kovan_Matrix33 Kovan_SplinePath::FacingMatrix(float d, const Kovan_Matrix33& orientation) const {
  float roll = 0.0f;
  const bool rolling = HasFlag(kKovanPathRollFromNodes);
  // At a pitch of ±90 degrees both entries used for the roll contain a zero cosine, so the roll
  // stays 0 there.
  if (rolling && -orientation.m[1][2] > -1.0f && -orientation.m[1][2] < 1.0f) {
    roll = std::atan2(orientation.m[1][0], orientation.m[1][1]);
  }
  Kovan_Vector3 direction = DirectionAtDistance(d);
  if (!HasFlag(kKovanPathKeepVerticalFacing)) {
    direction.y = 0.0f;
    // A purely vertical direction has nothing left once flattened, so the x axis stands in for it.
    if (direction.LengthSquared() == 0.0f) direction = {1.0f, 0.0f, 0.0f};
    direction = Normalised(direction);
  }
  const Kovan_Matrix33 basis = Kovan_Math_OrthonormalBasis(direction);
  if (!rolling) return basis;
  const Kovan_Matrix33& m = basis;
  float pitch = 0.0f;
  float yaw = 0.0f;
  // Looking straight along the vertical, entries [0][2] and [2][2] vanish and cannot give the yaw,
  // so it is read from other entries with the roll taken as 0. These two branches also keep asin
  // within its domain.
  if (-m.m[1][2] >= 1.0f) {
    pitch = kKovanPi * 0.5f;
    yaw = std::atan2(m.m[0][1], m.m[2][1]);
  } else if (-m.m[1][2] <= -1.0f) {
    pitch = -kKovanPi * 0.5f;
    yaw = std::atan2(-m.m[2][0], m.m[0][0]);
  } else {
    pitch = std::asin(-m.m[1][2]);
    yaw = std::atan2(m.m[0][2], m.m[2][2]);
  }
  return YawPitchRoll(yaw, pitch, roll);
}

Kovan_Matrix33 Kovan_SplinePath::MatrixAtDistance(float d) const {
  if (IsSingle() || pointCount_ == 0) return NodeOrientation({});
  const bool fromNodes = HasFlag(kKovanPathOrientationFromNodes);
  const Kovan_Matrix33 orientation =
      fromNodes || HasFlag(kKovanPathRollFromNodes) ? OrientationAtDistance(d) : Kovan_Matrix33::Identity();
  return fromNodes ? orientation : FacingMatrix(d, orientation);
}

Kovan_Matrix33 Kovan_SplinePath::MatrixAtTime(float t) const {
  if (IsSingle() || pointCount_ == 0) return NodeOrientation({});
  const bool fromNodes = HasFlag(kKovanPathOrientationFromNodes);
  const Kovan_Matrix33 orientation =
      fromNodes || HasFlag(kKovanPathRollFromNodes) ? OrientationAtTime(t) : Kovan_Matrix33::Identity();
  // The facing is computed by distance, so the time is converted first, while the node orientation
  // is still taken by time.
  return fromNodes ? orientation : FacingMatrix(DistanceAtTime(t), orientation);
}

void Kovan_SplinePath::MatrixAtTimeChained(float t, Kovan_Matrix33* out, const Kovan_SplinePath* next) const {
  *out = MatrixAtTime(t);
  float factor = 0.0f;
  if (BlendFactor(t, next, &factor))
    *out = SlerpMatrices(*out, next->MatrixAtTime(next->GetStartTime()), factor);
}

// The slope of the cubic in EasedFraction, scaled to distance per time: g = 0 gives the first
// node's speed and g = 1 the second's. With both 0, a length of 20 and a moving time of 4, the
// middle runs at 7.5 against an average of 5. Without a profile the speed is constant.
float Kovan_SplinePath::ProfileSpeed(int32_t s, float g) const {
  const float d = SegmentLength(s);
  const float moving = MovingTime(s);
  if (speeds_ == nullptr || !HasFlag(kKovanPathSpeedProfile)) return moving > 0.0f ? d / moving : 0.0f;
  if (d <= 0.0f || moving <= 0.0f) return 0.0f;
  const float a = speeds_[s] * moving;
  const float b = speeds_[s + 1] * moving;
  return (g * (3.0f * g * (2.0f * (a + b) - 4.0f * d) + 2.0f * (6.0f * d - 4.0f * a - 2.0f * b)) + 2.0f * a) /
         (2.0f * moving);
}

float Kovan_SplinePath::SpeedAtTime(float t) const {
  if (segmentCount_ == 0) return 0.0f;
  t = ClampTime(t);
  // Both refinements are left out because ProfileSpeed takes the plain share of moving time and
  // applies the easing itself.
  const Kovan_PathPlace place = FindSegmentByTime(t, kKovanPathArcLengthTable | kKovanPathSpeedProfile);
  // Standing: at or past the last node, or pausing at the segment's first node.
  if (t >= times_[segmentCount_] || t < MovingStart(place.segment)) return 0.0f;
  return ProfileSpeed(place.segment, place.fraction);
}

float Kovan_SplinePath::SpeedAtDistance(float d) const {
  if (segmentCount_ == 0) return 0.0f;
  const Kovan_PathPlace place = FindSegmentByDistance(d);
  return ProfileSpeed(place.segment, place.fraction);
}

Kovan_Matrix33 Kovan_SplinePath::GetNodeMatrix(int32_t node) const {
  if (node < 0 || node >= NodeCount()) return Kovan_Matrix33::Identity();
  return orientations_[node].ToMatrix33();
}

void Kovan_SplinePath::SetNodeOrientationFromMatrix(int32_t node, const Kovan_Matrix33& matrix) {
  SetNodeOrientation(node, Kovan_Quaternion::FromMatrix33(matrix));
}

// Times should not decrease from node to node, since the segment search scans them forwards. An
// index out of range is ignored.
void Kovan_SplinePath::SetNodeTime(int32_t node, float time) {
  if (node >= 0 && node < NodeCount()) times_[node] = time;
}

bool Kovan_SplinePath::SetNodePause(int32_t node, float pause) {
  if (node < 0 || node >= NodeCount()) return false;
  // The array is created by the first pause set, with 0 for the other nodes, so paths without
  // pauses carry none.
  if (pauses_ == nullptr) {
    Kovan_Memory_CategoryScope category(kKovanPathMemoryCategory);
    pauses_ = Kovan_CurveArray_New<float>(static_cast<size_t>(NodeCount()));
    if (pauses_ == nullptr) return false;
  }
  pauses_[node] = pause;
  return true;
}

void Kovan_SplinePath::SetNodeFlags(int32_t node, uint32_t flags) {
  // Replaces the whole flag word, so bits to be kept must be passed in again.
  if (node >= 0 && node < NodeCount()) nodeFlags_[node] = flags;
}

void Kovan_SplinePath::SetNodeOrientation(int32_t node, const Kovan_Quaternion& orientation) {
  // Read directly by the orientation queries, so a change here takes effect without another Build.
  if (node >= 0 && node < NodeCount()) orientations_[node] = orientation;
}
