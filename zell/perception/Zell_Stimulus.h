#pragma once
// Zell_Stimulus: one perception as the AI passes it around (a sound heard, an event
// reported, an actor seen): fifteen words of plain data, copied by value.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "zell/Zell_NoEntity.h"

inline constexpr int32_t kZellStimulusHeard = 1;
inline constexpr int32_t kZellStimulusEvent = 2;

struct Zell_Stimulus {
  uint32_t m_uSerial = 0;
  uint32_t m_uSourceId = kZellNoEntity;
  uint32_t m_uSourceType = 0;  // 16-bit entity type id
  int32_t m_iKind = -1;
  int32_t m_iValue = 0;
  float m_fAge = 0.0f;
  float m_fExtraValue = 0.0f;
  Kovan_Vector3 m_xSourcePosition;
  Kovan_Vector3 m_xDirection;
  float m_fDistance = 0.0f;
  uint32_t m_uSecondId = 0;

  // Direction and distance from the perceiver to the source position (a zero offset
  // leaves both zero).
  void AimFrom(const Kovan_Vector3& perceiver);
};
static_assert(sizeof(Zell_Stimulus) == 15 * 4);

// The next value of the program-wide counter (the first is 1).
uint32_t Zell_Stimulus_NextSerial();
// The agent's target: 999 for source 999; the source when it names an existing actor;
// else the second id when that does; else 999.
uint32_t Zell_Stimulus_GetValidTargetId(const Zell_Stimulus& stimulus, bool (*actorExists)(uint32_t id));
