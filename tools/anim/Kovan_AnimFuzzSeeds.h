#pragma once
// The inputs of the animation fuzz targets and their seeds, made by the chunk writers.
//
// fuzz_anim_chunks input: one byte choosing the chunk type (its value mod 8, in the order
// HSKN, HSKL, HSBB, HMPT, HSND, HANM, HCAN, TXAN), then the header's words from the
// version on (nine 32-bit words: version, then words 3 to 10), then the body.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/fuzzseeds/Kovan_SeedFiles.h"

inline constexpr size_t kKovanAnimFuzzHeaderWords = 9;
inline constexpr const char* kKovanAnimFuzzTypes[8] = {"HSKN", "HSKL", "HSBB", "HMPT", "HSND", "HANM", "HCAN", "TXAN"};

// A written chunk stream's chunks in the fuzz input form, one input per chunk.
std::vector<Kovan_Bytes> Kovan_AnimFuzz_EncodeChunks(const Kovan_ChunkWriter& chunks);
// Named seeds for fuzz_anim_chunks: a skeleton with its variant, boxes, markers and
// sounds, both animation forms and a texture-coordinate animation.
Kovan_SeedFiles Kovan_AnimFuzz_ChunkSeeds();
// Named seeds for fuzz_move_messages (layout in tests/fuzz/fuzz_move_messages.cpp): a
// start from the server, an echoed start from the owner's machine, a forced start, a
// stop, and a texture-animation state change, each message ended by 0xFF.
Kovan_SeedFiles Kovan_AnimFuzz_MoveSeeds();
