#pragma once
// The foliage's two chunks. The render chunk (sub-kind 8 of the platform render data,
// version 4) carries the sets with their springs, state switches and models and the
// groups with every placed instance; loading it replaces the system's data under the
// system lock. The level's "BOTG" chunk carries each instance's model slots and state
// bytes; its reader (the level state's) reaches the system through the queries below.
// Every count is checked against the bytes left, and what its records take in memory
// against kKovanBotanicalLargestBlock, before anything is made; a state layout that does
// not fit its record is refused.

#include <cstdint>

class Kovan_Stream;
struct Kovan_PC_RenderChunkHeader;

inline constexpr int32_t kKovanBotanicalChunkVersion = 4;
inline constexpr uint32_t kKovanBotanicalMagic = 0xF0000003u;
inline constexpr uint32_t kKovanBotanicalFormat = 0x52800001u;
// The most memory one list of a chunk may take (a group's state records included): far
// more than a level's foliage needs, far less than a damaged count would ask for.
inline constexpr uint64_t kKovanBotanicalLargestBlock = uint64_t{64} << 20;

// The body after the chunk's name text: the three leading words, then the lists. False for
// another version, magic or format, a group naming a set not read, a layout that does not
// fit, or a short body; what was read before the fault stays until the next load or reset.
bool Kovan_Botanical_LoadRenderChunk(Kovan_Stream& stream, int32_t version);

// Sub-kinds 7 (the carpet) and 8 (the foliage) of the platform render data, read from the
// file (their size checked against the chunk first); any other sub-kind is skipped.
bool Kovan_Botanical_LoadRenderData(int32_t fileIndex, const char* name,
                                    const Kovan_PC_RenderChunkHeader& header);

// The "BOTG" reader's view of the system: one "type" per group slot, its "slots" the
// group's state records.
uint32_t Kovan_Botanical_StateLayerCount();
uint32_t Kovan_Botanical_StateTypeCount();
// The set's LOD count and state-list count; false for an empty slot or an unknown set.
bool Kovan_Botanical_StateTypeLayer(uint32_t group, uint32_t* values, uint32_t* bytes);
uint32_t Kovan_Botanical_StateSlotCount(uint32_t group);
// A record without model slots or state bytes takes its values into a sink and drops them.
bool Kovan_Botanical_StateInstance(uint32_t group, uint32_t record, uint16_t** values, uint8_t** bytes);
