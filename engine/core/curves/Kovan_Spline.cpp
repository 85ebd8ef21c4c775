/*
 * Stores, streams and evaluates splines addressed by distance along the curve. A distance is first
 * turned into a segment and parameter by scanning the knots, and those two then select four
 * neighbouring points and the weights that mix them. Set and ReadRecord both start by freeing the
 * old arrays and leave the spline empty on failure, so a non-zero point count means the arrays
 * that go with it exist. The oriented form layers a separately counted quaternion array on top,
 * whose size follows from the points, so points have to be in place before orientations.
 */
#include "engine/core/curves/Kovan_Spline.h"

#include "engine/core/curves/Kovan_CurveArray.h"
#include "engine/core/curves/Kovan_CurveStorage.h"
#include "engine/core/math/Kovan_Scalar.h"
#include "engine/core/stream/Kovan_Stream.h"

namespace {

// Catmull-Rom weights of the four points of a curved segment, with the tangent at an end
// that meets a straight neighbour bent to continue it.
struct SegmentWeights {
  float w0, w1, w2, w3;
};

// A straight neighbour replaces the outer point: p0 becomes p0 + p2 - p1, or p3 becomes p3 + p1 -
// p2. Folding that into the weights moves w0 from w1 to w2, or w3 from w2 to w1, while w0 and w3
// stay as they are. The start tangent then is (p1 - p0) / 2, in line with the straight before it.
// In all four cases the weights sum to 1; with no straight neighbour, t = 0.5 gives -0.0625,
// 0.5625, 0.5625, -0.0625.
SegmentWeights CurvedWeights(float t, bool previousStraight, bool nextStraight) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  SegmentWeights w{t2 - 0.5f * t3 - 0.5f * t, 0.0f, 0.0f, 0.5f * t3 - 0.5f * t2};
  if (!previousStraight && !nextStraight) {
    w.w1 = 1.0f - 2.5f * t2 + 1.5f * t3;
    w.w2 = 0.5f * t + 2.0f * t2 - 1.5f * t3;
  } else if (!previousStraight) {
    w.w1 = 1.0f - 3.0f * t2 + 2.0f * t3;
    w.w2 = 0.5f * t + 2.5f * t2 - 2.0f * t3;
  } else if (!nextStraight) {
    w.w1 = 1.0f + 0.5f * t - 3.5f * t2 + 2.0f * t3;
    w.w2 = 3.0f * t2 - 2.0f * t3;
  } else {
    w.w1 = 1.0f + 0.5f * t - 4.0f * t2 + 2.5f * t3;
    w.w2 = 3.5f * t2 - 2.5f * t3;
  }
  return w;
}

// The weights' derivatives by the parameter, case for case.
SegmentWeights CurvedWeightSlopes(float t, bool previousStraight, bool nextStraight) {
  // These sum to 0 in every case, so shifting all points equally leaves the tangent unchanged. A
  // change to a polynomial in CurvedWeights has to be repeated here.
  const float t2 = t * t;
  SegmentWeights w{2.0f * t - 1.5f * t2 - 0.5f, 0.0f, 0.0f, 1.5f * t2 - t};
  if (!previousStraight && !nextStraight) {
    w.w1 = -5.0f * t + 4.5f * t2;
    w.w2 = 0.5f + 4.0f * t - 4.5f * t2;
  } else if (!previousStraight) {
    w.w1 = -6.0f * t + 6.0f * t2;
    w.w2 = 0.5f + 5.0f * t - 6.0f * t2;
  } else if (!nextStraight) {
    w.w1 = 0.5f - 7.0f * t + 6.0f * t2;
    w.w2 = 6.0f * t - 6.0f * t2;
  } else {
    w.w1 = 0.5f - 8.0f * t + 7.5f * t2;
    w.w2 = 7.0f * t - 7.5f * t2;
  }
  return w;
}

}  // namespace

Kovan_Spline::~Kovan_Spline() { Free(); }

void Kovan_Spline::Free() {
  Kovan_CurveArray_Delete(points_);
  Kovan_CurveArray_Delete(straightFlags_);
  Kovan_CurveArray_Delete(knots_);
  pointCount_ = 0;
  trailing_ = 0.0f;
}

