#pragma once
// Kovan_Animation_Template: one animation as loaded from the content: a rotation and
// position track per bone of the skeleton it was made for, an optional root track after
// them, timed events and flag ranges. It is held either uncompressed (HANM) or packed
// (HCAN, or through PackTracks): 32-bit rotations, 16-bit times, shared positions.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/text/Kovan_String.h"

inline constexpr uint32_t kKovanTemplateAdditive = 0x1u;
inline constexpr uint32_t kKovanTemplateRelativePositions = 0x2u;
inline constexpr uint32_t kKovanTemplateRelativeRotations = 0x4u;
inline constexpr uint32_t kKovanTemplateFlag3 = 0x8u;

struct Kovan_Animation_Key {
  Kovan_Quaternion m_xRotation;
  float m_fTime = 0.0f;  // normalised, 0 to 1 over the template's length
};

struct Kovan_Animation_Track {
  bool m_bSinglePosition = false;
  std::vector<Kovan_Animation_Key> m_axKeys;
  std::vector<Kovan_Vector3> m_axPositions;  // one, or one per key
};

struct Kovan_Animation_PackedTrack {
  uint16_t m_uKeyCount = 0;
  uint16_t m_uFirstKey = 0;
  uint16_t m_uPositionCount = 0;  // 1: one position for all keys
  uint16_t m_uFirstPosition = 0;
};

struct Kovan_Animation_TimedEvent {
  float m_fStart = 0.0f;
  float m_fEnd = 0.0f;
  uint32_t m_uEventId = 0;
  uint32_t m_uOptions = 0;
};

struct Kovan_Animation_EventFlagRange {
  uint32_t m_uFlags = 0;
  float m_fStart = 0.0f;
  float m_fEnd = 0.0f;
};

// One track's keys around a time, kept between frames so that a time that moves on by
// less than a key interval costs no search.
struct Kovan_Animation_SampleCache {
  Kovan_Quaternion m_xLowerRotation;
  Kovan_Quaternion m_xUpperRotation;
  Kovan_Vector3 m_xLowerPosition;
  Kovan_Vector3 m_xUpperPosition;
  float m_fLowerTime = -1.0f;
  float m_fUpperTime = -1.0f;
  float m_fNextTime = -1.0f;
  int32_t m_iLowerKey = -1;
};

// The time a packed key time stands for.
inline float Kovan_Animation_UnpackKeyTime(uint16_t time) {
  return time == 0xFFFFu ? 1.0f : static_cast<float>(time) / 65535.0f;
}

class Kovan_Animation_Template {
 public:
  bool IsPacked() const { return m_uPackedKeyTotal != 0; }
  // Tracks stored: the bone tracks and the root track when there is one.
  int32_t GetStoredTrackCount() const { return m_iTrackCount + (m_bHasRootTrack ? 1 : 0); }
  int32_t GetRootTrackIndex() const { return m_iTrackCount; }

  int32_t GetKeyCount(int32_t track) const;
  float GetKeyTime(int32_t track, int32_t key) const;
  void GetKeyRotation(int32_t track, int32_t key, Kovan_Quaternion* out) const;
  Kovan_Vector3 GetKeyPosition(int32_t track, int32_t key) const;

  // The rotation and position of a track at normalised time t (either output may be
  // null), using and refilling the cache entry when one is given.
  void SampleTrack(int32_t track, float t, Kovan_Vector3* position, Kovan_Quaternion* rotation,
                   Kovan_Animation_SampleCache* cache) const;

  float GetHierarchyScale(const Kovan_Animation_Hierarchy* hierarchy) const;
  void ChooseReferenceTrack();
  bool GetRootVelocity(const Kovan_Animation_Hierarchy* hierarchy, float t, float playingLength, Kovan_Vector3* out,
                       bool mirror, bool reverse) const;
  bool GetRootAngularVelocity(float t, float playingLength, Kovan_Vector3* axis, float* speed, bool mirror,
                              bool reverse) const;
  bool GetRootPositionAt(const Kovan_Animation_Hierarchy* hierarchy, float t, Kovan_Vector3* position,
                         bool mirror) const;
  bool GetRootTransformAt(const Kovan_Animation_Hierarchy* hierarchy, float t, Kovan_Vector3* position,
                          Kovan_Quaternion* rotation, bool mirror) const;

  void SetBounds(const Kovan_Bounds* bounds);
  const Kovan_Bounds* GetBounds() const { return m_xBounds ? &*m_xBounds : nullptr; }
  const Kovan_Animation_AnimEvent* FindAnimEvent(uint32_t eventId) const {
    return Kovan_Animation_FindAnimEvent(m_axAnimEvents, eventId);
  }
  // Builds the packed form from the uncompressed tracks; false (nothing changed) when a
  // total or an index would not fit the packed headers' 16 bits.
  bool PackTracks();

  Kovan_String m_xName;
  uint32_t m_uNameHash = 0;
  int32_t m_iTrackCount = 0;
  float m_fLength = 0.0f;
  float m_fRootSpeed = 0.0f;
  float m_fSecondValue = 0.0f;
  uint32_t m_uFlags = 0;
  std::vector<Kovan_Animation_Track> m_axTracks;  // empty for a packed template
  std::vector<float> m_afReferenceLengths;        // empty: none
  int32_t m_iReferenceTrack = 0;
  std::vector<Kovan_Animation_EventFlagRange> m_axFlagRanges;
  std::vector<Kovan_Animation_TimedEvent> m_axTimedEvents;
  std::vector<Kovan_Animation_AnimEvent> m_axAnimEvents;
  bool m_bHasRootTrack = false;
  std::vector<Kovan_Animation_PackedTrack> m_axPackedTracks;
  uint32_t m_uPackedKeyTotal = 0;
  uint32_t m_uPackedPositionTotal = 0;
  std::vector<uint32_t> m_auPackedRotations;
  std::vector<uint16_t> m_auPackedTimes;
  std::vector<Kovan_Vector3> m_axPackedPositions;
  float m_fRadius = 0.0f;
  float m_fClampedValue = 0.0f;

 private:
  // The lower key of the root key pair around t (clamped), or -1 with a single key.
  int32_t FindRootKeyPair(float t) const;

  std::optional<Kovan_Bounds> m_xBounds;
};
