#pragma once
// Kovan_SplineTrack: one keyed track of a cutscene actor. It keeps the keys as the file
// gives them (so that it writes back exactly what it read) and a timed spline path
// built from them, which answers position, rotation and speed at a time. With track
// flag bit 0 the values past the track's end blend toward the next track's start.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/curves/Kovan_SplinePath.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/core/text/Kovan_String.h"

class Kovan_CutsceneIn;
class Kovan_CutsceneOut;

inline constexpr uint32_t kKovanTrackBlendIntoNext = 1u << 0;
inline constexpr uint32_t kKovanTrackRollFromRotation = 1u << 2;
inline constexpr uint32_t kKovanTrackOldCamera = 1u << 3;

struct Kovan_SplineTrackKeys {
  Kovan_String m_xName;
  std::vector<Kovan_Vector3> m_axPositions;
  std::vector<float> m_afTimes;
  std::vector<uint32_t> m_auFlags;
  std::vector<float> m_afHolds;  // any length; entry n is the rest at key n
  uint32_t m_uTrackFlags = 0;
  std::vector<Kovan_Quaternion> m_axRotations;
};

class Kovan_SplineTrack {
 public:
  Kovan_SplineTrack() = default;
  virtual ~Kovan_SplineTrack() = default;

  // Replaces the keys and builds the path; false when the arrays disagree in length or
  // the path cannot be built.
  bool SetKeys(Kovan_SplineTrackKeys keys);
  const Kovan_SplineTrackKeys& GetKeys() const { return m_xKeys; }

  // The CTTR body. `holdFlag` is the header's word at 12, `headerKeys` its key count,
  // `oldTrackFlags` what the actor adds to tracks of files before version 6.
  bool Read(Kovan_CutsceneIn& in, uint32_t holdFlag, uint32_t headerKeys, uint32_t oldTrackFlags);
  void Write(Kovan_CutsceneOut& out) const;
  size_t GetWriteSize() const;

  Kovan_Vector3 PositionAt(float t, const Kovan_SplineTrack* next) const;
  Kovan_Matrix33 RotationAt(float t, const Kovan_SplineTrack* next) const;
  float SpeedAt(float t) const;
  float GetStartTime() const { return m_xPath.GetStartTime(); }
  float GetEndTime() const { return m_xPath.GetEndTime(); }
  int32_t KeyCount() const { return static_cast<int32_t>(m_xKeys.m_afTimes.size()); }
  uint32_t GetFlags() const { return m_xKeys.m_uTrackFlags; }
  const Kovan_Vector3& FirstPoint() const;

 private:
  // The fraction of the blend toward `next` at t; false when none applies.
  bool BlendFactor(float t, const Kovan_SplineTrack* next, float* factor) const;
  bool Build();

  Kovan_SplineTrackKeys m_xKeys;
  Kovan_SplinePath m_xPath;
};
