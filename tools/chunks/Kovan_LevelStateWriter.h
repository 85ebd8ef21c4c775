#pragma once
// Writers of level-state snapshots: the small state chunks ("SBIG", "DLIG", "ATIG",
// "DYMG", "BOTG"; "SMGM" and "ENTI" come from the entity chunk writers) and the whole
// snapshot: "Kovan   ", the chunks, then 16 zero bytes.

#include <cstdint>
#include <utility>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

void Kovan_LevelStateChunk_AddZones(Kovan_ChunkWriter& chunks, const std::vector<uint32_t>& flags);
void Kovan_LevelStateChunk_AddDialogue(Kovan_ChunkWriter& chunks,
                                       const std::vector<std::pair<uint32_t, uint32_t>>& hashAndState);
void Kovan_LevelStateChunk_AddPoints(Kovan_ChunkWriter& chunks, const std::vector<uint32_t>& points,
                                     const std::vector<uint32_t>& pairedPoints);
void Kovan_LevelStateChunk_AddMusic(Kovan_ChunkWriter& chunks, const Kovan_Bytes& state);
// Per type with a layer: {16-bit value count a, byte count b, per instance a values and b bytes}.
struct Kovan_BotanicalTypeDesc {
  uint32_t m_uValueCount = 0;
  uint32_t m_uByteCount = 0;
  std::vector<std::pair<std::vector<uint16_t>, Kovan_Bytes>> m_axInstances;
};
void Kovan_LevelStateChunk_AddBotanical(Kovan_ChunkWriter& chunks, uint32_t layers,
                                        const std::vector<Kovan_BotanicalTypeDesc>& types,
                                        uint32_t word3 = 0xF0000003u);
// "Kovan   ", the chunks and the 16-byte end marker.
Kovan_Bytes Kovan_LevelState_Finish(const Kovan_ChunkWriter& chunks);
