#pragma once
// The fixed pools of route node buffers, by the route's node count: 128 blocks of 8
// nodes, 32 of 32 and 16 of 256. A class that runs out fails the request (no fall-through
// to a larger class). Made by the AI's start-up, freed by its shutdown; main thread only.

#include <cstdint>

inline constexpr int32_t kZellRouteMaxNodes = 256;

bool Zell_Route_CreatePools();
void Zell_Route_DestroyPools();
bool Zell_Route_PoolsExist();
// Null for a count above 256, without pools, or when the count's class has no free block.
uint16_t* Zell_Route_AllocNodeBuffer(int32_t count);
// Gives the block back to the pool that holds it and nulls the pointer; a pointer in no
// pool is left as it is.
void Zell_Route_FreeNodeBuffer(uint16_t** buffer);
// Free blocks of the class that holds `count` nodes.
int32_t Zell_Route_GetFreeBlocks(int32_t count);
