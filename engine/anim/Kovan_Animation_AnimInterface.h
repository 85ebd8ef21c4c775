#pragma once
// Kovan_Animation_AnimInterface: the simple way to play animations on an instance. Players go on
// the instance's root node under handles from one global counter; a word of play flags
// chooses the node flags and the transition; handle 0 means the last animation played.

#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Quaternion.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_Player;
class Kovan_Animation_Transition;

inline constexpr uint32_t kKovanPlayLoop = 0x1;
inline constexpr uint32_t kKovanPlayBlend = 0x2;
inline constexpr uint32_t kKovanPlayReverse = 0x4;
inline constexpr uint32_t kKovanPlayRemoveWhenFinished = 0x8;
inline constexpr uint32_t kKovanPlayBlendSynchronised = 0x10;
inline constexpr uint32_t kKovanPlayFadeWhenFinished = 0x20;
inline constexpr uint32_t kKovanPlayRootFull = 0x40;
inline constexpr uint32_t kKovanPlayFade = 0x80;
inline constexpr uint32_t kKovanPlayFadeSynchronised = 0x100;
inline constexpr uint32_t kKovanPlayRootMotion = 0x200;
inline constexpr uint32_t kKovanPlayMirror = 0x400;
inline constexpr uint32_t kKovanPlayRootPositionFull = 0x800;
inline constexpr uint32_t kKovanPlayRootRotationFull = 0x1000;

inline constexpr uint32_t kKovanPlayPriority = 0x8000;

// The node flags a play-flag word selects.
uint32_t Kovan_Animation_AnimInterface_MapFlags(uint32_t playFlags);
// The transition a play-flag word selects, over `blendTime` seconds.
std::unique_ptr<Kovan_Animation_Transition> Kovan_Animation_AnimInterface_MakeTransition(uint32_t playFlags,
                                                                                         float blendTime);

class Kovan_Animation_AnimInterface {
 public:
  explicit Kovan_Animation_AnimInterface(Kovan_Animation_HierarchyInstance* owner) : m_pxOwner(owner) {}

  uint32_t Play(uint32_t animation, uint32_t playFlags, float blendTime, float startOffset);
  uint32_t PlayRange(uint32_t animation, float start, float end, uint32_t playFlags, float blendTime);
  uint32_t PlayWithOptions(uint32_t animation, bool loop, float blendTime, bool reverse, float startOffset);
  int32_t PlayWeighted(uint32_t animation, float weight, float start, float end, uint32_t playFlags);
  int32_t PlayLayered(uint32_t animation, float scale, uint32_t playFlags, float fadeTime, float startOffset);

  Kovan_Animation_Player* FindPlayer(uint32_t handle) const;
  uint32_t GetCurrentAnimation() const { return GetAnimation(0); }
  uint32_t GetAnimation(uint32_t handle) const;
  float GetTime(uint32_t handle = 0) const;
  void SetTime(float time, uint32_t handle = 0);
  float GetDuration(uint32_t handle = 0) const;
  void SetDuration(float seconds, uint32_t handle = 0);
  void SetSpeed(float speed, uint32_t handle = 0);
  void SetStartOffset(float seconds, uint32_t handle = 0);
  float GetStartDelay(uint32_t handle = 0) const;
  void SetEndFraction(float fraction, uint32_t handle = 0);
  float GetEndFraction(uint32_t handle = 0) const;
  void SetLoop(bool on, uint32_t handle = 0);
  bool IsLooping(uint32_t handle = 0) const;
  void SetMirrored(bool on, uint32_t handle = 0);
  bool IsMirrored(uint32_t handle = 0) const;
  void SetRemoveWhenFinished(bool on, uint32_t handle = 0);
  void SetPriority(uint32_t handle, uint32_t priority);
  void Pause(bool pause, uint32_t handle = 0);
  bool IsPaused(uint32_t handle = 0) const;
  bool IsFinished(uint32_t handle = 0) const;
  uint32_t GetPlayerEventFlags(uint32_t handle = 0) const;
  float GetWeight(uint32_t handle = 0) const;
  void SetWeight(uint32_t handle, float weight);
  // Kept as the interface has always had it: the rate follows the duration.
  void SetPlayRate(float, uint32_t = 0) {}
  bool Stop(uint32_t handle);
  void StopLayers();
  uint32_t GetEventFlags() const;
  bool GetRootTransform(Kovan_Vector3* position, Kovan_Quaternion* rotation) const;
  bool GetRootLinearMotion(Kovan_Vector3* velocity) const;
  bool GetRootAngularMotion(Kovan_Vector3* axis, float* speed) const;

  uint32_t GetLastHandle() const { return m_uLastHandle; }

 private:
  Kovan_Animation_HierarchyInstance* m_pxOwner;
  uint32_t m_uLastHandle = 0;
};

// The next handle of the global counter (starts at 1, never 0).
uint32_t Kovan_Animation_AnimInterface_NextHandle();
