#pragma once
// Which environment batches the current view sees (and may see), worked out once a
// frame, and the streaming priorities of the textures of the batches near and in front
// of the camera: 20,000 with the camera inside a batch's bounds, else
// (1 - d^2 / 900) x max(forward . d / |d| + 1, 0) x 10,000 to the nearest point of the
// bounds, so nothing past 30 units (those textures are still asked for, at 0). Per
// material layer the slots weigh: transparency 4, albedo 3, normal and both details 2,
// specular, self-illumination, environment and parallax 1, reflectivity not asked; both
// of a batch's layers ask.
//
// A batch's cell is its environment module (batch word 7, the modules are the level's
// visibility cells) and its bounds are words 9 to 14 (min x, max x, min y, ... max z).
//
// Main thread only.

#include <cstdint>

inline constexpr uint32_t kKovanEnvBatchBoundsWord = 9;

// Brings the flags up to this frame and its visibility (a second call in the same frame
// does nothing unless the visibility was updated in between).
void Kovan_Env_UpdateVisibility();
bool Kovan_Env_IsBatchVisible(uint32_t batch);
bool Kovan_Env_IsBatchPotentiallyVisible(uint32_t batch);
// The texture streaming update's priority pass.
void Kovan_Env_RaiseTexturePriorities();
// The priority the pass gives a batch from the current camera (for tests and tools).
uint32_t Kovan_Env_BatchPriority(uint32_t batch);
void Kovan_Env_FreeVisibility();
