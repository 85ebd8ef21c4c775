#pragma once
// Kovan_Entity_TransformHistory: the timed samples of a placed entity's transform as
// they arrive from the network, replayed a little behind (the delay) so that queries
// interpolate between two samples, extrapolate a short window past the newest, and snap
// when samples are more than 0.5 s apart. Queries read the synchronised game time and
// the time scale of the frame clock and cache their answer for that time. Main thread.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_BoxVolume;

inline constexpr int32_t kKovanHistoryEmpty = -2;
inline constexpr int32_t kKovanHistoryOneSample = -1;
inline constexpr float kKovanHistoryDelay = 0.1f;
inline constexpr float kKovanHistorySnapGap = 0.5f;
inline constexpr int32_t kKovanHistoryLongMode = 2;

class Kovan_Entity_TransformHistory {
 public:
  struct Sample {
    Kovan_Vector3 m_xPosition;
    Kovan_Quaternion m_xOrientation;
    float m_fTime;
  };

  Kovan_Entity_TransformHistory() = default;
  ~Kovan_Entity_TransformHistory();
  Kovan_Entity_TransformHistory(const Kovan_Entity_TransformHistory&) = delete;
  Kovan_Entity_TransformHistory& operator=(const Kovan_Entity_TransformHistory&) = delete;

  // The two default sample records; false when memory runs out.
  bool Init();
  // At least 2; the samples are emptied. False when memory runs out (the old arrays stay).
  bool SetCapacity(int32_t capacity);
  bool EnableVelocities(bool on);
  void AddSample(const Kovan_Vector3& position, const Kovan_Quaternion& orientation, float time,
                 const Kovan_Vector3* velocity);
  void Reset(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void ResetWithVelocity(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                         const Kovan_Vector3& velocity, float time);
  bool IsMoving() const;
  void GetPositionAndVelocity(Kovan_Vector3* position, Kovan_Vector3* velocity);
  void GetOrientation(Kovan_Matrix33* orientation);
  float GetLatestTime() const;
  const Sample* GetLatest() const;

  void SetDelay(float delay) { m_fDelay = delay; }
  void SetMode(int32_t mode) { m_iMode = mode; }
  void SetCollisionBox(const Kovan_BoxVolume* box) { m_pxCollisionBox = box; }
  int32_t GetCapacity() const { return m_iCapacity; }
  int32_t GetNewest() const { return m_iNewest; }

 private:
  void Empty();
  int32_t Previous(int32_t index) const;
  // The records around `time` (older, newer); needs two samples at least.
  void FindPair(float time, int32_t* older, int32_t* newer) const;
  float SmoothingWindow() const;
  Kovan_Vector3 Sweep(const Kovan_Vector3& from, const Kovan_Vector3& offset) const;

  Sample* m_pxSamples = nullptr;
  Kovan_Vector3* m_pxVelocities = nullptr;
  int32_t m_iCapacity = 0;
  int32_t m_iNewest = kKovanHistoryEmpty;
  bool m_bWrapped = false;
  float m_fDelay = kKovanHistoryDelay;
  Kovan_Vector3 m_xCachedPosition;
  Kovan_Vector3 m_xCachedVelocity;
  Kovan_Quaternion m_xCachedOrientation;
  float m_fPositionCacheTime = 0.0f;
  float m_fOrientationCacheTime = 0.0f;
  bool m_bPositionCached = false;
  bool m_bOrientationCached = false;
  int32_t m_iMode = 1;
  const Kovan_BoxVolume* m_pxCollisionBox = nullptr;
};
