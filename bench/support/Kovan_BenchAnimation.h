/*
 * Turns tool-side descriptions into loaded engine objects entirely in memory: each helper
 * serialises its argument with a writer, then feeds the bytes to the engine's own reading code, so
 * no asset file is needed.
 */
#pragma once
// What the ragdoll and prop benchmarks share: one written animation chunk fed to the
// animation loaders (a skeleton), and a ragdoll template read from the writer's body.

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/physics/Kovan_RagdWriter.h"

inline void Kovan_Bench_LoadSkeleton(const Kovan_ToolSkeleton& skeleton) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, skeleton);
  const Kovan_Bytes bytes = chunks.Finish();
  uint32_t type = 0;
  std::memcpy(&type, bytes.data(), 4);
  // The header's length depends on the chunk type, held in the first four bytes, so it is looked
  // up before header and body can be split.
  const uint32_t headerLength = Kovan_ChunkTypeTable_Find(type)->m_uHeaderLength;
  Kovan_ChunkHeader header;
  std::memcpy(header.m_auWords, bytes.data(), headerLength);
  Kovan_Animation_LoadChunkBody(header, bytes.data() + headerLength, bytes.size() - headerLength);
}

inline std::unique_ptr<Kovan_Physics_RagdollTemplate> Kovan_Bench_ReadRagdollTemplate(
    const Kovan_ToolRagdoll& written) {
  Kovan_Bytes body = Kovan_RagdWriter_Body(written);
  Kovan_BufferStream stream(body.data(), body.size());
  auto ragdoll = std::make_unique<Kovan_Physics_RagdollTemplate>();
  stream.ReadString(ragdoll->m_xName);
  // The name is already consumed, so the length passed is only what remains: with a 200-byte body
  // and the stream at 12, that is 188.
  ragdoll->Read(stream, written.m_iVersion, static_cast<int64_t>(body.size()) - stream.Tell());
  return ragdoll;
}
