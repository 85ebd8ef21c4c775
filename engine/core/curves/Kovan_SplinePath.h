#pragma once
// Kovan_SplinePath: the timed path of cutscene tracks. Nodes carry the time at which the
// path reaches them, an optional pause spent standing there, a flag word (the segment
// leaving the node is straight; the node's speed is held at 0) and an orientation.
// Segments are straight or Catmull-Rom; a curved segment next to a straight one continues
// the straight one's direction. Build measures the path (cumulative distances, and an
// optional arc-length table sampled every 0.05 of a segment's parameter) and computes an
// optional speed profile that eases between node speeds. The path then answers position,
// direction, orientation and speed by time or by distance.
//
// Points: the nodes sit at 1 .. node count, with end control points at 0 and at node
// count + 1 (mirrored, or wrapped round for a closed path). A single-node path keeps its
// one point and answers every query with it.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"

// Path flags.
inline constexpr uint8_t kKovanPathBlendIntoNext = 1u << 0;
inline constexpr uint8_t kKovanPathOrientationFromNodes = 1u << 1;
inline constexpr uint8_t kKovanPathRollFromNodes = 1u << 2;
inline constexpr uint8_t kKovanPathKeepVerticalFacing = 1u << 3;
inline constexpr uint8_t kKovanPathLoop = 1u << 4;
inline constexpr uint8_t kKovanPathClosed = 1u << 5;
inline constexpr uint8_t kKovanPathArcLengthTable = 1u << 6;
inline constexpr uint8_t kKovanPathSpeedProfile = 1u << 7;

// Node flags.
inline constexpr uint32_t kKovanPathNodeStraight = 1u << 0;
inline constexpr uint32_t kKovanPathNodeStopped = 1u << 1;

// Table entries per segment, and the parameter step between them.
inline constexpr int kKovanPathTableSteps = 20;
inline constexpr float kKovanPathTableStep = 0.05f;
// The memory category of path allocations.
inline constexpr int32_t kKovanPathMemoryCategory = 4;

// A segment and the fraction of it reached.
struct Kovan_PathPlace {
  int32_t segment = 0;
  float fraction = 0.0f;
};

class Kovan_SplinePath {
 public:
  Kovan_SplinePath() = default;
  virtual ~Kovan_SplinePath();
  Kovan_SplinePath(const Kovan_SplinePath&) = delete;
  Kovan_SplinePath& operator=(const Kovan_SplinePath&) = delete;

  // Replaces the nodes: every array is freed; times become 0, 1, 2 ..., node flags 0 and
  // orientations identity. Call Build before querying. False when the memory cannot be
  // had (the path is left empty).
  virtual bool SetPoints(int32_t nodeCount, const Kovan_Vector3* nodes);
  // End control points, distances, arc-length table and speed profile. Must run after
  // nodes, times, pauses, flags or orientations change. False when the memory cannot be
  // had.
  bool Build();
  // A copy of `other`'s flags, nodes, times, pauses, node flags, orientations and name,
  // then Build.
  bool Assign(const Kovan_SplinePath& other);

  float ClampTime(float t) const;
  // The segment and fraction at time t. The fraction is eased by the speed profile and
  // turned into a curve parameter through the arc-length table, unless those flags are
  // in `excluded`: kKovanPathArcLengthTable gives distance fractions, both flags the
  // plain time fraction.
  Kovan_PathPlace FindSegmentByTime(float t, uint32_t excluded) const;
  Kovan_PathPlace FindSegmentByDistance(float d) const;
  Kovan_Vector3 EvaluateSegment(int32_t segment, float parameter) const;

  Kovan_Vector3 PositionAtDistance(float d) const;
  Kovan_Vector3 DirectionAtDistance(float d) const;
  Kovan_Matrix33 OrientationAtDistance(float d) const;
  Kovan_Matrix33 MatrixAtDistance(float d) const;
  float SpeedAtDistance(float d) const;

