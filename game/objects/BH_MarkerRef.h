#pragma once
// BH_MarkerRef: a game entity's reference to a named marker of a model, with an offset and
// a turn applied at the marker. A new reference names the engine's default marker and is
// not resolved yet (no marker index), with no offset and no turn.

#include <cstdint>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint32_t kBHDefaultMarkerNameHash = 0xF149F2CA;

struct BH_MarkerRef {
  uint32_t m_uNameHash = kBHDefaultMarkerNameHash;
  int32_t m_iMarkerIndex = -1;  // -1: not resolved against a model yet
  Kovan_Vector3 m_xOffset;
  Kovan_Quaternion m_xRotation;  // identity

  bool IsResolved() const { return m_iMarkerIndex >= 0; }
};
