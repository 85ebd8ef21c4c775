#pragma once
// The writer of the placed sound sources "SDPH" (version 4: the flag word, an empty mute
// zone list, the keep-alive radius).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_PhononDesc {
  uint32_t m_uGuid = 100000;
  std::string m_sEvent;         // empty: none
  uint32_t m_uFlags = 1u << 1;  // enabled at load
  Kovan_Vector3 m_xPosition;
  float m_afDistance[2] = {1.0f, 10.0f};  // min, max: the max is the trigger radius
  Kovan_Vector3 m_xInner;
  Kovan_Vector3 m_xOuter;
  float m_fRetriggerRadius = 0.0f;
  float m_afRetriggerBox[6] = {};
  float m_fKeepAliveRadius = 0.0f;
};

void Kovan_AudioChunk_AddPhonons(Kovan_ChunkWriter& chunks, const std::vector<Kovan_PhononDesc>& phonons);
