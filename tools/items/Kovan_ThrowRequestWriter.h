#pragma once
// Writers of a throw's two requests: the spawn request of the thrown object (0x8075, 56
// bytes, little-endian: type 0x8043 u16 at 0, 0 u16 at 2, owner at 4, start position at 8,
// orientation quaternion x, y, z, w at 20, velocity at 36, 0 at 48, flags at 52 with bit 1
// set) and the holder's throw line (0x80CC, the line number as 4 bytes).

#include <cstdint>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_ThrowRequestDesc {
  uint32_t m_uOwner = 0;
  float m_afPosition[3] = {};
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afVelocity[3] = {};
};

Kovan_Bytes Kovan_ThrowRequest_Write(const Kovan_ThrowRequestDesc& request);
Kovan_Bytes Kovan_ThrowLine_Write(int32_t line);
