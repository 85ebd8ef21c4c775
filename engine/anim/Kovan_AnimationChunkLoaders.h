#pragma once
// The loaders of the skeleton, animation and texture-coordinate animation chunks:
// "HSKN", "HSKL", "HSBB", "HMPT", "HSND", "HANM", "HCAN" and "TXAN". Each reads its
// chunk's body into memory and parses it there, so that every count is checked against
// the bytes that remain and a short body refuses the chunk (logged with the file, the
// type and the offset) instead of leaving a half-read resource: a refused chunk leaves
// nothing registered or attached.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"

class Kovan_BoxVolume;
class Kovan_Stream;

// What the animation layer needs from the physics above it: the polygon-mesh reader
// for the collision meshes of skeletons. Installed by the physics; without it a
// skeleton that carries a mesh is refused.
struct Kovan_Anim_PhysicsLink {
  std::unique_ptr<Kovan_BoxVolume> (*ReadPolyMesh)(Kovan_Stream& stream, int64_t bytesLeft) = nullptr;
};
void Kovan_Animation_SetPhysicsLink(const Kovan_Anim_PhysicsLink* link);
const Kovan_Anim_PhysicsLink* Kovan_Animation_GetPhysicsLink();

bool Kovan_ChunkLoader_HSKN(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_HSKL(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_HSBB(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_HMPT(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_HSND(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_HANM(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_HCAN(const Kovan_ChunkHeader& header, int32_t fileIndex);
bool Kovan_ChunkLoader_TXAN(const Kovan_ChunkHeader& header, int32_t fileIndex);

// Parses a body held in memory as the chunk the header's type names (one of the eight
// above); false for another type. The file index only names the file in reports.
bool Kovan_Animation_LoadChunkBody(const Kovan_ChunkHeader& header, const uint8_t* body, size_t size,
                                   int32_t fileIndex = -1);

// Installs the eight loaders in the chunk type table; Remove takes them out again.
void Kovan_AnimationChunkLoaders_Install();
void Kovan_AnimationChunkLoaders_Remove();

// The legacy rotation word of packed animations before version 5, as a quaternion.
Kovan_Quaternion Kovan_Animation_DecodeLegacyRotation(uint32_t word);
