#pragma once
// Path entities: nodes that carry an oriented spline from a start node to an end node,
// with markers along it that fire trigger events when something travels past them.
// Type 59 is the plain path; 64 (timed path) adds a speed curve and durations and is
// what path movers travel; 81 (gamescene link) adds the same timing, a behaviour
// parameter block and the AI actors on it. Positions are asked by distance (clamped to
// the length), by fraction of the length or, for the timed types, by time.
//
// Path record (version 6): version; node record; versions 3-6: start, end, spline;
// version 4 pads to the stream's next word; 5/6: marker count, per marker distance,
// u16 event id, (6) u32 flags, a padded text (dropped; written null), then the padding.
// Timed path (version 2): version, path record (above 2 stops), timing flags (0/1 clear
// 0x10), curve, duration, 1/2 second duration, 0 a counted list of float pairs
// (dropped). Gamescene link (version 3): version, path record, flags, curve, duration,
// second duration, (0) the pair list, actor count and guids, setting, parameters.

#include <cstdint>
#include <vector>

#include "engine/core/curves/Kovan_Curve.h"
#include "engine/core/curves/Kovan_Spline.h"
#include "engine/world/types/Kovan_ActorList.h"
#include "engine/world/types/Kovan_BehaviourParamsLink.h"
#include "engine/world/types/Kovan_NodeEntity.h"

inline constexpr uint16_t kKovanTypePath = 59;
inline constexpr uint16_t kKovanTypeTimedPath = 64;
inline constexpr uint16_t kKovanTypeGamesceneLink = 81;
inline constexpr uint32_t kKovanPathMarkerReverse = 1;

struct Kovan_PathNode {
  float m_fDistance = 0.0f;
  uint16_t m_uEventId = kKovanEventNone;
  uint32_t m_uFlags = 0;
};

class Kovan_PathEntity : public Kovan_NodeEntity {
 public:
  explicit Kovan_PathEntity(uint32_t guid);

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypePath || Kovan_NodeEntity::IsKindOf(type);
  }

  // Position (and orientation when asked) at the distance clamped to the length;
  // returns the clamped distance.
  float Evaluate(float distance, Kovan_Vector3* position, Kovan_Quaternion* orientation) const;
  float EvaluateAtFraction(float fraction, Kovan_Vector3* position, Kovan_Quaternion* orientation) const {
    return Evaluate(fraction * GetLength(), position, orientation);
  }
  float GetLength() const { return m_xSpline.GetLength(); }
  // The spline's tangent at the fraction of the length (not of unit length).
  Kovan_Vector3 GetDirectionAtFraction(float fraction) const {
    return m_xSpline.TangentAtDistance(fraction * GetLength());
  }

  uint32_t GetStartNode() const { return m_uStartNode; }
  uint32_t GetEndNode() const { return m_uEndNode; }
  void SetEnds(uint32_t start, uint32_t end) {
    m_uStartNode = start;
    m_uEndNode = end;
  }
  Kovan_OrientedSpline& GetSpline() { return m_xSpline; }
  const Kovan_OrientedSpline& GetSpline() const { return m_xSpline; }
  const std::vector<Kovan_PathNode>& GetPathNodes() const { return m_axPathNodes; }
  void SetPathNodes(const std::vector<Kovan_PathNode>& nodes) { m_axPathNodes = nodes; }
  float GetNodeDistance(size_t n) const { return m_axPathNodes[n].m_fDistance; }
  bool IsNodeReverse(size_t n) const { return (m_axPathNodes[n].m_uFlags & kKovanPathMarkerReverse) != 0; }
  // Nothing for a marker without an event.
  void FireNodeEvent(size_t n) const;

 private:
  void ReadPathNodes(Kovan_Stream& stream, int32_t version);

  uint32_t m_uStartNode = kKovanGuidNone;
  uint32_t m_uEndNode = kKovanGuidNone;
  Kovan_OrientedSpline m_xSpline;
  std::vector<Kovan_PathNode> m_axPathNodes;
};

// Which timing flag means what: the two timed types give the same meanings to
// different bits.
struct Kovan_PathTimingBits {
  uint32_t m_uSecondBase;   // the time base is the second duration
  uint32_t m_uCurveValue;   // the curve's value instead of its integral
  uint32_t m_uDirect;       // the curve gives the fraction over time / second duration
  bool m_bClamped;          // normalised times are held to [0, 1]
  uint32_t m_uSampleCount;  // of the default curve
  uint32_t m_uDefaultFlags;
};

