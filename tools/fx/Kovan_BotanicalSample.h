#pragma once
// The sample level's plants: a swaying set of upright stems, each with a billboard flower
// head, in two short rows on the hall's floor (one group) and in a bed of two rows by the
// hall's back wall (a second group, far enough from the start to be drawn as imposter
// quads), and a carpet patch of still grass beyond the scorch mark (3 x 3 cells of two
// triangles).

#include "tools/chunks/Kovan_ChunkWriter.h"

inline constexpr int32_t kKovanBotanicalSampleInstances = 12;
inline constexpr int32_t kKovanBotanicalSampleFarInstances = 10;
// The far bed's first plant (x, y, z); rows of five 0.3 m apart along x, 0.4 m along z.
inline constexpr float kKovanBotanicalSampleFarBed[3] = {1.0f, 0.0f, 8.8f};
// The set's distance tuning: no bias, scale 1, a range of 10 m, groups drawn as imposters
// from 0.6 of it, for a camera of half-angle tangent 1 on a back buffer 1280 pixels wide.
inline constexpr float kKovanBotanicalSampleTuning[6] = {0.0f, 1.0f, 10.0f, 0.6f, 1.0f, 1280.0f};
inline constexpr int32_t kKovanCarpetSampleCells = 3;
inline constexpr uint32_t kKovanCarpetSampleBladesPerTriangle = 24;
// The grass's texture, listed with the level's textures so that it is loaded with them.
inline constexpr const char* kKovanSampleGrassTexture = "\\Textures\\grass.dds";

void Kovan_BotanicalSample_AddChunks(Kovan_ChunkWriter& chunks);
