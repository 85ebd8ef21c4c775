#pragma once
// Writers for the cover data the tests, the fuzz seeds and the sample level use: cover
// segments for the level's line registry, and the start messages of the cover moves (the
// 8-byte move header: id, flags, the cover word; the 64-byte entry and exit with place,
// orientation row by row, the entry's animation variant and segment id).

#include <cstdint>

#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "tools/container/Kovan_ContainerWriter.h"

// The kinds of cover: low (crouch behind it) and standing height.
inline constexpr uint32_t kKovanLowCoverKind = 0x9b32f5d4;
inline constexpr uint32_t kKovanHighCoverKind = 0xcaf07828;

struct Kovan_CoverSegmentDesc {
  uint32_t m_uId = 0;
  uint32_t m_uKind = kKovanLowCoverKind;
  uint32_t m_uFlags = 0;
  float m_afStart[3] = {0.0f, 0.0f, 0.0f};
  float m_afEnd[3] = {4.0f, 0.0f, 0.0f};
  float m_afNormal[3] = {0.0f, 0.0f, -1.0f};
  uint32_t m_uNext = 0;  // the linked segment, 0 none
};
Kovan_LineSegment Kovan_CoverSegment_Make(const Kovan_CoverSegmentDesc& desc);

struct Kovan_CoverMoveDesc {
  uint32_t m_uMove = 0;
  uint16_t m_uFlags = 0;
  uint16_t m_uWord = 0;
  float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afOrientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uVariant = 0;
  uint32_t m_uSegment = 0;
};
// The header alone (8 bytes), or with `full` the 64-byte cover message.
Kovan_Bytes Kovan_CoverMove_Write(const Kovan_CoverMoveDesc& desc, bool full);