// The timing both timed types share.
class Kovan_PathTiming {
 public:
  explicit Kovan_PathTiming(const Kovan_PathTimingBits& bits);

  // Fraction of the length reached at time t on a path of length L; 0 while the
  // duration (or the time base used) is not above 0.
  float GetFractionAtTime(float t, float length) const;
  float GetSpeedFactorAtTime(float t, float length) const;
  float GetGoverningDuration() const;
  float GetAverageSpeed(float length) const;

  // Flags, curve, duration and the second duration (or, for `oldPairs`, the dropped
  // pair list); false when a count did not fit.
  bool Read(Kovan_Stream& stream, bool secondDuration, bool oldPairs, uint32_t guid);
  void Write(Kovan_Stream& stream) const;

  uint32_t m_uFlags;
  Kovan_Curve m_xCurve;
  float m_fDuration = 0.0f;
  float m_fSecondDuration = 0.0f;

 private:
  float NormalisedTime(float t, float base) const;

  const Kovan_PathTimingBits& m_xBits;
};

class Kovan_TimedPathEntity : public Kovan_PathEntity {
 public:
  explicit Kovan_TimedPathEntity(uint32_t guid);
  ~Kovan_TimedPathEntity() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeTimedPath || Kovan_PathEntity::IsKindOf(type);
  }

  float GetFractionAtTime(float t) const { return m_xTiming.GetFractionAtTime(t, GetLength()); }
  // Places at the time's fraction; returns the time left beyond the governing duration.
  float EvaluateAtTime(float t, Kovan_Vector3* position, Kovan_Quaternion* orientation) const;
  float GetSpeedFactorAtTime(float t) const { return m_xTiming.GetSpeedFactorAtTime(t, GetLength()); }
  float GetAverageSpeed() const { return m_xTiming.GetAverageSpeed(GetLength()); }
  float GetGoverningDuration() const { return m_xTiming.GetGoverningDuration(); }
  Kovan_PathTiming& GetTiming() { return m_xTiming; }
  const Kovan_PathTiming& GetTiming() const { return m_xTiming; }

 private:
  Kovan_PathTiming m_xTiming;
};

class Kovan_GamesceneLinkEntity : public Kovan_PathEntity {
 public:
  explicit Kovan_GamesceneLinkEntity(uint32_t guid);
  ~Kovan_GamesceneLinkEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsKindOf(uint16_t type) const override {
    return type == kKovanTypeGamesceneLink || Kovan_PathEntity::IsKindOf(type);
  }

  float GetFractionAtTime(float t) const { return m_xTiming.GetFractionAtTime(t, GetLength()); }
  float EvaluateAtTime(float t, Kovan_Vector3* position, Kovan_Quaternion* orientation) const;
  float GetSpeedFactorAtTime(float t) const { return m_xTiming.GetSpeedFactorAtTime(t, GetLength()); }
  float GetAverageSpeed() const { return m_xTiming.GetAverageSpeed(GetLength()); }
  Kovan_Vector3 GetDirectionAtTime(float t) const { return GetDirectionAtFraction(GetFractionAtTime(t)); }
  Kovan_PathTiming& GetTiming() { return m_xTiming; }

  void AddActor(uint32_t guid);
  void RemoveActor(uint32_t guid);
  const Kovan_ActorList& GetActors() const { return m_xActors; }
  int32_t GetSetting() const { return m_iSetting; }
  const Kovan_BehaviourParams& GetParams() const { return m_xParams; }

 private:
  Kovan_PathTiming m_xTiming;
  int32_t m_iSetting = 0;
  Kovan_BehaviourParams m_xParams;
  Kovan_ActorList m_xActors;
};

Kovan_GuidTable<Kovan_TimedPathEntity>& Kovan_TimedPathTable();
Kovan_GuidTable<Kovan_GamesceneLinkEntity>& Kovan_GamesceneLinkTable();
// The paths of the node table whose end node is the node.
int32_t Kovan_Node_CountIncomingPaths(uint32_t nodeGuid);
// Visits each node and path of the network connected to the start (a path starts from
// its start node) once: a node, then its outgoing paths, then the paths that end at it,
// queueing the nodes at their other ends. Uses node flag bits 14 (queued) and 15
// (visited), cleared in the whole table first.
void Kovan_NodeEntity_WalkNetwork(uint32_t startGuid, void (*visit)(Kovan_NodeEntity& entity, void* user),
                                  void* user);

void Kovan_PathEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_TimedPathEntity_Create(uint32_t guid, Kovan_Stream& record);
void Kovan_GamesceneLinkEntity_Create(uint32_t guid, Kovan_Stream& record);
