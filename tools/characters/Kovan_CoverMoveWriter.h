#pragma once
// The start messages of the AI's cover moves for the tests and fuzz seeds: the move
// header, then for the two entry moves the target place (3 floats), its orientation (9
// floats, row by row) and the entry set's hash (64 bytes in all), and for the others the
// animation words they read (an animation, then a peek animation or a facing quaternion).

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr uint32_t kKovanEnterCoverMove = 0x5405b27b;
inline constexpr uint32_t kKovanMountGamesceneMove = 0x8d47f47d;
inline constexpr uint32_t kKovanIntoPeekEmergeMove = 0xe036fb0a;
inline constexpr uint32_t kKovanStepOutOfCoverMove = 0xa663999a;
inline constexpr uint32_t kKovanBlindFireMove = 0x0d5563c5;
inline constexpr uint32_t kKovanExitCoverMove = 0xb2e40e13;

struct Kovan_EntryStartDesc {
  uint32_t m_uMove = kKovanEnterCoverMove;
  float m_afPosition[3] = {0.0f, 0.0f, 1.0f};
  float m_afOrientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uEntrySet = 0;
};
Kovan_Bytes Kovan_EntryStart_Write(const Kovan_EntryStartDesc& desc);
// The header and the words after it (a float goes in as its bits).
Kovan_Bytes Kovan_CoverMoveStart_Write(uint32_t move, const std::vector<uint32_t>& words);