bool Kovan_Spline::Set(uint32_t pointCount, const Kovan_Vector3* points, const float* knots,
                       const uint8_t* straightFlags, float trailing) {
  Free();
  if (pointCount < 2) return false;
  // With exactly two points this is 0: the copies below return null, which the check accepts
  // because there is nothing to store.
  const size_t interior = pointCount - 2;
  points_ = Kovan_CurveArray_Copy(points, pointCount);
  knots_ = Kovan_CurveArray_Copy(knots, interior);
  straightFlags_ = Kovan_CurveArray_Copy(straightFlags, interior);
  if (points_ == nullptr || (interior > 0 && (knots_ == nullptr || straightFlags_ == nullptr))) {
    Free();
    return false;
  }
  pointCount_ = pointCount;
  trailing_ = trailing;
  return true;
}

bool Kovan_Spline::Assign(const Kovan_Spline& other) {
  // Set frees this spline's arrays before copying, so assigning a spline to itself would destroy
  // its own source.
  if (this == &other) return true;
  if (other.pointCount_ < 2) {
    Free();
    return true;
  }
  return Set(other.pointCount_, other.points_, other.knots_, other.straightFlags_, other.trailing_);
}

bool Kovan_Spline::Read(Kovan_Stream& stream) { return ReadRecord(stream); }

bool Kovan_Spline::Write(Kovan_Stream& stream) const {
  WriteRecord(stream);
  return !stream.IsInError();
}

bool Kovan_Spline::ReadRecord(Kovan_Stream& stream) {
  Free();
  uint32_t version = 0;
  uint32_t pointCount = 0;
  stream.ReadUInt32(version).ReadUInt32(pointCount);
  if (stream.IsInError() || pointCount < 2) return false;
  const size_t interior = pointCount - 2;
  // The points are read first, growing as they arrive, so the later arrays are no
  // larger than what the stream has already shown it holds.
  points_ = Kovan_CurveStorage_ReadRecords<Kovan_Vector3>(stream, pointCount);
  if (points_ == nullptr) return false;
  // Set before the remaining arrays exist, so each failure below goes through Free to bring the
  // count back to 0.
  pointCount_ = pointCount;
  knots_ = Kovan_CurveArray_New<float>(interior);
  straightFlags_ = Kovan_CurveArray_New<uint8_t>(interior);
  if (interior > 0 && (knots_ == nullptr || straightFlags_ == nullptr)) {
    Free();
    return false;
  }
  if (interior > 0) {
    stream.ReadArray32(knots_, interior);
    stream.Read(interior, straightFlags_);
  }
  stream.ReadFloat(trailing_);
  if (stream.IsInError()) {
    Free();
    return false;
  }
  return true;
}

void Kovan_Spline::WriteRecord(Kovan_Stream& stream) const {
  stream.WriteUInt32(0).WriteUInt32(pointCount_);
  for (uint32_t i = 0; i < pointCount_; ++i) stream.WriteVector3(points_[i]);
  const uint32_t interior = InteriorCount();
  if (interior > 0) {
    stream.WriteArray32(knots_, interior);
    stream.Write(interior, straightFlags_);
  }
  stream.WriteFloat(trailing_);
}

float Kovan_Spline::GetLength() const { return InteriorCount() > 0 ? knots_[InteriorCount() - 1] : 0.0f; }

Kovan_SplinePlace Kovan_Spline::FindSegment(float distance) const {
  Kovan_SplinePlace place;
  place.distance = Kovan_Math_Clamp(distance, 0.0f, GetLength());
  const uint32_t segments = GetSegmentCount();
  if (segments == 0) return place;
  // A distance equal to a knot stays in the earlier segment. With knots 0, 10, 30, distance 10
  // gives segment 0 at parameter 1, and 15 gives segment 1 at (15 - 10) / 20 = 0.25.
  uint32_t i = 0;
  while (i + 1 < segments && place.distance > knots_[i + 1]) ++i;
  place.segment = i;
  const float span = knots_[i + 1] - knots_[i];
  // Two equal knots make an empty span; the parameter then keeps its default 0 instead of dividing
  // by zero.
  if (span > 0.0f && place.distance > knots_[i]) place.parameter = (place.distance - knots_[i]) / span;
  return place;
}