  // With the blend flag, a `next` path and t past this path's end (before the next
  // path's start), positions and directions blend toward the next path's start.
  Kovan_Vector3 PositionAtTime(float t, const Kovan_SplinePath* next) const;
  float DistanceAtTime(float t) const;
  Kovan_Vector3 DirectionAtTime(float t, const Kovan_SplinePath* next) const;
  Kovan_Matrix33 OrientationAtTime(float t) const;
  Kovan_Matrix33 MatrixAtTime(float t) const;
  void MatrixAtTimeChained(float t, Kovan_Matrix33* out, const Kovan_SplinePath* next) const;
  float SpeedAtTime(float t) const;

  float GetStartTime() const { return NodeCount() > 0 ? times_[0] : 0.0f; }
  // The time the path reaches its last node, plus the pause there.
  float GetEndTime() const;
  Kovan_Matrix33 GetNodeMatrix(int32_t node) const;
  void SetNodeOrientationFromMatrix(int32_t node, const Kovan_Matrix33& matrix);

  // Node data; out-of-range nodes are ignored. The first pause allocates the pauses.
  void SetNodeTime(int32_t node, float time);
  bool SetNodePause(int32_t node, float pause);
  void SetNodeFlags(int32_t node, uint32_t flags);
  void SetNodeOrientation(int32_t node, const Kovan_Quaternion& orientation);
  void SetFlags(uint8_t flags) { flags_ = flags; }
  void SetName(const char* name) { name_.Assign(name); }

  int32_t NodeCount() const { return pointCount_ == 1 ? 1 : (pointCount_ > 2 ? pointCount_ - 2 : 0); }
  int32_t GetSegmentCount() const { return segmentCount_; }
  uint8_t GetFlags() const { return flags_; }
  float GetTotalLength() const { return totalLength_; }
  const Kovan_Vector3* GetPoints() const { return points_; }
  int32_t GetPointCount() const { return pointCount_; }
  const float* GetDistances() const { return distances_; }
  const float* GetArcLengthTable() const { return arcTable_; }
  const float* GetSpeeds() const { return speeds_; }
  const Kovan_String& GetName() const { return name_; }

 private:
  void Free();
  void MakeEndPoints();
  bool HasFlag(uint8_t flag) const { return (flags_ & flag) != 0; }
  bool IsSingle() const { return pointCount_ == 1; }
  bool IsStraight(int32_t segment) const { return (nodeFlags_[segment] & kKovanPathNodeStraight) != 0; }
  float PauseAt(int32_t node) const { return pauses_ != nullptr ? pauses_[node] : 0.0f; }
  float SegmentLength(int32_t segment) const { return distances_[segment + 1] - distances_[segment]; }
  float MovingStart(int32_t segment) const { return times_[segment] + PauseAt(segment); }
  float MovingTime(int32_t segment) const { return times_[segment + 1] - MovingStart(segment); }

  void MeasureSegments();
  void ComputeSpeeds();
  // The curve parameter of segment s at which the path has covered distance L.
  float TableParameter(int32_t segment, float distance) const;
  // The eased distance fraction of the plain time fraction g.
  float EasedFraction(int32_t segment, float g) const;
  float ProfileSpeed(int32_t segment, float g) const;
  // The fraction of the blend toward `next` at time t; false when no blend applies.
  bool BlendFactor(float t, const Kovan_SplinePath* next, float* factor) const;
  Kovan_Matrix33 SlerpMatrices(const Kovan_Matrix33& a, const Kovan_Matrix33& b, float t) const;
  Kovan_Matrix33 NodeOrientation(const Kovan_PathPlace& place) const;
  // The facing frame at distance d, with the roll of `orientation` when rolling.
  Kovan_Matrix33 FacingMatrix(float d, const Kovan_Matrix33& orientation) const;

  int32_t pointCount_ = 0;
  Kovan_Vector3* points_ = nullptr;
  float* times_ = nullptr;
  float* pauses_ = nullptr;
  uint32_t* nodeFlags_ = nullptr;
  float* speeds_ = nullptr;
  uint8_t flags_ = 0;
  int32_t segmentCount_ = 0;
  float* distances_ = nullptr;
  float totalLength_ = 0.0f;
  Kovan_Quaternion* orientations_ = nullptr;
  float* arcTable_ = nullptr;
  Kovan_String name_;
};
