#pragma once
// The environment batches as the other environment passes ask for them: their count,
// bounds, visibility cell and materials, a prefetch of a record, and the water list that
// the lit passes fill and the water pass drains (at most 128 batches a frame, the rest
// not drawn that frame).
//
// Batch word 8 holds the name hash of the batch's second material layer (0: one
// material); the other words are as Kovan_PC_FlatEnvironment.h lists them.
//
// Main thread only.

#include <cstdint>

struct Kovan_RenderMaterial;

inline constexpr uint32_t kKovanEnvBatchSecondMaterialWord = 8;
inline constexpr uint32_t kKovanEnvWaterCapacity = 128;

uint32_t Kovan_PC_Env_GetBatchCount();
// The six bounds floats (min x, max x, min y, max y, min z, max z); false past the count.
bool Kovan_PC_Env_GetBatchBounds(uint32_t batch, float bounds[6]);
// The batch's visibility cell (its environment module); 0 past the count.
uint32_t Kovan_PC_Env_GetBatchCell(uint32_t batch);
// The render material of layer 0 or 1 (through the substitution table); null for a
// second layer the batch does not have, a layer above 1 or a batch past the count.
const Kovan_RenderMaterial* Kovan_PC_Env_GetBatchMaterial(uint32_t batch, uint32_t layer);
// Asks the cache for the batch's record ahead of its use; no other effect.
void Kovan_PC_Env_PrefetchBatch(uint32_t batch);

// False (and the batch not drawn this frame) once the list holds 128.
bool Kovan_PC_Env_QueueWater(uint32_t batch);
uint32_t Kovan_PC_Env_GetWaterCount();
uint32_t Kovan_PC_Env_GetWaterBatch(uint32_t slot);
// The opaque pass starts each frame's list, the water pass ends it, a level reset forgets it.
void Kovan_PC_Env_ClearWater();
