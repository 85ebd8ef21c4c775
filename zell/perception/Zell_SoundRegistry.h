#pragma once
// The sounds the AI can hear this frame, newest first: where each was played, how far
// it carries, its kind flags, its source and an extra word. The sound side adds them as
// sounds play; each is heard for 2 s (dropped by the first update that takes its time left
// below 0), and the registry is emptied when the level resets.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

struct Zell_SoundRecord {
  Kovan_Vector3 m_xPosition;
  float m_fRadius = 0.0f;
  int32_t m_iKindFlags = 0;
  uint32_t m_uSourceId = 999;
  uint32_t m_uSourceType = 0;
  uint32_t m_uExtraWord = 0;
  float m_fTimeLeft = 0.0f;  // set by Add
};

inline constexpr float kZellSoundLifetime = 2.0f;

void Zell_SoundRegistry_Add(const Zell_SoundRecord& record);
void Zell_SoundRegistry_Clear();
// Ages every record by `dt` seconds and drops those whose time left went below 0.
void Zell_SoundRegistry_Update(float dt);
// Newest first.
const std::vector<Zell_SoundRecord>& Zell_SoundRegistry_GetNewestFirst();
