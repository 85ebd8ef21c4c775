#pragma once
// The sample level's plants: a swaying set of upright stems, each with a billboard flower
// head, in two short rows on the hall's floor (one group), and a carpet patch of still grass beyond the scorch mark
// (3 x 3 cells of two triangles).

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr int32_t kKovanBotanicalSampleInstances = 12;
inline constexpr int32_t kKovanCarpetSampleCells = 3;
inline constexpr uint32_t kKovanCarpetSampleBladesPerTriangle = 24;
// The grass's texture, listed with the level's textures so that it is loaded with them.
inline constexpr const char* kKovanSampleGrassTexture = "\\Textures\\grass.dds";

void Kovan_BotanicalSample_AddChunks(Kovan_ChunkWriter& chunks);
