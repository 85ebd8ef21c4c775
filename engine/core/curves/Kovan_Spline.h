#pragma once
// Kovan_Spline: a compact Catmull-Rom curve through points in space, parameterised by
// distance, read from level data for path entities and the AI. Points 0 and n - 1 are
// end control points; the curve passes through points 1 .. n - 2, where the knots give
// the distance along the curve. Segment i runs from point i + 1 (knot i) to point i + 2
// (knot i + 1); bit 0 of straight flag i makes it a straight line, and a curved segment
// next to a straight one bends its end tangent to meet it.
// Kovan_OrientedSpline adds one orientation per interior point, slerped along with the
// position.
//
// Stored form (little-endian): version word (0, ignored on reading), point count n,
// n points of three floats, n - 2 knots, n - 2 straight-flag bytes (unpadded), and a
// trailing float that is kept but not used. The oriented form starts with a further
// 0 word and ends with n - 2 quaternions (x, y, z, w).

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Stream;

inline constexpr uint8_t kKovanSplineStraight = 1u << 0;

// Where a distance falls on a spline.
struct Kovan_SplinePlace {
  float distance = 0.0f;  // the distance clamped to the spline
  uint32_t segment = 0;
  float parameter = 0.0f;  // 0 at the segment's start point, 1 at its end point
};

class Kovan_Spline {
 public:
  Kovan_Spline() = default;
  virtual ~Kovan_Spline();
  Kovan_Spline(const Kovan_Spline&) = delete;
  Kovan_Spline& operator=(const Kovan_Spline&) = delete;

  // Frees the arrays and reads the stored form. False (the spline left empty) when the
  // stream ends early or the point count is below 2.
  virtual bool Read(Kovan_Stream& stream);
  virtual bool Write(Kovan_Stream& stream) const;

  // A deep copy of `other`; false (left empty) when the memory cannot be had.
  bool Assign(const Kovan_Spline& other);
  void Free();
  // Sets points, knots and straight flags from arrays of n, n - 2 and n - 2 entries
  // (n >= 2); false (left empty) when the memory cannot be had or n is below 2.
  bool Set(uint32_t pointCount, const Kovan_Vector3* points, const float* knots, const uint8_t* straightFlags,
           float trailing = 0.0f);

  // The segment and parameter of `distance`, clamped to [0, last knot].
  Kovan_SplinePlace FindSegment(float distance) const;
  // The position at `parameter` of segment `segment`. A spline without a whole segment
  // answers with its nearest point (the origin when it has none).
  Kovan_Vector3 EvaluateSegment(uint32_t segment, float parameter) const;
  Kovan_Vector3 PositionAtDistance(float distance) const;
  // The segment's first derivative by its parameter (not of unit length; a straight
  // segment's is the difference of its two points); zero without a whole segment.
  Kovan_Vector3 EvaluateTangent(uint32_t segment, float parameter) const;
  Kovan_Vector3 TangentAtDistance(float distance) const;

  uint32_t GetPointCount() const { return pointCount_; }
  const Kovan_Vector3* GetPoints() const { return points_; }
  const float* GetKnots() const { return knots_; }
  const uint8_t* GetStraightFlags() const { return straightFlags_; }
  float GetTrailingValue() const { return trailing_; }
  // The last knot: the length of the curve (0 without knots).
  float GetLength() const;
  uint32_t GetSegmentCount() const { return pointCount_ >= 4 ? pointCount_ - 3 : 0; }

 protected:
  // The interior-point count n - 2 (0 for fewer than 2 points).
  uint32_t InteriorCount() const { return pointCount_ >= 2 ? pointCount_ - 2 : 0; }
  bool ReadRecord(Kovan_Stream& stream);
  void WriteRecord(Kovan_Stream& stream) const;

 private:
  bool IsStraight(uint32_t flagIndex) const {
    return (straightFlags_[flagIndex] & kKovanSplineStraight) != 0;
  }

  uint32_t pointCount_ = 0;
  Kovan_Vector3* points_ = nullptr;
  uint8_t* straightFlags_ = nullptr;
  float* knots_ = nullptr;
  float trailing_ = 0.0f;
};

class Kovan_OrientedSpline : public Kovan_Spline {
 public:
  Kovan_OrientedSpline() = default;
  ~Kovan_OrientedSpline() override;

  bool Read(Kovan_Stream& stream) override;
  bool Write(Kovan_Stream& stream) const override;
  bool Assign(const Kovan_OrientedSpline& other);
  void Free();
  // The n - 2 orientations of the interior points; false when the memory cannot be had.
  bool SetOrientations(const Kovan_Quaternion* orientations);

  // Position and orientation at `distance`; returns the clamped distance.
  float Evaluate(float distance, Kovan_Vector3* position, Kovan_Quaternion* orientation) const;

  const Kovan_Quaternion* GetOrientations() const { return orientations_; }

 private:
  void FreeOrientations();

  Kovan_Quaternion* orientations_ = nullptr;
  // Kept apart from the point count, which the base may change on its own.
  uint32_t orientationCount_ = 0;
};