Kovan_Vector3 Kovan_Spline::EvaluateSegment(uint32_t segment, float parameter) const {
  if (pointCount_ == 0) return {};
  // Covers splines of two or three points as well as an index past the end; point 1 is the first
  // one the curve passes through.
  if (segment >= GetSegmentCount()) return points_[pointCount_ >= 2 ? 1 : 0];
  const Kovan_Vector3* p = points_ + segment;
  const float t = parameter;
  if (IsStraight(segment)) return (1.0f - t) * p[1] + t * p[2];
  const bool previousStraight = segment > 0 && IsStraight(segment - 1);
  // There is one flag more than there are segments. With six points, segments 0 to 2 have flags 0
  // to 3, and flag 3 still bends the end of segment 2.
  const bool nextStraight = segment + 1 < InteriorCount() && IsStraight(segment + 1);
  const SegmentWeights w = CurvedWeights(t, previousStraight, nextStraight);
  return w.w0 * p[0] + w.w1 * p[1] + w.w2 * p[2] + w.w3 * p[3];
}

Kovan_Vector3 Kovan_Spline::EvaluateTangent(uint32_t segment, float parameter) const {
  if (segment >= GetSegmentCount()) return {};
  const Kovan_Vector3* p = points_ + segment;
  if (IsStraight(segment)) return p[2] - p[1];
  const bool previousStraight = segment > 0 && IsStraight(segment - 1);
  const bool nextStraight = segment + 1 < InteriorCount() && IsStraight(segment + 1);
  const SegmentWeights w = CurvedWeightSlopes(parameter, previousStraight, nextStraight);
  return w.w0 * p[0] + w.w1 * p[1] + w.w2 * p[2] + w.w3 * p[3];
}

Kovan_Vector3 Kovan_Spline::TangentAtDistance(float distance) const {
  const Kovan_SplinePlace place = FindSegment(distance);
  return EvaluateTangent(place.segment, place.parameter);
}

Kovan_Vector3 Kovan_Spline::PositionAtDistance(float distance) const {
  const Kovan_SplinePlace place = FindSegment(distance);
  return EvaluateSegment(place.segment, place.parameter);
}

Kovan_OrientedSpline::~Kovan_OrientedSpline() { FreeOrientations(); }

void Kovan_OrientedSpline::FreeOrientations() {
  Kovan_CurveArray_Delete(orientations_);
  orientationCount_ = 0;
}

void Kovan_OrientedSpline::Free() {
  FreeOrientations();
  // The base Free is not virtual and is hidden by this one, so it has to be called by name to
  // release the points too.
  Kovan_Spline::Free();
}

// Copies as many entries as there are interior points, so the points must be set first. A
// two-point spline needs none and succeeds with a null array.
bool Kovan_OrientedSpline::SetOrientations(const Kovan_Quaternion* orientations) {
  FreeOrientations();
  orientations_ = Kovan_CurveArray_Copy(orientations, InteriorCount());
  if (orientations_ != nullptr) orientationCount_ = InteriorCount();
  return orientations_ != nullptr || InteriorCount() == 0;
}

bool Kovan_OrientedSpline::Assign(const Kovan_OrientedSpline& other) {
  if (this == &other) return true;
  Free();
  return Kovan_Spline::Assign(other) && SetOrientations(other.orientations_);
}

bool Kovan_OrientedSpline::Read(Kovan_Stream& stream) {
  Free();
  uint32_t leading = 0;
  stream.ReadUInt32(leading);
  // Uses the shared record reader rather than the base Read; on success its point count tells how
  // many quaternions follow.
  if (!ReadRecord(stream)) return false;
  orientations_ = Kovan_CurveStorage_ReadRecords<Kovan_Quaternion>(stream, InteriorCount());
  if (orientations_ != nullptr) orientationCount_ = InteriorCount();
  if (orientations_ == nullptr && InteriorCount() > 0) {
    Free();
    return false;
  }
  return true;
}

bool Kovan_OrientedSpline::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  WriteRecord(stream);
  // Missing orientations are written as identity, so the record always matches its points.
  for (uint32_t i = 0; i < InteriorCount(); ++i) {
    stream.WriteQuaternion(i < orientationCount_ ? orientations_[i] : Kovan_Quaternion::Identity());
  }
  return !stream.IsInError();
}

float Kovan_OrientedSpline::Evaluate(float distance, Kovan_Vector3* position,
                                     Kovan_Quaternion* orientation) const {
  const Kovan_SplinePlace place = FindSegment(distance);
  *position = EvaluateSegment(place.segment, place.parameter);
  // Both end orientations must exist. The separate count catches a base that was given more points
  // after the orientations were set.
  const bool hasSegment = place.segment < GetSegmentCount() && place.segment + 1 < orientationCount_;
  *orientation = hasSegment ? Kovan_Quaternion::Slerp(orientations_[place.segment],
                                                 orientations_[place.segment + 1], place.parameter)
                            : Kovan_Quaternion::Identity();
  return place.distance;
}
