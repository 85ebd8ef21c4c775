#pragma once
// The PC render data of resource chunks (class 0): shape mesh buffers, the environment
// geometry (in its per-batch or packed layout), material lookup rows, material pixel
// shaders and models,
// switched on the chunk's sub-kind. Sub-kinds another subsystem owns (foliage types and
// data, decals) go to its hook, and are skipped by their size until one is installed.
// Every count is checked against the chunk before a buffer is made.

#include <cstdint>

class Kovan_Stream;

enum Kovan_PC_RenderSubKind : uint32_t {
  kKovanPcShapeMesh = 2,
  kKovanPcNamedMesh = 5,
  kKovanPcFoliageTypes = 7,
  kKovanPcFoliageData = 8,
  kKovanPcEnvironment = 11,
  kKovanPcLookupRows = 12,
  kKovanPcDecals = 13,
  kKovanPcMaterialEffects = 14,
  kKovanPcModel = 15,
};

struct Kovan_PC_RenderChunkHeader {
  int32_t m_iVersion = 0;
  uint32_t m_uFlags = 0;
  uint32_t m_uSubKind = 0;
  uint32_t m_uDataSize = 0;
};

bool Kovan_PC_RenderChunk_Load(int32_t fileIndex, const char* name, const Kovan_PC_RenderChunkHeader& header);

// The effects subsystem's readers of sub-kinds 7, 8 and 13; null skips the data.
using Kovan_PC_RenderChunkHook = bool (*)(int32_t fileIndex, const char* name, const Kovan_PC_RenderChunkHeader& header);
void Kovan_PC_RenderChunk_SetEffectsHook(Kovan_PC_RenderChunkHook hook);

// IEEE half of a float, rounded toward zero; too large gives infinity, NaN stays NaN,
// and values below the smallest half give +0.
uint16_t Kovan_PC_FloatToHalf(float value);
