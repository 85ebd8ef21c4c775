#pragma once
// BH_AIBehaviourPool: the behaviours of every game agent come from one pool of fixed
// blocks, made by the game's AI system when it starts and freed when it stops, so that a
// level's many small behaviours never reach the general heap while the AI runs: 650
// blocks, each the size of the largest behaviour the agents make. A full pool makes no
// behaviour (the push that asked for it fails). Where no AI system runs (tools, and tests
// of a single agent) there is no pool, and behaviours come from the heap; a block given
// back goes where it came from.

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kBHAIBehaviourPoolBlocks = 650;

// False when the allocation fails (there is then no pool).
bool BH_AIBehaviourPool_Create(size_t blockSize, uint32_t blockCount = kBHAIBehaviourPoolBlocks);
// Frees the pool; while behaviours still stand in it, once the last is given back.
void BH_AIBehaviourPool_Destroy();
bool BH_AIBehaviourPool_Exists();
uint32_t BH_AIBehaviourPool_InUse();

// A block for an object of the size; null when the pool is full or its blocks are
// smaller (or the heap has no room).
void* BH_AIBehaviourPool_Take(size_t size);
void BH_AIBehaviourPool_Give(void* block);
