#pragma once
// The chunks of render materials ("MARE", versions 8..21) and their remap sets ("AMRO").
// A "MARE" record of a material that exists already is skipped by its size for the
// version, which is what its fields take.
//
// Where the fields go (shading parameters are numbered as the format numbers them):
// colour and parameters 1, 2 to the colour, scalar and second scalar; parameters 3..10 to
// the eight parameters; 11, 12, 13 to the third scalar, the reflectivity scalar and the
// fourth scalar; 14..17 to the environment colour and 18 to the environment scalar, the
// parameter after them to the environment value; the word from level data to the stencil
// word; the first further word to the draw word; the flag word to the draw flags and the
// mode to the blend mode.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

inline constexpr int32_t kKovanMareFirstVersion = 8;
inline constexpr int32_t kKovanMareLastVersion = 21;

// The bytes of one record after its name hash, 0 for a version outside 8..21.
uint32_t Kovan_RenderMaterial_RecordSize(int32_t version);

bool Kovan_ChunkLoader_MARE(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_AMRO(const Kovan_ChunkHeader& header, int32_t fileIndex);
