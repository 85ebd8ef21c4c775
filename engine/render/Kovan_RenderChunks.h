#pragma once
// The chunks of a level's look: the texture list and its flags ("TEXT", "TXFL"), the
// texture streaming table ("TXST"), texture tiles ("TTXT"), level materials ("MTRL"),
// resource chunks ("RSCF": PC render data, DDS textures, sounds, further files) and the
// render chunk ("REND"). Every count is checked against the chunk before it is used;
// refusals go to the render load log.

#include <cstdint>

#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_Stream;

bool Kovan_ChunkLoader_TEXT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_TXFL(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_TXST(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_TTXT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_MTRL(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_RSCF(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_REND(const Kovan_ChunkHeader& header, int32_t fileIndex);

// The reader of "RSCF" data the renderer does not own: sounds (class 3), installed by
// the sound layer. A null reader refuses its class.
struct Kovan_ResourceChunkReaders {
  bool (*sound)(Kovan_Stream& stream, uint32_t dataSize, uint32_t valueA, uint32_t flags, const char* name) = nullptr;
};
void Kovan_RenderChunks_SetResourceReaders(const Kovan_ResourceChunkReaders& readers);

// The texture helpers of the GUI and the entity layer.
int32_t Kovan_Texture_RegisterInCurrentPool(const char* name, bool* isNew);
int32_t Kovan_Texture_FindByName(const char* name);

// Puts this unit's loaders, the render material loaders and "VISI" into the chunk type table.
void Kovan_RenderChunks_Install();
