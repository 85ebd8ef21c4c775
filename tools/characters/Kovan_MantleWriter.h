#pragma once
// The mantle move's start message (44 bytes) for the tests and fuzz seeds: the move
// header (id, flags), where the vault lands, the facing there as a quaternion and the
// first- and third-person animations.

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanMantleMove = 0x09b171ef;
// The flag that makes the vault take the given facing; the echo flag is bit 0.
inline constexpr uint16_t kKovanMantleUseFacing = 0x1000;

struct Kovan_MantleStartDesc {
  uint16_t m_uFlags = kKovanMantleUseFacing;
  float m_afTarget[3] = {0.0f, 0.0f, 1.1f};
  float m_afFacing[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uFirstPerson = 0;
  uint32_t m_uThirdPerson = 0;
};
Kovan_Bytes Kovan_MantleStart_Write(const Kovan_MantleStartDesc& desc);
